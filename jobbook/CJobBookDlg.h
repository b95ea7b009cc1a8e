// CJobBookDlg: the job book on template 110, with its saved and running views.
#pragma once

#include "afx/CButton.h"
#include "afx/CDialog.h"
#include "common/protocol.h"
#include "jobbook/CJobInfoDlg.h"
#include "jobbook/CJobItemList.h"
#include "jobbook/CommitPlan.h"
#include "jobbook/CKorListBox.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Switches and marks stay in the book's own copies until "完了"; edits through the option
// editor or the info dialog change the record at once (for a running job, the live one).
class CJobBookDlg : public CDialog {
  public:
    // scheduler: the main window that lists the running jobs and takes the requests;
    // ctl3d: the 3D library's module handle while it is loaded, passed to the editor.
    explicit CJobBookDlg(CWnd* scheduler = nullptr, HINSTANCE ctl3d = 0);
    ~CJobBookDlg() override;

    virtual void ShowFileList();
    virtual void ShowStartList();
    virtual void ViewChanged(int view);
    virtual void FreeRecords();
    virtual void FreeFileRecords();
    virtual void FreeStartRecords();
    virtual void LoadFileList();
    virtual void LoadStartList();
    // Puts the item's switches into its record before the record goes into the new file.
    virtual void SaveFileRecord(JOBITEM* item);
    virtual void RequestStop(HGLOBAL hJob);
    virtual void RequestStart(HGLOBAL hJob);
    virtual void SetFileTabs();
    virtual void SetStartTabs();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CButton m_TimerButton;  // 148
    CButton m_AutoButton;   // 121
    CButton m_DeleteButton; // 122
    CKorListBox m_List;     // 123
    CButton m_SavedView;    // 104
    CButton m_RunningView;  // 105
    std::unique_ptr<CJobItemList> m_pFileList;
    std::unique_ptr<CJobItemList> m_pStartList;

  protected:
    BOOL OnInitDialog() override;
    // "完了": the new job file, then the running view's requests.
    void OnOK() override;
    // "取消": nothing is written and the running view's marks are dropped.
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Label the action buttons after what a press will do to the selected item.
    void UpdateButtons();
    bool IsSavedView() const;
    CJobItemList* CurrentList() const;
    // Runs the info dialog on its job; its result is not looked at.
    virtual int RunJobInfo(CJobInfoDlg& info);

  private:
    void ShowSavedView();
    void ShowRunningView();
    // A waiting row whose job was put off from its board shows when it comes again.
    void NoteSnooze(int index);
    void SelectFirstRow();
    void ReplaceRow(int index, const JOBITEM& item);
    // The three action buttons' one frame: selection, checks, change, row replaced.
    void ActOnSelection(UINT button);
    void ShowJobInfo();
    void EditJob();
    // After an edit: the item at index takes its fields from its record again.
    void RefreshEdited(int index);
    // A running job still listed by the scheduler under this handle, with a record that
    // locks; saved jobs are the book's own and always live.
    bool IsLive(const JOBITEM& item);
    bool IsListedByScheduler(HGLOBAL hJob);
    void OnJobEnded(HGLOBAL hJob);
    void OnJobReplaced(HGLOBAL oldJob, HGLOBAL newJob);
    // What the commit leaves to send once the file's lock is let go: shown jobs whose boards
    // must show their new record, waiting jobs that no longer start by time.
    struct RunningUpdates {
        std::vector<HGLOBAL> edited;
        std::vector<HGLOBAL> leaving;
    };
    // Every scheduler record that names a saved job takes the number of its new place, and the
    // book's version of a job the book changed.
    void UpdateRunningJobs(const jobbook::CommitPlan& plan, RunningUpdates& updates);
    HWND Scheduler() const;
    void Message(const char* text);

    CWnd* m_pScheduler;
    HINSTANCE m_hCtl3d;
    // The file as the book read it, and each saved item's place in it.
    std::vector<JOBRECORD> m_loaded;
    std::map<HGLOBAL, int16_t> m_loadedIndex;
    // Why the saved view lacks jobs of the file; "完了" would lose them and is refused.
    std::string m_incompleteText;
    bool m_bRecordsFreed = false;
    bool m_bNoMemoryShown = false;
};
