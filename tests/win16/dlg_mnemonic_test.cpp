// Tests of win16/user/dlg_mnemonic.cpp: key letters in control texts, how buttons and labels
// show them, and the keys that choose a control in a running dialog.
#include "../../win16/user/controls_private.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using win16::user::Find;
using win16::user::Mnemonic;
using win16::user::ParseMnemonic;

namespace {

TEST(Mnemonic, TextsGiveTheirShownFormUnderlineAndKeys) {
    // underline is the position of the key in the shown text, counted in QString characters, or -1
    // for none. letter and kana are the keys that choose the control, empty where the text gives
    // none.
    struct Case {
        std::string text; // CP932
        bool prefix;
        const char* shown; // UTF-8
        int underline;
        const char* letter;
        const char* kana;
        const char* qt; // Qt's form
    };
    // prefix decides only about '&'. With it off, '&' is ordinary text, and Qt's form doubles it
    // so that Qt shows it: "a&b" becomes "a&&b". The 0x1E and 0x1F marks work either way. In the
    // first of those texts 月 is at 0, the bracket at 1 and M at 2, which is the underline.
    const Case cases[] = {
        {"&Run", true, "Run", 0, "R", "", "&Run"},
        {"a&&b", true, "a&b", -1, "", "", "a&&b"},
        {"a&b", false, "a&b", -1, "", "", "a&&b"},
        {"x&", true, "x&", -1, "", "", "x&&"},
        // The kana after 0x1F is a key only: the letter alone is shown.
        {SJ("月(\x1EM\x1Fﾓ)"), true, "月(M)", 2, "M", "ﾓ", "月(&M)"},
        {SJ("時間(\x1EH\x1Fｸ)&&"), false, "時間(H)&&", 3, "H", "ｸ", "時間(&H)&&&&"},
        // A two-byte character after '&' is the key whole, its trail byte no mark.
        {SJ("&表示\x1E"), true, "表示", 0, "表", "", "&表示"},
    };
    for (const Case& c : cases) {
        const Mnemonic m = ParseMnemonic(c.text, c.prefix);
        EXPECT_EQ(m.shown, QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(m.underline, c.underline) << c.shown;
        EXPECT_EQ(m.letter, QString::fromUtf8(c.letter)) << c.shown;
        EXPECT_EQ(m.kana, QString::fromUtf8(c.kana)) << c.shown;
        EXPECT_EQ(win16::user::QtMnemonicText(m), QString::fromUtf8(c.qt)) << c.shown;
    }
}

// Case and width are ignored for the letter, so full-width Ｍ counts as M, and half-width,
// full-width and hiragana forms of the kana are one key. 月 is shown but is no key, and an empty
// input matches nothing.
TEST(Mnemonic, TheLetterInAnyCaseAndTheKanaInAnyFormMatch) {
    const Mnemonic m = ParseMnemonic(SJ("月(\x1EM\x1Fﾓ)"));
    for (const char* typed : {"m", "M", "Ｍ", "ﾓ", "モ", "も"})
        EXPECT_TRUE(win16::user::MnemonicMatches(m, QString::fromUtf8(typed))) << typed;
    for (const char* typed : {"n", "ﾐ", "月", ""})
        EXPECT_FALSE(win16::user::MnemonicMatches(m, QString::fromUtf8(typed))) << typed;
}

// ---- keys in a running dialog ----

constexpr UINT kStep = WM_USER + 61;

// Builds one control, with position and size in dialog units as in a template. WS_CHILD and
// WS_VISIBLE are added here, so callers pass only what sets the control apart.
win16::DialogItemTemplate Item(const char* cls, int id, DWORD style, int x, int y, int cx, int cy,
                               std::string text = {}) {
    win16::DialogItemTemplate item;
    item.className = cls;
    item.id = WORD(id);
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = int16_t(x);
    item.y = int16_t(y);
    item.cx = int16_t(cx);
    item.cy = int16_t(cy);
    item.text = std::move(text);
    return item;
}

// Buttons, a labelled edit, a radio group with the two-byte marks, a disabled button, a
// second 'C' on a label and a list box.
win16::DialogTemplate KeysTemplate() {
    win16::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 120;
    t.caption = "keys";
    // The order matters. A label's key goes to the control after it, so each label stands directly
    // before its edit. WS_GROUP on 13 opens the radio group and on 15 closes it, leaving 13 and 14
    // together. The labels share the id 0xFFFF and cannot be looked up by id. The string of 14 is
    // split after \x1E because D is a hexadecimal digit and would be read as part of the escape.
    t.items = {
        Item("BUTTON", 10, WS_TABSTOP | BS_PUSHBUTTON, 140, 5, 50, 14, "&Run"),
        Item("BUTTON", 11, WS_TABSTOP | BS_AUTOCHECKBOX, 5, 5, 60, 10, "&Check"),
        Item("STATIC", 0xFFFF, SS_LEFT, 5, 20, 30, 10, "&Name:"),
        Item("EDIT", 12, WS_TABSTOP | WS_BORDER | ES_LEFT, 40, 20, 60, 12),
        Item("BUTTON", 13, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 5, 35, 50, 10,
             SJ("月(\x1EM\x1Fﾓ)")),
        Item("BUTTON", 14, BS_AUTORADIOBUTTON, 5, 45, 50, 10,
             SJ("日(\x1E"
                "D\x1Fｼ)")),
        Item("BUTTON", 15, WS_GROUP | WS_DISABLED | BS_PUSHBUTTON, 140, 25, 50, 14, "&Xoff"),
        Item("STATIC", 0xFFFF, SS_LEFT, 5, 60, 30, 10, "&Comment:"),
        Item("EDIT", 16, WS_TABSTOP | WS_BORDER | ES_LEFT, 40, 60, 60, 12),
        Item("LISTBOX", 17, WS_TABSTOP | WS_BORDER, 5, 75, 60, 40),
    };
    return t;
}

// What the dialog procedure heard, and the steps run inside the dialog, one per message.
struct Script {
    std::vector<std::function<void(HWND)>> steps;
    // Index of the step to run next; the dialog ends when it reaches the number of steps.
    size_t next = 0;
    std::vector<int> clicked; // ids of BN_CLICKED commands
};
Script* g_run = nullptr;

// Runs one step per kStep message and posts the next kStep only after the step returns. Whatever
// messages a step posts are therefore ahead in the queue and handled before the following step
// looks at the outcome.
BOOL CALLBACK RunProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessage(h, kStep, 0, 0);
        return TRUE;
    case kStep:
        if (g_run->next < g_run->steps.size()) {
            g_run->steps[g_run->next++](h);
            PostMessage(h, kStep, 0, 0);
        } else {
            EndDialog(h, 1);
        }
        return TRUE;
    case WM_COMMAND:
        // The id is in wParam and the notification code in the high word of lParam. The test keeps
        // an edit's focus and change notifications out of the list.
        if (HIWORD(lParam) == BN_CLICKED)
            g_run->clicked.push_back(int(wParam));
        return TRUE;
    }
    return FALSE;
}

