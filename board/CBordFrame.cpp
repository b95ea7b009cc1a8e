// CBordFrame: window procedure, start sequence, size and place, saving, notices and the end.
#include "board/CBordFrame.h"

#include "board/PlacingTurn.h"
#include "board/RecordLock.h"
#include "board/placement.h"
#include "store/korva2.h"
#include "win16/codepage.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcBoard, "korvan.board")

IMPLEMENT_DYNCREATE(CBordFrame, CFrameWnd)

CBordFrame::CBordFrame() = default;

CBordFrame::~CBordFrame() = default;

// A record without a size would make a window without a client area, from which no size
// could be worked out; it starts as small as a window may be.
BOOL CBordFrame::Create(const RECT& rect) {
    RECT made = rect;
    made.right =
        int16_t(made.left + std::max<int>(rect.right - rect.left, GetSystemMetrics(SM_CXMIN)));
    made.bottom =
        int16_t(made.top + std::max<int>(rect.bottom - rect.top, GetSystemMetrics(SM_CYMIN)));
    return CFrameWnd::Create(kBordClassName, kBordTitle, kBordStyle, made);
}

LRESULT CBordFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KOR_SHOWJOB:
        OnStart(HGLOBAL(wParam));
        return 1;
    case WM_KOR_STOPBOARD:
        OnStop();
        return 1;
    case WM_KOR_ADOPTBOARD:
        return OnAdoptQuery(HGLOBAL(wParam));
    case WM_KOR_EDITED:
        // As the board's own edit does: an edited speed counts from now, not from the next show.
        Invalidate(TRUE);
        RebuildDisplay();
        StartTimer(m_hOption);
        return 0;
    case WM_KEYDOWN:
        if (OnBoardKey(wParam))
            return 0;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    default:
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
}

// ---- Start -----------------------------------------------------------------------------------

void CBordFrame::OnStart(HGLOBAL hOption) {
    m_hOption = hOption;
    if (m_hSnoozeMenu)
        BuildSnoozeMenu(m_hSnoozeMenu); // the job's own length
    NotifyMain(WM_KOR_BOARDSTART, m_hWnd, m_hOption);
    // A job with its own height is placed without its text: the text's font, the slowest part
    // of the start, is made while the server maps the window, before its first paint.
    {
        board::RecordLock record(m_hOption);
        m_bPictureLater = record && record->WindowHeight != 0;
    }
    if (!m_bPictureLater) {
        CreateMessageBitmap(m_hOption);
        PrintInitialize(m_hOption);
    }
    m_bNotifyOnly = StartNotification();
    {
        board::PlacingTurn turn;
        PlaceWindow(m_hOption, TRUE);
        if (ShowsWindow())
            turn.AddPlacing(m_hWnd);
    }
    if (ShowsWindow()) {
        ShowWindow(SW_SHOW);
        board::PlacingTurn().RemovePlacing(m_hWnd);
    }
    if (m_bPictureLater) {
        m_bPictureLater = FALSE;
        RebuildDisplay();
    }
    StartTimer(m_hOption);
}

void CBordFrame::PlaceWindow(HGLOBAL hOption, BOOL bMove) {
    board::RecordLock record(hOption);
    if (!record)
        return;
    RECT outer{}, client{}, desktop{};
    GetWindowRect(&outer);
    GetClientRect(&client);
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    int width = outer.right - outer.left;
    if (record->WindowWidth != 0)
        width = record->WindowWidth + 2 * GetSystemMetrics(SM_CXFRAME);
    int height = 0;
    if (record->WindowHeight == 0)
        height = m_cyText + 10 + ((outer.bottom - outer.top) - (client.bottom - client.top));
    else
        height = record->WindowHeight + 2 * GetSystemMetrics(SM_CYFRAME) +
                 GetSystemMetrics(SM_CYCAPTION);
    if (!bMove)
        return;
    const board::Point at = board::PlaceClear(
        record->Position, {desktop.left, desktop.top, desktop.right, desktop.bottom}, width, height,
        TakenPlaces());
    ::SetWindowPos(m_hWnd, 0, int16_t(at.x), int16_t(at.y), int16_t(width), int16_t(height),
                   SWP_NOZORDER);
}

