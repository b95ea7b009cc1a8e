// CMainFrame: the scheduler's main window, its three job lists, the timer and the dispatch.
#pragma once

#include "afx/CFrameWnd.h"
#include "common/CGlobal.h"
#include "common/protocol.h"
#include "store/history.h"
#include "store/jobrecord.h"
#include "win16/user.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CBitmapButton;
class CProcComboBox;
class CButton;
class CDialog;

// Commands of the bar's buttons, the launcher and the system menu.
enum : UINT {
    kCmdJob = 106,
    kCmdGo = 108,
    kCmdIn = 109,
    kCmdToggle3D = 110,
    kCmdToggleButtons = 111,
    kCmdTrayBar = 112, // the tray menu's item that shows or hides the bar
    kCmdJobBook = 180,
    kCmdHelp = 181,
    kCmdEnvironment = 182,
    kCmdExit = 183,
    kCmdExtSettings = 184,
    kCmdAbout = 0xE140, // the framework's about command
};

inline constexpr char kBoardProgram[] = "korbord.exe";
inline constexpr UINT kScanTimer = 1;
inline constexpr UINT kScanInterval = 5000; // milliseconds
inline constexpr UINT kBoardWatchTimer = 2;
inline constexpr UINT kBoardWatchInterval = 2000; // milliseconds between looks for dead boards
// Posted by the tray icon of this process to the bar on a left click; never sent between
// programs, and kept clear of the numbers of the programs' own messages.
inline constexpr UINT kTrayClickMessage = WM_USER + 300;

// Made with new; the framework deletes it after its window is gone.
class CMainFrame : public CFrameWnd {
  public:
    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The frame is made with "Korva2MainClass", not a class of the framework's own.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The private messages first, then the framework's dispatch.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The bar: its five buttons and, with the launcher on, the launcher.
    virtual BOOL CreateButtons();
    virtual BOOL CreateBitmapButton(CBitmapButton** ppButton, UINT id, LPCSTR name);
    virtual void DestroyButtons();
    // The system menu's items: the bar's commands, and restoring the icon makes a new job.
    virtual void SysCommand(UINT nID);
    // The job machinery.
    virtual void SaveJob(HGLOBAL hJob);
    virtual void StartJobFromRecord(JOBRECORD record);
    virtual void AddTimerJob(HGLOBAL hJob);
    virtual BOOL StartMessageJob(HGLOBAL hJob);
    virtual BOOL StartProgramJob(HGLOBAL hJob);
    virtual BOOL IsTimeMatched(HGLOBAL hJob);
    // The launcher's command lines in the profile: read at creation, new ones written at the end.
    virtual void LoadLauncherList();
    virtual void SaveLauncherList();
    // Three-dimensional dialogs on or off, loading or freeing the library, and bar or icon.
    virtual void Toggle3D();
    virtual void ToggleButtons();
    virtual void Enable3D();
    virtual void Disable3D();
    virtual void CloseScreenSaver();
    virtual BOOL IsScreenSaverWindow(HWND hWnd);

    // A new record block: to the waiting list, or started at once (freed when it fails).
    void DispatchJob(HGLOBAL hJob);
    // Reads the job file and dispatches every job marked for the automatic start.
    void StartAutomaticJobs();
    // The automatic start after the boards of this data folder that an earlier run left
    // (it was killed) are taken over: their jobs are not started a second time.
    void StartAutomaticJobsBesideLeftBoards();
    // The job book, run modally; the boards' notices reach it while it is open.
    void OpenJobBook();
    // When a job put off from its board shows again (0: the waiting job is no such job).
    std::time_t SnoozeDueOf(HGLOBAL hJob) const;
    // The tray icon as the profile asks now: shown when wanted and the desktop has a tray, the
    // bar hidden to it when minimized; without it the bar is an icon again.
    void ApplyTraySetting();
    bool HasTrayIcon() const { return m_hTrayMenu != 0; }

