// CMainFrame: boards an earlier run left behind (it was killed) are taken over at the start.
#include "scheduler/CMainFrame.h"

#include "common/DataFolder.h"
#include "store/jobextension.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <algorithm>
#include <vector>

namespace {

BOOL CALLBACK CollectBoard(HWND hWnd, LPARAM lParam) {
    char name[64] = {};
    ::GetClassName(hWnd, name, sizeof name);
    if (lstrcmpi(name, kBordClassName) == 0)
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// Whether the board's record shows the job of the file's record: by the job's identity when
// both have one, else by its place in the file, which only a saved job has.
bool ShowsJob(const JOBRECORD& shown, const JOBRECORD& job) {
    const korva2::JobExtension ours = korva2::JobExtension::Read(job);
    const korva2::JobExtension theirs = korva2::JobExtension::Read(shown);
    if (ours.HasIdentity() && theirs.HasIdentity())
        return ours.identity == theirs.identity;
    return shown.SaveFlag != 0 && shown.RecordNo >= 0 && shown.RecordNo == job.RecordNo;
}

} // namespace

void CMainFrame::StartAutomaticJobsBesideLeftBoards() {
    AdoptLeftBoards();
    StartAutomaticJobs();
    m_adoptedJobs.clear();
}

void CMainFrame::AdoptLeftBoards() {
    // Only one scheduler runs on a desktop, so every board found has lost its own; the boards
    // of another data folder are left alone.
    std::vector<HWND> boards;
    ::EnumWindows(CollectBoard, reinterpret_cast<LPARAM>(&boards));
    if (boards.empty())
        return;
    const HGLOBAL folder = common::NewDataFolderBlock();
    if (!folder)
        return;
    for (const HWND board : boards) {
        const HGLOBAL shown = HGLOBAL(::SendMessage(board, WM_KOR_ADOPTBOARD, folder, 0) & 0xFFFF);
        if (!shown || m_pMsgGlobal->Find(shown) >= 0 || !::IsWindow(board))
            continue;
        const std::optional<JOBRECORD> record = RecordOf(shown);
        if (!record)
            continue;
        // Listed as a board that has announced: its end notice, a stop, EXIT and the dead-board
        // watch find it as they find the boards this run starts.
        m_pMsgGlobal->Add(shown);
        m_pBoardGlobal->Add(board);
        m_adoptedJobs.push_back({shown, *record});
    }
    GlobalFree(folder);
    if (!m_adoptedJobs.empty())
        WatchBoards();
}

HGLOBAL CMainFrame::TakeAdoptedBoardOf(const JOBRECORD& record) {
    for (auto adopted = m_adoptedJobs.begin(); adopted != m_adoptedJobs.end(); ++adopted) {
        // A board that ended meanwhile shows nothing any more.
        if (m_pMsgGlobal->Find(adopted->shown) < 0 || !ShowsJob(adopted->record, record))
            continue;
        const HGLOBAL shown = adopted->shown;
        m_adoptedJobs.erase(adopted);
        return shown;
    }
    return 0;
}

void CMainFrame::StartUnlessShown(const JOBRECORD& record) {
    const HGLOBAL shown = TakeAdoptedBoardOf(record);
    if (!shown) {
        StartJobFromRecord(record);
        return;
    }
    // Shown already; a job without start times has nothing more to do in this run.
    if (record.TimerFlag == 0)
        return;
    const int before = m_pTimeGlobal->GetSize();
    StartJobFromRecord(record);
    TieShownToWaiting(shown, before);
}

void CMainFrame::WaitUnlessShown(HGLOBAL made) {
    // Without boards taken over, no record needs reading back.
    HGLOBAL shown = 0;
    if (!m_adoptedJobs.empty())
        if (const std::optional<JOBRECORD> record = RecordOf(made))
            shown = TakeAdoptedBoardOf(*record);
    const int before = m_pTimeGlobal->GetSize();
    AddTimerJob(made);
    TieShownToWaiting(shown, before);
}

// The board shows a copy of the job that now waits from index before: no second board while
// it shows.
void CMainFrame::TieShownToWaiting(HGLOBAL shown, int before) {
    if (shown && m_pTimeGlobal->GetSize() > before && m_pMsgGlobal->Find(shown) >= 0)
        m_waitingOfShown[shown] = m_pTimeGlobal->GetAt(before);
}
