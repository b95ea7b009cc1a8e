// CMainFrame: boards whose process ended without their end notice, and the boards' end with ours.
#include "scheduler/CMainFrame.h"

#include "afx/CDialog.h"
#include "store/korva2.h"
#include "win16/kernel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// How long the scheduler's end waits for boards still starting to announce their windows: 5 s,
// or $KORVAN_BOARD_START_WAIT_MS, which tests shorten.
std::chrono::milliseconds StartingBoardWait() {
    if (const char* text = std::getenv("KORVAN_BOARD_START_WAIT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && ms > 0)
            return std::chrono::milliseconds(ms);
    }
    return std::chrono::seconds(5);
}

// Whether the process has ended; a process we cannot name (0) is never taken for gone.
bool IsProcessGone(int32_t process) {
    if (process <= 0)
        return false;
    if (kill(process, 0) != 0)
        return errno == ESRCH;
    // An ended board nobody has reaped yet still answers to its number.
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() &&
           (line[name + 2] == 'Z' || line[name + 2] == 'X');
}

} // namespace

void CMainFrame::WatchBoards() {
    if (!m_bWatchingBoards)
        m_bWatchingBoards = ::SetTimer(m_hWnd, kBoardWatchTimer, kBoardWatchInterval, nullptr) != 0;
}

void CMainFrame::NoteStartingBoard(HGLOBAL hJob, int32_t process) {
    m_boardProcess[hJob] = process;
    WatchBoards();
}

int32_t CMainFrame::StartingBoardProcess(int index) {
    if (index < 0 || index >= m_pMsgGlobal->GetSize() || index >= m_pBoardGlobal->GetSize() ||
        m_pBoardGlobal->GetAt(index))
        return 0;
    const auto found = m_boardProcess.find(m_pMsgGlobal->GetAt(index));
    return found == m_boardProcess.end() ? 0 : found->second;
}

void CMainFrame::ReapDeadBoards() {
    // Entry i of "Korbord HWND" shows entry i of "Msg Global". The lists are read anew at every
    // step: the job book's notice below may run a loop that changes them.
    int i = 0;
    while (i < m_pBoardGlobal->GetSize()) {
        const HWND board = m_pBoardGlobal->GetAt(i);
        // A placeholder is a board still starting, dead only when its process is.
        if (board ? ::IsWindow(board) : !IsProcessGone(StartingBoardProcess(i))) {
            ++i;
            continue;
        }
        const HGLOBAL hJob = i < m_pMsgGlobal->GetSize() ? m_pMsgGlobal->GetAt(i) : 0;
        const bool copy = hJob && IsCopyOfWaitingJob(hJob);
        NoteHistory(hJob, korva2::HistoryEvent::EndDied);
        if (hJob)
            RemoveShownJob(i);
        else
            m_pBoardGlobal->Remove(i);
        if (!hJob)
            continue;
        m_boardProcess.erase(hJob);
        // As if the board had sent its end notice; its record is ours now, since nobody else
        // will free it.
        if (m_pJobBook && m_pJobBook->m_hWnd)
            ::SendMessage(m_pJobBook->m_hWnd, WM_KOR_BOARDEND, hJob, MAKELPARAM(board, 0));
        if (GlobalSize(hJob) == 0)
            continue;
        // A copy's job is waiting already (or was dropped).
        if (ISTIMER(hJob) && !copy) {
            // Back to waiting, as a hand-over would do, but not again in the minute it was
            // reaped: a board that keeps crashing must not be restarted every few seconds.
            m_heldMinute[hJob] = MinuteOf(CurrentTime());
            AddTimerJob(hJob);
        } else {
            GlobalFree(hJob);
        }
    }
    // The processes of boards that have announced, or whose jobs went, are of no more use.
    for (auto entry = m_boardProcess.begin(); entry != m_boardProcess.end();) {
        const int shown = m_pMsgGlobal->Find(entry->first);
        if (shown < 0 || StartingBoardProcess(shown) != entry->second)
            entry = m_boardProcess.erase(entry);
        else
            ++entry;
    }
    if (m_pBoardGlobal->GetSize() == 0 && m_bWatchingBoards) {
        ::KillTimer(m_hWnd, kBoardWatchTimer);
        m_bWatchingBoards = false;
    }
}

void CMainFrame::EndBoards(bool announcedToo) {
    // The jobs of the boards still starting, taken before any stop lets notices in.
    std::vector<HGLOBAL> starting;
    const int paired = std::min(m_pMsgGlobal->GetSize(), m_pBoardGlobal->GetSize());
    for (int i = 0; i < paired; ++i)
        if (!m_pBoardGlobal->GetAt(i))
            starting.push_back(m_pMsgGlobal->GetAt(i));
    if (announcedToo) {
        std::vector<HWND> windows;
        for (int i = 0; i < m_pBoardGlobal->GetSize(); ++i)
            if (const HWND board = m_pBoardGlobal->GetAt(i)) {
                windows.push_back(board);
                if (i < m_pMsgGlobal->GetSize())
                    NoteHistory(HGLOBAL(m_pMsgGlobal->GetAt(i)), korva2::HistoryEvent::EndExit);
            }
        for (const HWND board : windows)
            ::SendMessage(board, WM_KOR_STOPBOARD, 0, 0);
    }
    // A starting board is closed once it has announced its window; the notices are answered
    // meanwhile, nothing else runs.
    const auto deadline = std::chrono::steady_clock::now() + StartingBoardWait();
    for (;;) {
        for (auto job = starting.begin(); job != starting.end();) {
            const int index = m_pMsgGlobal->Find(*job);
            const HWND board =
                index >= 0 && index < m_pBoardGlobal->GetSize() ? m_pBoardGlobal->GetAt(index) : 0;
            const bool dead = index >= 0 && !board && IsProcessGone(StartingBoardProcess(index));
            if (index >= 0 && !board && !dead) {
                ++job;
                continue;
            }
            // Gone from the lists already (it ended by itself), announced, or dead.
            if (index >= 0) {
                NoteHistory(*job,
                            dead ? korva2::HistoryEvent::EndDied : korva2::HistoryEvent::EndExit);
                RemoveShownJob(index);
            }
            if (board)
                ::SendMessage(board, WM_KOR_STOPBOARD, 0, 0);
            if (dead)
                GlobalFree(*job);
            job = starting.erase(job);
        }
        if (starting.empty() || std::chrono::steady_clock::now() >= deadline)
            break;
        MSG msg;
        ::PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still not announced: the board is ended by its process, and its record is ours to free.
    for (const HGLOBAL job : starting) {
        const int index = m_pMsgGlobal->Find(job);
        if (index < 0)
            continue;
        if (const int32_t process = StartingBoardProcess(index))
            kill(process, SIGTERM);
        NoteHistory(job, korva2::HistoryEvent::EndExit);
        RemoveShownJob(index);
        GlobalFree(job);
    }
    m_boardProcess.clear();
}

bool CMainFrame::IsHeldThisMinute(HGLOBAL hJob, long minute) {
    const auto held = m_heldMinute.find(hJob);
    if (held == m_heldMinute.end())
        return false;
    // Kept after its minute: a clock set back into it does not start the job again.
    return held->second == minute;
}

long CMainFrame::MinuteOf(std::tm time) {
    return long(mktime(&time) / 60);
}
