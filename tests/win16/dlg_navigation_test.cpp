// Tests of win16/user/dlg_navigation.cpp: tab order, radio groups and dialog keys that come
// from Qt, in template dialogs run modally.
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kStep = WM_USER + 60;

// A script of steps run inside the modal dialog, one per message, so that every key is
// handled before the next step looks at the focus.
struct Script {
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    std::vector<std::pair<WORD, WORD>> commands; // id, notification
};
Script* g_script = nullptr;

BOOL CALLBACK ScriptProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessage(h, kStep, 0, 0);
        return TRUE;
    case kStep:
        if (g_script->next < g_script->steps.size()) {
            g_script->steps[g_script->next++](h);
            PostMessage(h, kStep, 0, 0);
        } else {
            EndDialog(h, 1);
        }
        return TRUE;
    case WM_COMMAND:
        g_script->commands.emplace_back(wParam, HIWORD(lParam));
        return TRUE;
    }
    return FALSE;
}

void RunScript(const char* module, int id, Script& script) {
    g_script = &script;
    auto t = win16::LoadModuleDialogTemplate(module, id);
    ASSERT_TRUE(t);
    EXPECT_EQ(win16::DialogBoxFromTemplate(*t, 0, 0, ScriptProc, 0), 1);
}

auto Press(UINT vk) {
    return [vk](HWND) { PostMessage(GetFocus(), WM_KEYDOWN, vk, 1); };
}
auto Record(std::vector<int>* seen) {
    return [seen](HWND) { seen->push_back(GetDlgCtrlID(GetFocus())); };
}

TEST(DialogNavigation, TabAndShiftTabFollowTheTemplatesTabStops) {
    Script script;
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        script.steps.push_back(Record(&seen));
        script.steps.push_back(Press(VK_TAB));
    }
    script.steps.push_back(Record(&seen));
    // Shift+Tab: the shift key's message comes first, as the keyboard sends it.
    for (int i = 0; i < 2; ++i) {
        script.steps.push_back([](HWND) {
            PostMessage(GetFocus(), WM_KEYDOWN, VK_SHIFT, 1);
            PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
            PostMessage(GetFocus(), WM_KEYUP, VK_SHIFT, 1);
        });
        script.steps.push_back(Record(&seen));
    }
    RunScript("kormain", 107, script);
    // Group boxes have no tab stop; the order is the template's, round the dialog.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 146, 165, 166, 149, 148, 153, 1, 153, 148}));
}

TEST(DialogNavigation, ArrowsChooseWithinARadioGroupOnly) {
    Script script;
    std::vector<int> seen;
    script.steps.push_back([](HWND h) {
        CheckRadioButton(h, 104, 105, 104);
        SetFocus(GetDlgItem(h, 104));
    });
    const UINT keys[] = {VK_DOWN, VK_DOWN, VK_UP, VK_RIGHT};
    for (UINT vk : keys) {
        script.steps.push_back(Press(vk));
        script.steps.push_back([&seen](HWND h) {
            seen.push_back(GetDlgCtrlID(GetFocus()));
            seen.push_back(IsDlgButtonChecked(h, 104) ? 104 : IsDlgButtonChecked(h, 105) ? 105 : 0);
        });
    }
    RunScript("kormain", 110, script);
    // Focus and check go round the two buttons; the group box behind them is another group.
    EXPECT_EQ(seen, (std::vector<int>{105, 105, 104, 104, 105, 105, 104, 104}));
    std::vector<std::pair<WORD, WORD>> clicks;
    for (const auto& c : script.commands)
        if (c.first == 104 || c.first == 105)
            clicks.push_back(c);
    EXPECT_EQ(clicks.size(), 4u);
    for (const auto& c : clicks)
        EXPECT_EQ(c.second, BN_CLICKED);
    // Tab leaves the group from the checked button, which holds the group's tab stop.
    Script tab;
    std::vector<int> after;
    tab.steps.push_back([](HWND h) {
        CheckRadioButton(h, 104, 105, 105);
        SetFocus(GetDlgItem(h, 168));
    });
    tab.steps.push_back(Press(VK_TAB));
    tab.steps.push_back([&after](HWND) { after.push_back(GetDlgCtrlID(GetFocus())); });
    RunScript("kormain", 110, tab);
    EXPECT_EQ(after, std::vector<int>{105});
    // Among other controls of a group arrows pass over the group boxes.
    Script passOver;
    std::vector<int> reached;
    passOver.steps.push_back([](HWND h) { SetFocus(GetDlgItem(h, IDCANCEL)); });
    passOver.steps.push_back(Press(VK_RIGHT));
    passOver.steps.push_back(Record(&reached));
    passOver.steps.push_back(Press(VK_LEFT));
    passOver.steps.push_back(Record(&reached));
    RunScript("kormain", 107, passOver);
    EXPECT_EQ(reached, (std::vector<int>{146, IDCANCEL}));
}

TEST(DialogNavigation, ControlsAddedOneByOneTakeTheirPlaceInTheTabOrder) {
    Script script;
    std::vector<int> seen;
    script.steps.push_back([](HWND h) {
        // A page is built into the frame: each control behind the one before, the first
        // behind the page area's group box.
        auto page = win16::LoadModuleDialogTemplate("korva2", 136);
        ASSERT_TRUE(page);
        const HFONT font = HFONT(SendMessage(h, WM_GETFONT, 0, 0));
        HWND previous = GetDlgItem(h, 1005);
        for (const auto& item : page->items) {
            if (item.id == 1005)
                continue;
            RECT r{item.x, item.y, int16_t(item.x + item.cx), int16_t(item.y + item.cy)};
            MapDialogRect(h, &r);
            const HWND c =
                CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                               item.style, r.left, r.top, int16_t(r.right - r.left),
                               int16_t(r.bottom - r.top), h, HMENU(item.id), 0, nullptr);
            ASSERT_NE(c, 0);
            SendMessage(c, WM_SETFONT, font, FALSE);
            SetWindowPos(c, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            previous = c;
        }
        SetFocus(GetDlgItem(h, 112));
    });
    for (int i = 0; i < 4; ++i) {
        script.steps.push_back(Press(VK_TAB));
        script.steps.push_back([&seen](HWND) { seen.push_back(GetDlgCtrlID(GetFocus())); });
    }
    RunScript("korva2", 105, script);
    EXPECT_EQ(seen, (std::vector<int>{113, 114, 1, 2}));
}

// The Qt button behind a dialog control, found by its text.
QWidget* ButtonWidget(const char* utf8) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == QString::fromUtf8(utf8))
            return b;
    return nullptr;
}

TEST(DialogNavigation, KeysTypedIntoQtControlsReachTheDialog) {
    Script script;
    std::vector<int> seen;
    script.steps.push_back([](HWND h) { SetFocus(GetDlgItem(h, IDCANCEL)); });
    script.steps.push_back([](HWND) {
        QWidget* cancel = ButtonWidget("ｷｬﾝｾﾙ");
        ASSERT_NE(cancel, nullptr);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(cancel, &tab);
    });
    script.steps.push_back([&seen](HWND) { seen.push_back(GetDlgCtrlID(GetFocus())); });
    script.steps.push_back([](HWND) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(ButtonWidget("ｱｲｺﾝで起動する"), &escape);
    });
    RunScript("kormain", 107, script);
    EXPECT_EQ(seen, std::vector<int>{146});
    ASSERT_FALSE(script.commands.empty());
    EXPECT_EQ(script.commands.back().first, IDCANCEL);
}

} // namespace
