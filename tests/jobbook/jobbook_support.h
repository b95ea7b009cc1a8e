// Helpers of the job book's tests: records and job files, a scheduler stand-in, a scripted book.
#pragma once

#include "afx.h"
#include "jobbook/CJobBookDlg.h"
#include "msgbox_log.h"
#include "records.h"
#include "store/jobrecord.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <map>
#include <vector>

namespace booktest {

// The program's instance: templates and pictures are found under its module name.
inline CWinApp g_app;

// The work sits in the initialiser of a local static, so it runs on the first call and later calls
// do nothing. The name and argument array are static too, so they outlive the call.
inline void EnsureApp() {
    static const bool ready = [] {
        static char name[] = "jobbook-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
        return true;
    }();
    (void)ready;
}

inline constexpr char kJobFile[] = "KOR2JOB.DAT";

// FillNewRecord has to come first, as the record starts uninitialised. The text is cut to one byte
// less than the field, whose last byte stays as FillNewRecord left it.
inline JOBRECORD MessageJob(const char* utf8, int16_t scroll = 0) {
    JOBRECORD r;
    korva2::FillNewRecord(&r);
    std::strncpy(r.MessageText, SJ(utf8), sizeof r.MessageText - 1);
    r.ScrollType = scroll;
    r.SaveFlag = 1;
    return r;
}

// Unlike a message's text, the path goes in byte for byte, without SJ.
inline JOBRECORD ProgramJob(const char* path) {
    JOBRECORD r;
    korva2::FillNewRecord(&r);
    r.JobType = JOB_PROGRAM;
    std::strncpy(r.ProgramName, path, sizeof r.ProgramName - 1);
    r.SaveFlag = 1;
    return r;
}

// Takes the records by value because their numbers are overwritten here. A failed save ends only
// this helper, not the calling test; an empty vector just removes the file.
inline void WriteJobFile(std::vector<JOBRECORD> records) {
    KORFILEREMOVE(kJobFile);
    for (JOBRECORD& r : records) {
        r.RecordNo = JOB_RECORD_NEW;
        ASSERT_EQ(KORFILESAVE(kJobFile, &r), 1);
    }
}

inline std::vector<JOBRECORD> ReadJobFile() {
    std::vector<JOBRECORD> records;
    JOBRECORD r;
    // Any result but 1 ends the loop, so a read failure looks the same as the end of the records.
    for (int16_t mode = KORFILE_FIRST; KORFILEREAD(kJobFile, &r, mode) == 1; mode = KORFILE_NEXT)
        records.push_back(r);
    return records;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string FileBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Text(const JOBRECORD& r) {
    return r.JobType == JOB_MESSAGE ? r.MessageText : r.ProgramName;
}

inline HGLOBAL NewBlock(const JOBRECORD& record) {
    return testsupport::ShareRecord(record);
}

// Gives back a copy, or a zeroed record when the block cannot be locked.
inline JOBRECORD RecordOf(HGLOBAL h) {
    JOBRECORD r{};
    const korva2::RecordLock lock(h);
    if (lock)
        r = *lock;
    return r;
}

// The lines the message boxes logged (UTF-8), from the first on.
inline std::vector<std::string> MessageBoxes() {
    return testsupport::MessageBoxLog();
}

// Builds a line as the log holds it, caption and text parted by a tab: Box("x") is "Korvan\tx".
inline std::string Box(const char* text, const char* caption = "Korvan") {
    return std::string(caption) + "\t" + text;
}

// Answers the book's requests as the scheduler's main window would, from two lists it keeps.
class CFakeScheduler : public CFrameWnd {
  public:
    std::vector<HGLOBAL> shown, waiting;
    std::vector<std::pair<UINT, HGLOBAL>> requests; // +108, +109, +112 in order
    std::map<HGLOBAL, LRESULT> snoozeDue;           // +131: due minutes since 1970

    static CFakeScheduler* Make() {
        auto* frame = new CFakeScheduler;
        frame->Create(nullptr, "scheduler", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
        return frame;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const HGLOBAL h = HGLOBAL(wParam);
        switch (message) {
        // For +106 and +107 wParam is a position, not a handle. With two waiting jobs 0 and 1 give
        // their handles and 2 gives 0, which ends the list.
        case WM_USER + 106: return wParam < shown.size() ? shown[wParam] : 0;
        case WM_USER + 107: return wParam < waiting.size() ? waiting[wParam] : 0;
        // Looks before indexing, since operator[] would add an entry for an unknown job.
        case WM_USER + 131: return snoozeDue.count(h) ? snoozeDue[h] : 0;
        case WM_USER + 108:
        case WM_USER + 109:
        // Requests are only recorded; both lists stay as the test set them.
        case WM_USER + 112: requests.emplace_back(message, h); return 0;
        default: return CFrameWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// A book whose script runs once it is open; every script ends the book itself.
class CScriptedBook : public CJobBookDlg {
  public:
    using CJobBookDlg::CJobBookDlg;
    using CJobBookDlg::CurrentList;
    std::function<void(CScriptedBook&)> script;

    // Sent, not posted, so the book has handled the click on return. The control must exist.
    void Click(int id) {
        SendMessage(WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(id)->m_hWnd, BN_CLICKED));
    }
    // Setting the selection from code raises no LBN_SELCHANGE, so the notice is sent by hand.
    void Select(int row) {
        m_List.SetCurSel(row);
        SendMessage(WM_COMMAND, 123, MAKELPARAM(m_List.m_hWnd, LBN_SELCHANGE));
    }
    void DoubleClick() { SendMessage(WM_COMMAND, 123, MAKELPARAM(m_List.m_hWnd, LBN_DBLCLK)); }
    std::string Label(int id) {
        char text[64] = {};
        GetDlgItemText(id, text, sizeof text);
        return text;
    }
    JOBITEM Item(int index) {
        JOBITEM item{};
        CurrentList()->GetItem(index, &item);
        return item;
    }
    // Reads what the list box row itself refers to, whereas Item asks the current list. The low
    // word of the row's data is a block handle; without a block the item stays zeroed.
    JOBITEM RowItem(int row) {
        JOBITEM item{};
        const HGLOBAL block = HGLOBAL(LOWORD(m_List.GetItemData(row)));
        if (const void* p = block ? GlobalLock(block) : nullptr) {
            std::memcpy(&item, p, sizeof item);
            GlobalUnlock(block);
        }
        return item;
    }

  protected:
    BOOL OnInitDialog() override {
        // The base class goes first, so the script finds the book already set up.
        CJobBookDlg::OnInitDialog();
        if (script)
            script(*this);
        return TRUE;
    }
};

} // namespace booktest
