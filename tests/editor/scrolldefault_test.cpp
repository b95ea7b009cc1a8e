// The scroll-type defaults dialog run modally from the library, driven as a user's input arrives.
#include "jobrecord.h"
#include "korva2.h"
#include "optioneditor.h"

#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Reads the whole profile from the working directory. A missing file gives an empty string,
// because an iterator on a stream that failed to open equals the end iterator.
std::string Profile() {
    std::ifstream in("korva2.ini");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the dialog; steps act once it is shown, then "終了" ends it as the user would.
int16_t RunDefaults(const std::function<void(HWND)>& steps) {
    // Guards against a dialog that never opens, where the steps and their expectations would be
    // skipped in silence.
    bool shown = false;
    win16::SetDialogHook([&](HWND dialog) {
        shown = true;
        steps(dialog);
        // Posted and not sent, so the closing command waits in the queue until the steps are done
        // and a message loop fetches it.
        PostMessage(dialog, WM_COMMAND, 2, MAKELPARAM(GetDlgItem(dialog, 2), BN_CLICKED));
    });
    const int16_t result = DIALOGSCROLLDEFAULT(0);
    // The hook refers to this function's locals and to the caller's steps, so it is removed before
    // returning.
    win16::SetDialogHook(nullptr);
    EXPECT_TRUE(shown);
    return result;
}

void Choose(HWND dialog, int16_t id, int index) {
    // CB_SETCURSEL does not notify the parent, unlike a user's choice, so the CBN_SELCHANGE that
    // the dialog reacts to is sent separately.
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, WPARAM(index), 0);
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(dialog, id), CBN_SELCHANGE));
}
void Scroll(HWND dialog, WPARAM code, int thumb = 0) {
    // In the 16-bit layout the thumb position is the low word of lParam and the bar's window the
    // high word; wParam holds the code alone.
    SendMessage(dialog, WM_HSCROLL, code, MAKELPARAM(thumb, GetDlgItem(dialog, 106)));
}
void Press(HWND dialog, int16_t id) {
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

struct Shown {
    std::string type, fineness, speedText;
    int speed;
    // Lets a test compare everything shown in one expectation; the stream operator below makes a
    // mismatch readable.
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.type << " " << s.fineness << " " << s.speed << " " << s.speedText;
}
Shown What(HWND dialog) {
    auto text = [&](int16_t id) {
        char buffer[64] = "";
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        // The dialog's text is in code page 932, while the expected strings in the tests are
        // UTF-8.
        return win16::Cp932ToUtf8(buffer);
    };
    return {text(130), text(131), text(104), GetScrollPos(GetDlgItem(dialog, 106), SB_CTL)};
}

TEST(ScrollDefaults, AnEmptyProfileShowsTheFirstTypeFineAnd50) {
    Shown shown;
    // The state is copied out inside the hook, since the controls are gone once the dialog has
    // returned.
    EXPECT_EQ(RunDefaults([&](HWND d) { shown = What(d); }), 0);
    EXPECT_EQ(shown, (Shown{"右から左", "細かい", "50m秒", 50}));
}

TEST(ScrollDefaults, SetWritesTheShownTypesEntryAndChoosingAnotherDropsTheRest) {
    Shown reshown;
    EXPECT_EQ(RunDefaults([&](HWND d) {
                  Choose(d, 130, 8);
                  Choose(d, 131, 1);
                  // Puts the bar at 119, so the line step that follows must give 120; a step
                  // counted from the starting value of 50 would give 51.
                  Scroll(d, SB_THUMBPOSITION, 119);
                  Scroll(d, SB_LINEDOWN); // steps from the bar's own position
                  // Writes the entry for type 8: fineness index 1 and speed 120, found below as
                  // "TYPE08=1 120".
                  Press(d, 1000);
                  Choose(d, 130, 3); // changed, never set
                  Choose(d, 131, 2);
                  Scroll(d, SB_PAGEDOWN);
                  // Going back to type 8 has to show its saved entry again and forget what was
                  // changed under type 3.
                  Choose(d, 130, 8);
                  reshown = What(d);
              }),
              0);
    EXPECT_EQ(reshown, (Shown{"中心からズーム", "普通", "120m秒", 120}));
    const std::string profile = Profile();
    EXPECT_NE(profile.find("[SCROLLTYPE]"), std::string::npos) << profile;
    EXPECT_NE(profile.find("TYPE08=1 120"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("TYPE03"), std::string::npos) << profile;
}

TEST(ScrollDefaults, EnterPressesSetAndTheDialogStaysOpen) {
    // The entry holds the fineness and then the speed. The path needs its ".\\", because a bare
    // file name would be looked up in the Windows directory.
    WritePrivateProfileString("SCROLLTYPE", "TYPE00", "2 80", ".\\korva2.ini");
    bool open = false;
    EXPECT_EQ(RunDefaults([&](HWND d) {
                  Choose(d, 131, 0);
                  // The focus is on a combo box, not on a button, so Enter has to reach the
                  // default button through the dialog.
                  SetFocus(GetDlgItem(d, 131));
                  PostMessage(GetDlgItem(d, 131), WM_KEYDOWN, VK_RETURN, 1);
                  // The keys reach the dialog as its own loop would hand them on.
                  MSG msg;
                  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                      if (!IsDialogMessage(d, &msg)) {
                          TranslateMessage(&msg);
                          DispatchMessage(&msg);
                      }
                  // Checked while the steps still run, because RunDefaults closes the dialog right
                  // after them.
                  open = IsWindow(d) && IsWindowVisible(d);
              }),
              0);
    EXPECT_TRUE(open);
    // Starting from -1 shows that both values were really read. Fineness went from 2 to 0 through
    // Enter, while the speed stayed at 80.
    int16_t fineness = -1, speed = -1;
    GETPROFILESCROLLTYPE(0, &fineness, &speed);
    EXPECT_EQ(fineness, 0);
    EXPECT_EQ(speed, 80);
}

} // namespace