// The result 1 is given only when the steps have run out, so this check also shows that none was
// left over. The locals that the steps refer to need to live only until this returns.
void RunDialog(Script& run) {
    g_run = &run;
    EXPECT_EQ(win16::DialogBoxFromTemplate(KeysTemplate(), 0, 0, RunProc, 0), 1);
}

std::vector<int> Checked(HWND dialog) {
    std::vector<int> checked;
    // These are the controls of the template that can hold a check mark. Ids come out in this
    // order, so expected lists must be written the same way.
    for (int id : {11, 13, 14})
        if (IsDlgButtonChecked(dialog, int16_t(id)))
            checked.push_back(id);
    return checked;
}

TEST(DialogMnemonic, KeysChooseTheControlsThatCarryThem) {
    struct Key {
        UINT message;
        // Unsigned, because the value is widened to WPARAM: a kana byte above 0x7F in a signed
        // char would turn into a different, sign-extended number.
        unsigned char c;
    };
    struct Case {
        const char* what;
        int focus;
        std::vector<Key> keys;
        int focusAfter;
        std::vector<int> clicked;
        std::vector<int> checked;
    };
    // Half-width kana are single bytes in CP932, so the first byte is the whole character; here it
    // is 0xD3.
    const unsigned char mo = static_cast<unsigned char>(SJ("ﾓ")[0]);
    // In the last case the first Alt+C goes from button 10 to check box 11, clicks it and leaves
    // the focus there. The second starts from 11, finds the C of the "Comment" label next and
    // moves on to edit 16. A label is not clicked, so 11 stays the only entry in both lists.
    const Case cases[] = {
        {"Alt+letter presses a push button; the focus stays",
         12,
         {{WM_SYSCHAR, 'r'}},
         12,
         {10},
         {}},
        {"a plain letter on a button checks the box", 10, {{WM_CHAR, 'C'}}, 11, {11}, {11}},
        {"a plain letter in an edit is the edit's", 12, {{WM_CHAR, 'c'}}, 12, {}, {}},
        {"a list box takes plain letters too", 17, {{WM_CHAR, 'r'}}, 17, {}, {}},
        {"a label's key focuses the control after it", 10, {{WM_SYSCHAR, 'n'}}, 12, {}, {}},
        {"the Latin letter between the marks", 10, {{WM_SYSCHAR, 'd'}}, 14, {14}, {14}},
        {"the kana after the second mark", 10, {{WM_SYSCHAR, mo}}, 13, {13}, {13}},
        {"a disabled button is passed over", 10, {{WM_SYSCHAR, 'x'}}, 10, {}, {}},
        {"a letter no control carries does nothing", 10, {{WM_SYSCHAR, 'q'}}, 10, {}, {}},
        {"the same letter again goes on to the next control with it",
         10,
         {{WM_SYSCHAR, 'c'}, {WM_SYSCHAR, 'c'}},
         16,
         {11},
         {11}},
    };
    for (const Case& c : cases) {
        Script run;
        int focusAfter = 0;
        std::vector<int> checked;
        // With lParam 1, wParam is the handle of the control to focus. Going through the dialog
        // instead of SetFocus lets it keep its default button in step with the focus.
        run.steps.push_back(
            [&c](HWND h) { SendMessage(h, WM_NEXTDLGCTL, GetDlgItem(h, int16_t(c.focus)), 1); });
        // Each key is a step of its own and asks for the focus when it runs, so a second key goes
        // to wherever the first has moved it.
        for (const Key& key : c.keys)
            run.steps.push_back(
                [key](HWND) { PostMessage(GetFocus(), key.message, WPARAM(key.c), 1); });
        // Focus and check marks are gone once the dialog has ended, so they are read in a last
        // step and compared afterwards.
        run.steps.push_back([&](HWND h) {
            focusAfter = GetDlgCtrlID(GetFocus());
            checked = Checked(h);
        });
        RunDialog(run);
        EXPECT_EQ(focusAfter, c.focusAfter) << c.what;
        EXPECT_EQ(run.clicked, c.clicked) << c.what;
        EXPECT_EQ(checked, c.checked) << c.what;
    }
}