  protected:
    int OnCreate(CREATESTRUCT* pCreate) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT nIDEvent) override;
    // The bar's buttons, the launcher's two buttons and the about command.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    // Dropped files become launcher entries.
    void OnDropFiles(HDROP hDrop) override;
    // The private messages from boards and the job book; false when message is none of them.
    BOOL OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The local time the scan compares with.
    virtual std::tm CurrentTime();

  public:
    CBitmapButton* m_apButton[5] = {};
    int16_t m_nTimerID = -1;
    CDialog* m_pJobBook = nullptr; // the job book while it is open
    CGlobal* m_pMsgGlobal = nullptr;
    CGlobal* m_pTimeGlobal = nullptr;
    CGlobal* m_pBoardGlobal = nullptr;
    CProcComboBox* m_pLauncher = nullptr;
    CButton* m_pInButton = nullptr;
    CButton* m_pGoButton = nullptr;

  private:
    // One command of the bar or the system menu; false when id names none.
    BOOL RunCommand(UINT id);
    void OnJob();
    void OnEnvironment();
    void OnHelp();
    void OnExit();
    void OnAbout();
    void OnGo();
    void OnIn();
    // The launcher's entry at index, or its edit field's text.
    std::string LauncherEntry(int index) const;
    std::string LauncherEditText() const;
    // The first entry that begins with text, compared exactly; -1 when none does.
    int FindLauncherEntry(const std::string& text) const;
    // Adds text as a new entry unless an entry begins with it.
    void RegisterLauncherEntry(const std::string& text);
    // Starts a program job and frees its record, started or not; a start is noted as event.
    void RunProgramJob(HGLOBAL hJob, korva2::HistoryEvent event);
    // Starts a message job's board, which owns the record then; freed when that fails.
    bool RunMessageJob(HGLOBAL hJob, korva2::HistoryEvent event);
    // Takes the shown job at index out of "Msg Global" and its board out of "Korbord HWND"
    // together, so the lists stay paired.
    void RemoveShownJob(int index);
    // The index in "Korbord HWND" for a board that announces itself with record (or 0).
    int BoardSlotFor(WORD record);
    void ReleaseWaitingJobs();
    // Boards that died without their end notice are taken out of the lists as if they had
    // sent it; the watch runs while boards are shown.
    void WatchBoards();
    void ReapDeadBoards();
    // A board started for the job at process, holding its placeholder until it announces.
    void NoteStartingBoard(HGLOBAL hJob, int32_t process);
    // The process of the board still starting for the shown job at index (0: none known).
    int32_t StartingBoardProcess(int index);
    // At the scheduler's end: boards still starting are closed once they announce, or ended
    // by their process after a wait; with announcedToo every announced board is stopped first.
    void EndBoards(bool announcedToo);
    std::map<HGLOBAL, int32_t> m_boardProcess;
    // A reaped waiting job does not fire in the minute it came back.
    bool IsHeldThisMinute(HGLOBAL hJob, long minute);
    static long MinuteOf(std::tm time);
    bool m_bWatchingBoards = false;
    std::map<HGLOBAL, long> m_heldMinute;
    // A job with start times stays waiting when it starts: its board shows a copy, linked to
    // the waiting record (0 once that is dropped) so that no second board of it starts while
    // the first shows.
    void RunWaitingJobNow(int index);
    BOOL StartCopyOf(HGLOBAL hJob);
    bool IsShowingCopyOf(HGLOBAL hJob);
    // The waiting record a shown copy was made from, while it still waits (or 0).
    HGLOBAL WaitingJobOf(HGLOBAL hShown);
    bool IsCopyOfWaitingJob(HGLOBAL hShown);
    // A board's record was replaced: the link follows, or the job stops waiting without timer.
    void FollowReplacedCopy(HGLOBAL hOld, HGLOBAL hNew);
    // A waiting record leaves the list: its hold and its links go.
    void ForgetWaitingJob(HGLOBAL hJob);
    std::map<HGLOBAL, HGLOBAL> m_waitingOfShown;
    // Boards left running by an earlier run of this data folder, listed as shown jobs; what
    // names their jobs is kept for the automatic start that follows.
    void AdoptLeftBoards();
    // One job of the automatic start: not again while an adopted board shows it, and a job
    // with start times waits beside that board as beside a board of its own.
    void StartUnlessShown(const JOBRECORD& record);
    // The same for a job with start times whose block was made as the file was read.
    void WaitUnlessShown(HGLOBAL made);
    void TieShownToWaiting(HGLOBAL shown, int before);
    // The adopted board's record that shows the job of record, each taken once (0: none).
    HGLOBAL TakeAdoptedBoardOf(const JOBRECORD& record);
    struct AdoptedJob {
        HGLOBAL shown;
        JOBRECORD record;
    };
    std::vector<AdoptedJob> m_adoptedJobs;
    // A new shareable block with the record of hJob (0 when none can be had).
    static HGLOBAL CopyJob(HGLOBAL hJob);
    static bool CopyRecordInto(HGLOBAL hSource, HGLOBAL hTarget);
    // The bar's items at the top of the system menu, with their check marks.
    void BuildSystemMenu();

    // The tray icon: the bar as a button bar or minimized (hidden when the tray icon is on),
    // the tray menu's item that says which, and the tip of the next starts.
    void ShowBarForm(bool iconic);
    void ToggleBarFromTray();
    void SetBarShown(bool show);
    void SyncTrayMenu();
    void RefreshTray();
    void RemoveTrayIcon(bool keepBarInReach);
    std::string TrayTip();
    HMENU m_hTrayMenu = 0; // the tray menu while the icon stands
    // What the tip was last worked out from: its minute and the waiting jobs then.
    long m_tipMinute = -1;
    std::vector<HGLOBAL> m_tipJobs;

    // The local time of the scan under way: the clock is read once for all waiting jobs.
    std::tm m_scanTime{};
    // The scan's first look at every waiting job (the list as given), all locked at once: the
    // jobs whose start times may match m_scanTime. Good until the scan starts a job, which may
    // change the list or run another scan; the others need no second look until then.
    void FindScanCandidates(const std::vector<WORD>& waiting);
    std::vector<bool> m_isScanCandidate = std::vector<bool>(0x10000);
    std::vector<HGLOBAL> m_scanCandidates;
    bool m_scanCandidatesValid = false;

    // Late starts, the minute of the last scan between runs, and the history of starts.
    // A waiting job whose time came starts: late (at the minute it stands for) or on time.
    // False when its board could not start: the rest wait for the next tick.
    bool StartDueJob(HGLOBAL hJob, std::time_t lateMinute);
    // How late a missed message and a missed program may still start, in minutes: read from
    // the profile once for all the jobs of one pass.
    struct LateWindows {
        int message;
        int program;
        static LateWindows Read();
    };
    // The minute between previous and now that the waiting job missed and should still start
    // for, under its window and its own rule; 0 when none.
    std::time_t LateMinuteOf(HGLOBAL hJob, std::time_t previous, std::time_t now,
                             const LateWindows& windows);
    std::time_t LateMinuteOf(HGLOBAL hJob, const JOBRECORD& record, std::time_t previous,
                             std::time_t now, const LateWindows& windows);
    // Whether each of the jobs has such a minute, their records read in one go.
    std::vector<bool> FindLateJobs(const std::vector<HGLOBAL>& jobs, std::time_t previous,
                                   std::time_t now, const LateWindows& windows);
    // The jobs the automatic start left waiting that missed a minute since the last run.
    void StartJobsMissedSinceLastRun(const std::vector<HGLOBAL>& waiting);
    // The state file names the minute of now, written when that minute is new to it.
    void NoteScan(std::time_t now, bool always = false);
    // One line of the history for the record (nothing when there is none).
    static std::optional<JOBRECORD> RecordOf(HGLOBAL hJob);
    static void NoteHistory(const std::optional<JOBRECORD>& record, korva2::HistoryEvent event);
    static void NoteHistory(HGLOBAL hJob, korva2::HistoryEvent event);
    std::time_t Now();
    std::time_t m_previousScan = 0; // 0 before the first scan
    long m_savedMinute = -1;        // the minute the state file names
    std::time_t m_lateMinute = 0;   // what the board being started stands for when late
    korva2::HistoryEvent m_dispatchEvent = korva2::HistoryEvent::StartUser;

    // Jobs put off from their boards wait in "Time Global" as one-off copies, each with its
    // due minute; the state file keeps them between runs.
    // A copy of the record at hJob, due minutes from now; false when none was made.
    bool SnoozeJob(HGLOBAL hJob, LPARAM minutes);
    bool AddSnoozedJob(const JOBRECORD& record, std::time_t due);
    // The snoozes whose minute came (or passed, within the late window) show.
    void StartDueSnoozes(std::time_t now);
    void RestoreSnoozedJobs();
    void SaveSnoozedJobs();
    // A waiting job left the list: it is snoozed no more.
    void ForgetSnooze(HGLOBAL hJob);
    std::map<HGLOBAL, std::time_t> m_snoozeDue;
};
