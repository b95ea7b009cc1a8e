// CBordFrame: the board's window — start, size and place, the picture, the tick, the end.
#pragma once

#include "afx/CBitmap.h"
#include "afx/CFont.h"
#include "afx/CFrameWnd.h"
#include "afx/CMenu.h"
#include "afx/CRgn.h"
#include "board/effects.h"
#include "common/DesktopNotifier.h"
#include "common/protocol.h"
#include "store/history.h"
#include "store/jobrecord.h"

#include <memory>
#include <string>
#include <vector>

// Commands of the popup menu.
enum : UINT {
    ID_BORD_OPTION = 101,
    ID_BORD_EXIT = 102,
    ID_BORD_ABOUT = 103,
    ID_BORD_LATER = 104, // the notification's "later" action, posted to the board
    ID_BORD_HELP = 0xE145,
    ID_BORD_SNOOZE_OWN = 120, // the job's own length
    ID_BORD_SNOOZE_5 = 121,
    ID_BORD_SNOOZE_10 = 122,
    ID_BORD_SNOOZE_30 = 123,
    ID_BORD_SNOOZE_60 = 124,
};

inline constexpr char kBordTitle[] = "Korvan";
inline constexpr DWORD kBordStyle = 0x00CE0000L; // caption, system menu, sizing, minimize box
inline constexpr UINT kTickTimer = 2;

class CBordFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBordFrame)
  public:
    // Frames are made with new; the object deletes itself after its window.
    CBordFrame();
    ~CBordFrame() override;

    // Creates the hidden window in rect (outer size); false when none was made.
    BOOL Create(const RECT& rect);
    // The private messages; the rest go through the framework's dispatch.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Added operations, in their fixed order.
    virtual void CreateMessageBitmap(HGLOBAL hOption);
    virtual void DeleteMessageBitmap();
    virtual void CreateMessageFont(CFont* font, const JOBRECORD& record);
    virtual std::string GetMessageText(const JOBRECORD& record);
    virtual void PlaceWindow(HGLOBAL hOption, BOOL bMove);
    virtual void PaintFrame(HGLOBAL hOption, HDC hDC);
    virtual void StartTimer(HGLOBAL hOption);
    virtual void ReplaceOption(HGLOBAL hNewOption);
    virtual BOOL CountPass();
    virtual void SaveOption(HGLOBAL hOption);
    virtual BOOL CheckTimeSignal();
    virtual void CreateTimeSignalBitmap(int hour, int minute);
    virtual void PrintInitialize(HGLOBAL hOption);
    virtual void PrintRightToLeft(const JOBRECORD& record);
    virtual void PrintLeftToRight(const JOBRECORD& record);
    virtual void PrintTopToBottom(const JOBRECORD& record);
    virtual void PrintBottomToTop(const JOBRECORD& record);
    virtual void PrintBlindDown(const JOBRECORD& record);
    virtual void PrintBlindUp(const JOBRECORD& record);
    virtual void PrintRightToLeftBlink(const JOBRECORD& record);
    virtual void PrintLeftToRightBlink(const JOBRECORD& record);
    virtual void PrintZoom(const JOBRECORD& record);
    virtual LRESULT NotifyMain(UINT message, WPARAM wParam, LPARAM lParam);

    // A scheduler's question at its start: the record when this board shows a job of the data
    // folder that hFolder names, else 0.
    LRESULT OnAdoptQuery(HGLOBAL hFolder);

    // Ends the board: timer off, its line in the history, the end notice unless handed over,
    // window destroyed.
    void CloseBoard(korva2::HistoryEvent why = korva2::HistoryEvent::EndUser);
    // Puts the job off: the scheduler shows it once more after minutes, and the board ends.
    // The board stays when the scheduler does not take it.
    void Snooze(int minutes);
    // The job's own snooze length, or the default one.
    int SnoozeMinutes() const;

    // False while a desktop notification stands in for the window.
    bool ShowsWindow() const { return !m_bNotifyOnly; }

    // Read by tests and benchmarks.
    HGLOBAL Option() const { return m_hOption; }
    int16_t Passes() const { return m_nPass; }
    int16_t TimeSignalState() const { return m_nTimeSignal; }
    SIZE TextSize() const { return {m_cxText, m_cyText}; }

  protected:
    // Message handlers.
    int OnCreate(CREATESTRUCT* cs) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT id) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnStart(HGLOBAL hOption);
    // The options command: the editor on a copy, then the edited job shown, handed over or
    // let go.
    void OnOption();
    void OnStop();
    // The popup menu at a client point; a chosen item comes as its command.
    void OpenMenuAt(POINT point);
    // The snooze submenu's items anew; a snooze command or key, false when id or key is none.
    void BuildSnoozeMenu(HMENU menu) const;
    BOOL OnSnoozeCommand(UINT id);
    BOOL OnBoardKey(WPARAM key);

    // The desktop notification of the job, where the profile asks for one; true when it
    // stands in for the window.
    bool StartNotification();
    // Withdraws the notification; the board is ending.
    void EndNotification();
    void OnNotifyAction(const std::string& action);
    void OnNotifyClosed(uint32_t reason);

    // Outer rectangles of the shown bar and of the other shown boards, where no new board goes.
    std::vector<board::Rect> TakenPlaces() const;
    // A saved job's window size into its record of the job file, the rest left as stored.
    void SaveWindowSize(int16_t recordNo, int16_t width, int16_t height);
    // Picture, font and clip region anew from the record; the effect starts over.
    void RebuildDisplay();
    // The time's picture goes and the parked message picture is shown again.
    void EndTimeSignal();
    // One tick of the current effect through the pure core, drawn through the clip region.
    void RunEffect(const JOBRECORD& record);
    // The copies of one tick turned into blits of the picture shown.
    void DrawOps(const board::TickResult& result);
    // A clear of the tick: the frame painted again where the ticks have drawn since the last
    // clear, which leaves the same pixels as painting all of it and sends less to the screen.
    void ClearDrawn(HDC hDC);
    // PaintFrame's drawing, all of it or only within a rectangle of the client area.
    void PaintFrameWithin(HGLOBAL hOption, HDC hDC, const RECT* within);
    // Renders text into a new picture of its size with the record's colours; sets the size.
    CBitmap* RenderText(const JOBRECORD& record, const std::string& text);
    // The end of a pass: time signal first, then the pass count; true ends the tick.
    bool EndOfPass(bool* closed);
    board::EffectState LoadEffect() const;
    void StoreEffect(const board::EffectState& state);
    board::TickInput TickInputFor(int16_t scrollType, int16_t fineness) const;

    // Members in their fixed order.
    int16_t m_cxText = 0;
    int16_t m_cyText = 0;
    int16_t m_xSrc = 0;
    int16_t m_cxBlt = 0;
    int16_t m_ySrc = 0;
    int16_t m_bBlinkShow = 0;
    int16_t m_nZoomHold = 0;
    int16_t m_nBlindCount = 0;
    int16_t m_xDest = 0;
    int16_t m_yDest = 0;
    int16_t m_nPass = 0;
    CBitmap* m_pBitmap = nullptr;      // the picture now shown
    CFont* m_pFont = nullptr;          // the font built from the record
    CRgn* m_pClipRgn = nullptr;        // the inner display area
    CBitmap* m_pTimeBitmap = nullptr;  // the time picture while one exists
    CBitmap* m_pSavedBitmap = nullptr; // the message picture, parked while the time is shown
    int16_t m_nTimeSignal = 0;
    SIZE m_sizeSavedText{};
    HGLOBAL m_hOption = 0;
    CMenu m_menuPopup;
    HMENU m_hSnoozeMenu = 0; // owned by m_menuPopup
    UINT m_nTimer = 0;
    BOOL m_bHandedOver = FALSE;
    RECT m_rcDrawn{};         // what the ticks drew since the last clear of theirs
    BOOL m_bCleared = FALSE;  // a tick's clear painted the whole frame at this size
    COLORREF m_crCleared = 0; // in this background colour

    std::unique_ptr<common::DesktopNotifier> m_pNotifier; // while a notification is out
    BOOL m_bNotifyOnly = FALSE;                           // it stands in for the window
    BOOL m_bPictureLater = FALSE; // the start draws the text once the window is shown
};