// The lookup result is used without a test, so the id must belong to a control of the dialog.
QWidget* WidgetOf(HWND dialog, int id) {
    return Find(GetDlgItem(dialog, int16_t(id)))->control;
}

// A key as Qt delivers it to the focused widget: first the shortcut check, then the press.
bool TypeIntoQt(QWidget* widget, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, mods, text);
    // A new event starts out accepted. Clearing that first makes the value returned below mean
    // that a receiver claimed the key, which tells Qt to deliver it as a key press and not to use
    // it as a shortcut.
    shortcut.ignore();
    QApplication::sendEvent(widget, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
    return shortcut.isAccepted();
}

TEST(DialogMnemonic, KeysTypedIntoQtControlsReachTheDialogOnce) {
    Script run;
    std::vector<bool> overridden;
    std::vector<int> focus;
    std::string edited;
    run.steps.push_back([](HWND h) { SendMessage(h, WM_NEXTDLGCTL, GetDlgItem(h, 10), 1); });
    run.steps.push_back([&](HWND h) {
        overridden.push_back(TypeIntoQt(WidgetOf(h, 10), Qt::Key_M, Qt::AltModifier, "m"));
    });
    // Read one step later, so that messages posted because of the key have been handled by then.
    run.steps.push_back([&](HWND) { focus.push_back(GetDlgCtrlID(GetFocus())); });
    run.steps.push_back([](HWND h) { SendMessage(h, WM_NEXTDLGCTL, GetDlgItem(h, 12), 1); });
    // A plain letter is the edit's own; Alt with it is the dialog's.
    run.steps.push_back(
        [&](HWND h) { TypeIntoQt(WidgetOf(h, 12), Qt::Key_R, Qt::NoModifier, "r"); });
    run.steps.push_back([&](HWND h) {
        overridden.push_back(TypeIntoQt(WidgetOf(h, 12), Qt::Key_R, Qt::AltModifier, "r"));
    });
    // The focus is still 12, because Alt+R presses button 10 without moving it. The edit holds one
    // "r", from the plain key; the one typed with Alt must not show up as text.
    run.steps.push_back([&](HWND h) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        char text[16] = {};
        GetDlgItemText(h, 12, text, sizeof text);
        edited = text;
    });
    RunDialog(run);
    EXPECT_EQ(overridden, (std::vector<bool>{true, true})) << "no shortcut of Qt's acts on them";
    EXPECT_EQ(focus, (std::vector<int>{13, 12}));
    EXPECT_EQ(run.clicked, (std::vector<int>{13, 10})) << "each key chose its control once";
    EXPECT_EQ(edited, "r");
}

