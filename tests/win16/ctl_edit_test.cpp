// Edit controls: limits in CP932 bytes on Japanese input, line breaks as CR LF, selections in
// bytes, EN_CHANGE, and WM_GETTEXT into a short buffer.
#include "ctl_support.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace ctltest;

namespace {

// Checks edit controls whose program side counts CP932 bytes with CR LF breaks, while the Qt
// widget beneath holds Unicode. A single-line edit is a QLineEdit and a multi-line one a
// QPlainTextEdit. Input arrives through Commit, as from an input method, or as key presses; the
// result is read back as window text and the parent's notifications are taken from the fixture's
// log.
class EditTest : public ControlTest {
  protected:
    // Text committed by the desktop's input method, as a user's typing arrives.
    static void Commit(QWidget* w, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers before it returns, so the event can live on the stack and the text
        // can be checked at once.
        QApplication::sendEvent(w, &event);
    }
};

TEST_F(EditTest, LimitsCountBytesAndNeverCutACharacter) {
    struct Case {
        DWORD style;
        int limit;
        const char* before; // UTF-8
        const char* typed;  // UTF-8
        const char* after;  // CP932 as WM_GETTEXT gives it
    };
    // With limit 5, "ab" and "日" make 4 bytes and "本" would make 6, so it is left out whole. A
    // line break counts as two bytes: "ab\r\ncd" just fits 6, and limit 5 loses the "d".
    const Case cases[] = {
        {0, 5, "", "日本語", SJ("日本")},
        {0, 5, "ab", "日本", SJ("ab日")},
        {0, 6, "ab", "日本", SJ("ab日本")},
        {0, 3, "", "ｱｲｳｴ", SJ("ｱｲｳ")}, // half-width katakana are one byte
        {0, 3, "abc", "x", "abc"},
        {ES_MULTILINE, 6, "", "ab\ncd", "ab\r\ncd"},
        {ES_MULTILINE, 5, "", "ab\ncd", "ab\r\nc"},
        {ES_MULTILINE, 201, "", "", ""},
    };
    int id = 150;
    for (const Case& c : cases) {
        const HWND edit = Make("EDIT", c.style | WS_BORDER, ++id, 10, 10, 200, 40);
        SetWindowText(edit, SJ(c.before));
        SendMessage(edit, EM_LIMITTEXT, WPARAM(c.limit), 0);
        // The caret has to stand behind the existing text, or the typed characters would land in
        // front of it.
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
        auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
        if (line)
            line->end(false);
        QWidget* target =
            line ? WidgetOf(edit) : static_cast<QPlainTextEdit*>(WidgetOf(edit))->viewport();
        Commit(line ? target : WidgetOf(edit), QString::fromUtf8(c.typed));
        EXPECT_EQ(Text(edit), c.after) << c.typed << " limit " << c.limit;
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, EnterMakesANewLineInAMultiLineEdit) {
    const HWND note = Make("EDIT", ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER, 150, 65, 50, 230, 30);
    SendMessage(note, EM_LIMITTEXT, 201, 0);
    auto* widget = static_cast<QPlainTextEdit*>(WidgetOf(note));
    Key(widget, Qt::Key_A, "a");
    Key(widget, Qt::Key_Return, "\r");
    Key(widget, Qt::Key_B, "b");
    EXPECT_EQ(Text(note), "a\r\nb");
    // The line break counts as CR and LF, so two letters give 4.
    EXPECT_EQ(SendMessage(note, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(SendMessage(note, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(Take(WM_COMMAND),
              (std::vector<Heard>{Command(150, EN_CHANGE), Command(150, EN_CHANGE),
                                  Command(150, EN_CHANGE)}));
    // Text set by the program keeps its line breaks.
    SetWindowText(note, "one\r\ntwo");
    EXPECT_EQ(Text(note), "one\r\ntwo");
}

TEST_F(EditTest, SelectionsAndTextsCountBytes) {
    const HWND edit = Make("EDIT", ES_AUTOHSCROLL | WS_BORDER, 113, 10, 10, 200, 20);
    SetWindowText(edit, SJ("日本語"));
    // Each character takes two bytes, so 2 to 4 marks exactly "本", which the "X" then replaces.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(2, 4));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(2, 4));
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
    EXPECT_EQ(Text(edit), SJ("日X語"));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // The end 0xFFFF reaches to the end of the text but is reported as the real offset, 5 bytes
    // for "日X語".
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 5));
    // A short buffer takes whole characters only.
    char buffer[4] = {};
    // Four bytes hold 3 of text and the NUL, just enough for "日X".
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, SJ("日X"));
    // One byte is left beside the NUL and "日" needs two, so nothing is copied and the buffer is
    // still terminated.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "");
    // The program's own text is not held to the user's limit.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    SetWindowText(edit, "123456");
    EXPECT_EQ(Text(edit), "123456");
    // The three changes are the two SetWindowText calls and EM_REPLACESEL. Moving the selection or
    // setting the limit notifies nobody.
    EXPECT_EQ(Take(WM_COMMAND),
              (std::vector<Heard>{Command(113, EN_CHANGE), Command(113, EN_CHANGE),
                                  Command(113, EN_CHANGE)}));
}

// A text longer than its one-line field shows its beginning, as the field drawn with the
// beginning alone does, whether it came with the window or later, read-only or not.
TEST_F(EditTest, ALongTextShowsItsBeginning) {
    const std::string whole = "BEGIN" + std::string(60, 'x') + "END";
    const struct {
        DWORD style;
        bool atCreation;
    } cases[] = {
        {ES_AUTOHSCROLL, false}, {ES_AUTOHSCROLL, true}, {ES_AUTOHSCROLL | ES_READONLY, false}};
    int id = 160;
    for (const auto& c : cases) {
        const HWND edit = Make("EDIT", c.style | WS_BORDER, ++id, 10, 10, 120, 20,
                               c.atCreation ? whole.c_str() : "");
        const HWND start = Make("EDIT", c.style | WS_BORDER, ++id, 10, 40, 120, 20, "BEGIN");
        if (!c.atCreation)
            SetWindowText(edit, whole.c_str());
        EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(0, 0)) << "caret at the start";
        const QImage shown = WidgetOf(edit)->grab().toImage();
        const QImage expected = WidgetOf(start)->grab().toImage();
        EXPECT_EQ(shown.copy(0, 0, 40, shown.height()), expected.copy(0, 0, 40, expected.height()))
            << "style " << c.style << (c.atCreation ? " at creation" : " set later");
        DestroyWindow(edit);
        DestroyWindow(start);
    }
}

TEST_F(EditTest, ReadOnlyEditKeepsItsText) {
    const HWND edit = Make("EDIT", ES_READONLY | WS_BORDER, 113, 10, 10, 200, 20, "fixed");
    // Both ways in are tried, the input method and then a key press, as a block on one need not
    // cover the other.
    Commit(WidgetOf(edit), "typed");
    Key(WidgetOf(edit), Qt::Key_X, "x");
    EXPECT_EQ(Text(edit), "fixed");
    EXPECT_TRUE(Take(WM_COMMAND).empty());
}

// A paste into one line loses its tabs, line breaks and escapes, then is cut to the limit on a
// character boundary; a multi-line edit keeps its line breaks.
TEST_F(EditTest, APasteIntoOneLineDropsControlCharacters) {
    struct Case {
        DWORD style;
        int limit;
        const char* pasted; // UTF-8
        const char* after;  // CP932 as WM_GETTEXT gives it
    };
    const Case cases[] = {
        {ES_AUTOHSCROLL, 100, "C:\\bin\tkor.exe\r\n", "[C:\\binkor.exe]"},
        {ES_AUTOHSCROLL, 100, "\x1b\x7f\t", "[]"},
        {ES_AUTOHSCROLL, 6, "\t日\n本語", SJ("[日本]")},
        {ES_MULTILINE, 100, "a\nb", "[a\r\nb]"},
    };
    int id = 170;
    for (const Case& c : cases) {
        const HWND edit = Make("EDIT", c.style | WS_BORDER, ++id, 10, 10, 200, 40, "[]");
        SendMessage(edit, EM_LIMITTEXT, WPARAM(c.limit), 0);
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 1));
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        if (auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit)))
            line->paste();
        else
            static_cast<QPlainTextEdit*>(WidgetOf(edit))->paste();
        EXPECT_EQ(Text(edit), c.after) << c.pasted;
        DestroyWindow(edit);
    }
}

// The text as typed tells what WM_GETTEXT turned into '?'.
TEST_F(EditTest, TheFirstCharacterCodePage932CannotHoldIsFound) {
    struct Case {
        const char* typed; // UTF-8
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x98\x95", "\xC3\xA9"},
        {"日本語 ｱ?", std::nullopt},
        {"x\xE2\x98\x95", "\xE2\x98\x95"},
        {"", std::nullopt},
    };
    for (const DWORD style : {DWORD(ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
        const HWND edit = Make("EDIT", style | WS_BORDER, 190, 10, 10, 200, 40);
        for (const Case& c : cases) {
            if (auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit)))
                line->setText(QString::fromUtf8(c.typed));
            else
                static_cast<QPlainTextEdit*>(WidgetOf(edit))
                    ->setPlainText(QString::fromUtf8(c.typed));
            EXPECT_EQ(win16::UnmappableChar(edit), c.found) << c.typed;
        }
        DestroyWindow(edit);
    }
    EXPECT_EQ(win16::UnmappableChar(parent_), std::nullopt);
}

} // namespace
