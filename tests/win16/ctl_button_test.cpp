// Buttons: automatic check boxes and radio groups as clicks and BM_CLICK arrive, push
// buttons, disabled buttons, the states an owner-drawn button is drawn with, and where a group
// box puts its title.
#include "ctl_support.h"

#include <algorithm>

using namespace ctltest;

namespace {

class ButtonTest : public ControlTest {
  protected:
    // Two groups of automatic radio buttons, 11-13 and 21-22, in the dialog's order.
    void MakeGroups() {
        const int ids[] = {11, 12, 13, 21, 22};
        for (int i = 0; i < 5; ++i) {
            const DWORD group = (ids[i] == 11 || ids[i] == 21) ? WS_GROUP : 0;
            radio_[i] = Make("BUTTON", BS_AUTORADIOBUTTON | group, ids[i], 10, 10 + 20 * i, 100, 18,
                             "radio");
        }
        // The first button of the dialog lies on top of the window order.
        for (int i = 4; i >= 0; --i)
            BringWindowToTop(radio_[i]);
    }
    std::vector<LRESULT> Checks() const {
        std::vector<LRESULT> checks;
        for (HWND h : radio_)
            checks.push_back(SendMessage(h, BM_GETCHECK, 0, 0));
        return checks;
    }
    HWND radio_[5] = {};
};

TEST_F(ButtonTest, RadioButtonsCheckOnlyWithinTheirGroup) {
    MakeGroups();
    struct Step {
        int press; // index into the five buttons
        bool byMouse;
        std::vector<LRESULT> checks;
    };
    const Step steps[] = {
        {1, false, {0, 1, 0, 0, 0}}, {4, true, {0, 1, 0, 0, 1}}, {0, true, {1, 0, 0, 0, 1}},
        {3, false, {1, 0, 0, 1, 0}}, {3, true, {1, 0, 0, 1, 0}}, // a checked one stays checked
    };
    for (const Step& step : steps) {
        QWidget* w = WidgetOf(radio_[step.press]);
        if (step.byMouse)
            Click(w, QPoint(8, w->height() / 2));
        else
            SendMessage(radio_[step.press], BM_CLICK, 0, 0);
        EXPECT_EQ(Checks(), step.checks) << "pressing " << step.press;
        EXPECT_EQ(Take(WM_COMMAND),
                  std::vector<Heard>{Command(GetDlgCtrlID(radio_[step.press]), BN_CLICKED)});
    }
}

TEST_F(ButtonTest, CheckBoxesTogglePushButtonsOnlyNotify) {
    const HWND automatic = Make("BUTTON", BS_AUTOCHECKBOX, 111, 10, 10, 80, 18, "保存");
    const HWND manual = Make("BUTTON", BS_CHECKBOX, 112, 10, 30, 80, 18, "manual");
    const HWND push = Make("BUTTON", BS_DEFPUSHBUTTON, 1, 10, 50, 80, 24, "OK");
    SendMessage(automatic, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(WidgetOf(automatic), QPoint(6, 9));
    EXPECT_EQ(SendMessage(automatic, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A plain check box leaves its state to the parent.
    SendMessage(manual, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(manual, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessage(manual, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(manual, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(WidgetOf(push), QPoint(40, 12));
    EXPECT_EQ(Take(WM_COMMAND),
              (std::vector<Heard>{Command(111, BN_CLICKED), Command(111, BN_CLICKED),
                                  Command(112, BN_CLICKED), Command(1, BN_CLICKED)}));
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClicks) {
    const HWND box = Make("BUTTON", BS_AUTOCHECKBOX | WS_DISABLED, 111, 10, 10, 80, 18, "x");
    const HWND push = Make("BUTTON", BS_PUSHBUTTON, 2, 10, 40, 80, 24, "Cancel");
    EnableWindow(push, FALSE);
    SendMessage(box, BM_CLICK, 0, 0);
    SendMessage(push, BM_CLICK, 0, 0);
    Click(WidgetOf(push), QPoint(40, 12));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(WidgetOf(box)->isEnabled());
    EXPECT_TRUE(Take(WM_COMMAND).empty());
    EnableWindow(push, TRUE);
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_EQ(Take(WM_COMMAND), std::vector<Heard>{Command(2, BN_CLICKED)});
}

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnWithPressedFocusAndDisabledStates) {
    const HWND button = Make("BUTTON", BS_OWNERDRAW, 106, 0, 0, 32, 32, "JOB");
    // The parent paints the pressed picture red, every other one green.
    Reaction() = [](HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message != WM_DRAWITEM)
            return;
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        HBRUSH brush =
            CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
        FillRect(d->hDC, &d->rcItem, brush);
        DeleteObject(brush);
    };
    UpdateWindow(button);
    SetFocus(button);
    QWidget* w = WidgetOf(button);
    Mouse(w, QEvent::MouseButtonPress, QPoint(16, 16));
    EXPECT_EQ(w->grab().toImage().pixelColor(16, 16), QColor(255, 0, 0));
    Mouse(w, QEvent::MouseButtonRelease, QPoint(16, 16), Qt::NoButton);
    EXPECT_EQ(w->grab().toImage().pixelColor(16, 16), QColor(0, 255, 0));
    EnableWindow(button, FALSE);
    const std::vector<Heard> expected = {
        Draw(106, 0, ODA_DRAWENTIRE, 0),
        Draw(106, 0, ODA_FOCUS, ODS_FOCUS),
        Draw(106, 0, ODA_SELECT, ODS_SELECTED | ODS_FOCUS),
        Draw(106, 0, ODA_SELECT, ODS_FOCUS),
        Command(106, BN_CLICKED),
        Draw(106, 0, ODA_FOCUS, ODS_DISABLED), // disabling takes the focus away
        Draw(106, 0, ODA_DRAWENTIRE, ODS_DISABLED),
    };
    EXPECT_EQ(Take(), expected);
}

// The title sits on the frame's top line, the line broken behind it, in both looks.
TEST_F(ButtonTest, GroupBoxTitleSitsOnTheTopLine) {
    const struct {
        bool look3D;
        QColor line;
    } cases[] = {{false, Qt::black}, {true, QColor(128, 128, 128)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look3D ? "3D" : "flat");
        win16::user::SetControlLook3D(c.look3D);
        const HWND group = Make("BUTTON", BS_GROUPBOX, 30, 10, 10, 160, 60, "Group");
        const QImage image = WidgetOf(group)->grab().toImage();
        DestroyWindow(group);
        int lineY = -1; // the top line, seen left of the title
        for (int y = 0; y < image.height() && lineY < 0; ++y)
            if (image.pixelColor(1, y) == c.line)
                lineY = y;
        ASSERT_GT(lineY, 0);
        // The title's ink: dark, off the line's row, between the frame's sides.
        int top = image.height(), bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (y != lineY && qGray(image.pixel(x, y)) < 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_LT(top, lineY) << "the title rises above the line";
        EXPECT_GT(bottom, lineY + 1) << "and reaches below it";
        EXPECT_NE(image.pixelColor(left - 1, lineY), c.line) << "the line stops before the title";
        EXPECT_EQ(image.pixelColor(right + 4, lineY), c.line) << "and goes on after it";
    }
    win16::user::SetControlLook3D(false);
}

} // namespace
