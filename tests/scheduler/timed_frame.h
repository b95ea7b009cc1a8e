// A scheduler frame under a clock the test sets, whose boards and programs are only noted,
// and the waiting jobs it is given.
#pragma once

#include "local_clock.h"
#include "records.h"
#include "scheduler/CMainFrame.h"
#include "store/jobrecord.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace schedtest {

inline HGLOBAL NewBlock(const JOBRECORD& record) {
    return testsupport::ShareRecord(record);
}

inline JOBRECORD RecordOf(HGLOBAL block) {
    return testsupport::ReadRecord(block);
}

// A job waiting for the given conditions.
inline JOBRECORD TimedJob(int16_t type, const std::vector<testsupport::Start>& starts,
                          const char* text = "job") {
    JOBRECORD record = testsupport::NewJob(type, text);
    record.TimerFlag = 1;
    for (size_t i = 0; i < starts.size(); ++i)
        testsupport::SetStart(record, int(i), starts[i]);
    return record;
}

// A frame whose clock the test sets and whose boards and programs are only noted: a board
// lists its job as a real one does, under a window that does not exist.
class RepeatFrame : public CMainFrame {
  public:
    std::tm now{};
    bool boardsFail = false;
    std::vector<HGLOBAL> boards;   // records boards were started with, failed ones too
    std::vector<HGLOBAL> programs; // records programs were started from

    ~RepeatFrame() override {
        for (int i = 0; i < m_pTimeGlobal->GetSize(); ++i)
            GlobalFree(m_pTimeGlobal->GetAt(i));
        for (int i = 0; i < m_pMsgGlobal->GetSize(); ++i)
            GlobalFree(m_pMsgGlobal->GetAt(i));
    }
    HGLOBAL Wait(const JOBRECORD& record) {
        const HGLOBAL block = NewBlock(record);
        m_pTimeGlobal->Add(block);
        return block;
    }
    void Tick(const std::tm& at) {
        now = at;
        OnTimer(kScanTimer);
    }
    // The user closes a board: its end notice, then the board frees its record.
    void EndBoard(HGLOBAL shown) {
        EXPECT_EQ(WindowProc(WM_USER + 102, shown, 0), 1);
        GlobalFree(shown);
    }
    void ReapDeadBoards() { OnTimer(kBoardWatchTimer); }
    std::vector<WORD> Waiting() { return Entries(m_pTimeGlobal); }
    std::vector<WORD> Shown() { return Entries(m_pMsgGlobal); }

    BOOL StartMessageJob(HGLOBAL hJob) override {
        boards.push_back(hJob);
        if (boardsFail)
            return FALSE;
        m_pMsgGlobal->Add(hJob);
        m_pBoardGlobal->Add(WORD(0x0700 + boards.size()));
        return TRUE;
    }
    BOOL StartProgramJob(HGLOBAL hJob) override {
        programs.push_back(hJob);
        return TRUE;
    }

  protected:
    std::tm CurrentTime() override { return now; }

  private:
    static std::vector<WORD> Entries(CGlobal* list) {
        std::vector<WORD> out;
        for (int i = 0; i < list->GetSize(); ++i)
            out.push_back(list->GetAt(i));
        return out;
    }
};

} // namespace schedtest
