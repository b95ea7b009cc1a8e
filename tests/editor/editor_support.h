// Driving the option editor in-process as a caller and a user would: the run, pages, clicks.
#pragma once

#include "jobrecord.h"
#include "msgbox_log.h"
#include "records.h"
#include "optioneditor.h"

#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace editortest {

constexpr int16_t kPageList = 1004, kSaveFlag = 111, kAutoStart = 112;

// Runs the editor on record; steps drive the frame once it is shown and must end it (Ok,
// Cancel). Returns what the editor returned.
inline HGLOBAL RunEditor(HGLOBAL record, std::function<void(HWND frame)> steps) {
    bool ran = false;
    win16::SetDialogHook([&](HWND frame) {
        if (ran)
            return; // a dialog of a page, not the frame
        ran = true;
        steps(frame);
    });
    const HGLOBAL result = _SHOWOPTIONDIALOG(0, record, 0);
    win16::SetDialogHook(nullptr);
    EXPECT_TRUE(ran) << "the editor was shown";
    return result;
}

inline void Command(HWND frame, int16_t id, WORD code = BN_CLICKED) {
    SendMessage(frame, WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(frame, id), code));
}
inline void Ok(HWND frame) {
    Command(frame, 1);
}
inline void Cancel(HWND frame) {
    Command(frame, 2);
}
// A click on a button of the frame or its page (check boxes and radios change state).
inline void Click(HWND frame, int16_t id) {
    SendDlgItemMessage(frame, id, BM_CLICK, 0, 0);
}

// The user picks page index in the page list.
inline void ShowPage(HWND frame, int index) {
    SendDlgItemMessage(frame, kPageList, LB_SETCURSEL, WPARAM(index), 0);
    Command(frame, kPageList, LBN_SELCHANGE);
}
inline int ShownPage(HWND frame) {
    return int16_t(GetProp(frame, "PrevMode"));
}

inline std::string Text(HWND frame, int16_t id) {
    char text[1024] = "";
    GetDlgItemText(frame, id, text, sizeof text);
    return text;
}

inline HGLOBAL NewBlock(const JOBRECORD& record) {
    return testsupport::ShareRecord(record);
}
inline JOBRECORD Record(HGLOBAL h) {
    return testsupport::ReadRecord(h);
}
inline JOBRECORD NewJob() {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    return record;
}

// The message boxes shown so far, "caption<TAB>text" in UTF-8.
inline std::vector<std::string> MessageBoxes() {
    return testsupport::MessageBoxLog();
}
using testsupport::ForgetMessageBoxes;

} // namespace editortest