// The bar and the other boards of this desktop as they stand now; a board that closes later
// leaves a gap, the others stay where they are. A board placed in its turn but not shown yet
// stands where it was placed. One read of the desktop: this runs in the placing turn, which
// every board due at once waits for.
std::vector<board::Rect> CBordFrame::TakenPlaces() const {
    const std::vector<win16::TopLevelWindow> windows = win16::TopLevelWindowsOfDesktop();
    const std::vector<HWND> placing = board::BoardsBeingPlaced();
    const auto shown = [](const win16::TopLevelWindow& w) { return w.visible && !w.iconic; };
    const auto showing = [&](const win16::TopLevelWindow& w) {
        return shown(w) || (!w.visible && !w.iconic &&
                            std::find(placing.begin(), placing.end(), w.handle) != placing.end());
    };
    const auto rectOf = [](const win16::TopLevelWindow& w) {
        return board::Rect{w.rect.left, w.rect.top, w.rect.right, w.rect.bottom};
    };
    std::vector<board::Rect> taken;
    const auto bar = std::find_if(windows.begin(), windows.end(), [](const auto& w) {
        return lstrcmpi(w.className.c_str(), kMainClassName) == 0;
    });
    if (bar != windows.end() && shown(*bar))
        taken.push_back(rectOf(*bar));
    for (const win16::TopLevelWindow& w : windows)
        if (w.handle != m_hWnd && showing(w) && lstrcmpi(w.className.c_str(), kBordClassName) == 0)
            taken.push_back(rectOf(w));
    return taken;
}

// ---- Size -----------------------------------------------------------------------------------

void CBordFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    if (m_hOption && !m_bPictureLater)
        RebuildDisplay();
    delete m_pClipRgn;
    m_pClipRgn = new CRgn;
    m_pClipRgn->CreateRectRgn(4, 4, cx - 3, cy - 4);
    m_bCleared = FALSE; // the frame's lines stand elsewhere now
    // An icon has no client area; keeping its 0 x 0 would lose the job's real size.
    if (!m_hOption || type == SIZE_MINIMIZED)
        return;
    int16_t recordNo = JOB_RECORD_NEW;
    {
        board::RecordLock record(m_hOption);
        if (!record)
            return;
        record->WindowWidth = int16_t(cx);
        record->WindowHeight = int16_t(cy);
        if (record->SaveFlag == 0)
            return;
        recordNo = record->RecordNo;
    }
    SaveWindowSize(recordNo, int16_t(cx), int16_t(cy));
}

// Only the size goes to the file: the rest of the shown record may be older than the file's,
// which others (the job book, another board's editor) have written since. A job the file no
// longer holds at its place keeps its size here alone.
void CBordFrame::SaveWindowSize(int16_t recordNo, int16_t width, int16_t height) {
    if (korva2::SaveWindowSize(kJobFileName, recordNo, width, height) == -2) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        ::MessageBox(m_hWnd, text, kBordTitle, MB_OK);
    }
}

// The record number is not sent on: the scheduler would take it for a record handle.
void CBordFrame::SaveOption(HGLOBAL hOption) {
    board::RecordLock record(hOption);
    if (!record || record->SaveFlag == 0)
        return;
    if (KORFILESAVE(kJobFileName, &*record) != 1) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        ::MessageBox(m_hWnd, text, kBordTitle, MB_OK);
    }
}

// ---- Notices and the end ----------------------------------------------------------------------

LRESULT CBordFrame::NotifyMain(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND main = FindWindow(kMainClassName, nullptr);
    if (!main)
        return 0;
    return ::SendMessage(main, message, wParam, lParam);
}

void CBordFrame::CloseBoard(korva2::HistoryEvent why) {
    if (!m_hWnd)
        return;
    if (m_nTimer) {
        KillTimer(kTickTimer);
        m_nTimer = 0;
    }
    // Only the board knows whether its count or its user ended it.
    JOBRECORD ended;
    bool known = false;
    if (board::RecordLock record(m_hOption); record) {
        ended = *record;
        known = true;
    }
    if (known)
        korva2::AppendHistory(why, ended);
    if (!m_bHandedOver)
        NotifyMain(WM_KOR_BOARDEND, m_hOption, MAKELPARAM(m_hWnd, 0));
    ::DestroyWindow(m_hWnd);
}

void CBordFrame::OnStop() {
    if (m_nTimer) {
        KillTimer(kTickTimer);
        m_nTimer = 0;
    }
    ::DestroyWindow(m_hWnd);
}

void CBordFrame::OnDestroy() {
    EndNotification(); // every end, the board's own or the scheduler's stop
    CFrameWnd::OnDestroy();
    if (m_nTimer) {
        KillTimer(kTickTimer);
        m_nTimer = 0;
    }
    // A parked message picture comes back first, so both pictures are deleted.
    if (m_pSavedBitmap) {
        m_pBitmap = m_pSavedBitmap;
        m_pSavedBitmap = nullptr;
    }
    DeleteMessageBitmap();
    if (m_hOption) {
        GlobalFree(m_hOption);
        m_hOption = 0;
    }
    delete m_pClipRgn;
    m_pClipRgn = nullptr;
    delete m_pTimeBitmap;
    m_pTimeBitmap = nullptr;
    m_menuPopup.DestroyMenu();
    m_hSnoozeMenu = 0;
}