TEST(DialogMnemonic, ButtonsAndLabelsShowTheirKeyUnderlined) {
    Script run;
    QString radioText, pushText;
    bool shortcutFree = false, labelPlain = false, underlined = false;
    run.steps.push_back([&](HWND h) {
        auto* radio = static_cast<QAbstractButton*>(WidgetOf(h, 13));
        radioText = radio->text();
        pushText = static_cast<QAbstractButton*>(WidgetOf(h, 10))->text();
        // Qt sets a shortcut by itself when a button's text contains '&', so an empty one shows
        // that it was taken away again while the underlined text stayed.
        shortcutFree = radio->shortcut().isEmpty();
        // The same label with and without its mark differ only by the underline.
        HWND label = 0;
        // The labels have no id of their own, so this one is found by its title, which still holds
        // the '&' that the widget's text lacks.
        for (HWND c : Find(h)->children)
            if (Find(c)->title == "&Name:")
                label = c;
        // A failure here leaves only the lambda. The dialog still ends, and the two flags below
        // stay false and fail their checks after it.
        ASSERT_NE(label, 0);
        auto* widget = static_cast<QLabel*>(Find(label)->control);
        labelPlain = widget->text() == QStringLiteral("Name:");
        // The widget is drawn into an image once with the mark and once without. The letters are
        // the same both times, so a difference in pixels can come only from the underline.
        const QImage withMark = widget->grab().toImage();
        SetWindowText(label, "Name:");
        const QImage without = widget->grab().toImage();
        underlined = withMark != without;
        SetWindowText(label, "&Name:");
    });
    RunDialog(run);
    EXPECT_EQ(radioText, QString::fromUtf8("月(&M)")) << "the kana key is not shown";
    EXPECT_EQ(pushText, QStringLiteral("&Run"));
    EXPECT_TRUE(shortcutFree) << "Qt's own shortcut would press the button a second time";
    EXPECT_TRUE(labelPlain);
    EXPECT_TRUE(underlined);
}

} // namespace
