// Message boxes: the log that replaces them in tests, and the real modal box under offscreen:
// its buttons and keys, its layout, its icon, and what it disables while it runs.
#include "msgbox_log.h"
#include "menu_support.h"
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/surface.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// With KORVAN_MSGBOX_LOG set, MessageBox opens no window and returns the default button's id.
// RunBox and the timer test unset the variable for the whole process and do not put it back, so
// within one process this test has to run before them.
TEST(MessageBoxLog, AppendsOneLinePerBoxAndAnswersWithTheDefaultButton) {
    ASSERT_NE(std::getenv("KORVAN_MSGBOX_LOG"), nullptr);
    struct Case {
        const char* caption; // UTF-8; null for none
        const char* text;
        UINT type;
        int16_t result;
        const char* line;
    };
    // In the log a tab parts caption and text, and a line break inside the text, "\r\n" or "\n",
    // becomes a backslash and an n, so each box stays on one line. A null caption is logged as
    // エラー. MB_DEFBUTTON3 with only two buttons falls back to the first one, IDOK, while with three
    // it gives IDIGNORE.
    const Case cases[] = {
        {"Korvan", "CTL3D.DLL のロードに失敗しました。", MB_OK | MB_ICONINFORMATION, IDOK,
         "Korvan\tCTL3D.DLL のロードに失敗しました。\n"},
        {"Korvan", "CGlobal::Add GlobalAlloc ERROR", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL,
         IDOK, "Korvan\tCGlobal::Add GlobalAlloc ERROR\n"},
        {"情報", "[DEBUG] hOption 1a2c", MB_OK | MB_ICONINFORMATION, IDOK,
         "情報\t[DEBUG] hOption 1a2c\n"},
        {"Korvan", "C:\\EDIT.EXE の起動に失敗しました  CODE=2\n", MB_OK, IDOK,
         "Korvan\tC:\\EDIT.EXE の起動に失敗しました  CODE=2\\n\n"},
        {"Korvan", "一行目\r\n二行目", MB_YESNO | MB_ICONQUESTION, IDYES,
         "Korvan\t一行目\\n二行目\n"},
        {"Korvan", "消しますか", MB_YESNO | MB_DEFBUTTON2, IDNO, "Korvan\t消しますか\n"},
        {"Korvan", "x", MB_OKCANCEL | MB_DEFBUTTON3, IDOK, "Korvan\tx\n"},
        {"Korvan", "x", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE, "Korvan\tx\n"},
        {nullptr, "失敗", MB_OK | MB_ICONSTOP, IDOK, "エラー\t失敗\n"},
    };
    // Grows by one line with each case and is compared with the whole log, so a box that
    // overwrites earlier lines or writes twice fails as well.
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = win16::Utf8ToCp932(c.text);
        const std::string caption = c.caption ? win16::Utf8ToCp932(c.caption) : "";
        EXPECT_EQ(MessageBox(0, text.c_str(), c.caption ? caption.c_str() : nullptr, c.type),
                  c.result);
        expected += c.line;
        EXPECT_EQ(testsupport::MessageBoxText(), expected);
    }
}

// ---- the real box ----

HWND g_box = 0;

// Shows a box and runs during(box) once its modal loop runs; during must end the box.
int16_t RunBox(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type,
               std::function<void(HWND box)> during) {
    // Without this variable MessageBox runs the real modal box instead of writing to the log.
    unsetenv("KORVAN_MSGBOX_LOG");
    g_box = 0;
    win16::SetDialogHook([](HWND dialog) { g_box = dialog; });
    // MessageBox does not return until the box ends, so the callback has to be queued before the
    // call. It reads g_box when it runs, not now: at this point the handle is still 0, and the
    // dialog hook fills it in.
    menutest::WhenModal([during] { during(g_box); });
    const std::string text = win16::Utf8ToCp932(textUtf8);
    const std::string caption = win16::Utf8ToCp932(captionUtf8);
    const int16_t result = MessageBox(owner, text.c_str(), caption.c_str(), type);
    win16::SetDialogHook(nullptr);
    EXPECT_FALSE(IsWindow(g_box)) << "the box outlives its answer";
    return result;
}

// Window text is held in code page 932; turning it into UTF-8 lets the tests compare it with their
// literals. The buffer takes 1023 bytes and the null, and longer text would be cut.
std::string TextOf(HWND h) {
    char buffer[1024] = {};
    GetWindowText(h, buffer, sizeof buffer);
    return win16::Cp932ToUtf8(buffer);
}

// GetWindowRect answers in screen coordinates, so both corners are mapped into the box's client
// area. With the client area starting at x = 100, a child whose left edge is at 140 on the screen
// gets left = 40.
RECT ClientRectIn(HWND box, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(box, &a);
    ScreenToClient(box, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// The label with the message text carries the id 0xFFFF, which is -1 as an int16_t.
HWND TextOfBox(HWND box) {
    return GetDlgItem(box, int16_t(0xFFFF));
}

enum class Act { Enter, Escape, Close };

// Everything is posted, not sent, so it waits until the callback has returned and the modal loop
// fetches it. Keys go to the window with the focus, as typed ones would, while the close item is a
// command to the box itself.
void Do(HWND box, Act act) {
    switch (act) {
    case Act::Enter:
        PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        break;
    case Act::Escape:
        PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        break;
    case Act::Close:
        PostMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

TEST(MessageBox, ButtonsOfEachKindAnswerEnterEscapeAndTheCloseItem) {
    struct Button {
        int16_t id;
        const char* label;
    };
    struct Case {
        UINT type;
        std::vector<Button> buttons; // left to right
        int16_t byDefault;
        int16_t escape; // 0: Escape does nothing
        // The close item answers Cancel where there is such a button and otherwise the default
        // button: IDNO for MB_YESNO with MB_DEFBUTTON2.
        int16_t close;
    };
    const Button ok{IDOK, "OK"}, cancel{IDCANCEL, "ｷｬﾝｾﾙ"}, yes{IDYES, "はい(&Y)"},
        no{IDNO, "いいえ(&N)"}, retry{IDRETRY, "再試行(&R)"}, abort{IDABORT, "中止(&A)"},
        ignore{IDIGNORE, "無視(&I)"};
    // MB_OK with MB_DEFBUTTON2 names a button that is not there, so OK stays the default.
    const Case cases[] = {
        {MB_OK | MB_ICONASTERISK, {ok}, IDOK, IDOK, IDOK},
        {MB_OK | MB_DEFBUTTON2, {ok}, IDOK, IDOK, IDOK},
        {MB_OKCANCEL, {ok, cancel}, IDOK, IDCANCEL, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {ok, cancel}, IDCANCEL, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {yes, no}, IDYES, 0, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {yes, no}, IDNO, 0, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {yes, no, cancel}, IDCANCEL, IDCANCEL, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONHAND, {retry, cancel}, IDRETRY, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {abort, retry, ignore}, IDRETRY, 0, IDRETRY},
    };
    for (const Case& c : cases) {
        for (Act act : {Act::Enter, Act::Escape, Act::Close}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " act " << int(act));
            const int16_t result = RunBox(0, "よろしいですか", "確認", c.type, [&](HWND box) {
                ASSERT_TRUE(IsWindow(box));
                EXPECT_EQ(TextOf(box), "確認");
                EXPECT_TRUE(IsWindowVisible(box));
                // Starting at -1 lets the first button begin at 0. After that each button must
                // start to the right of the previous one's right edge, which checks the order and
                // that none overlap.
                int left = -1;
                for (const Button& b : c.buttons) {
                    const HWND button = GetDlgItem(box, b.id);
                    ASSERT_TRUE(button) << b.label;
                    EXPECT_EQ(TextOf(button), b.label);
                    const RECT r = ClientRectIn(box, button);
                    EXPECT_GT(r.left, left) << b.label;
                    left = r.right;
                    const bool isDefault = b.id == c.byDefault;
                    // The low four bits of the style hold the kind of button; exactly the default
                    // button may be BS_DEFPUSHBUTTON.
                    EXPECT_EQ((GetWindowLong(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON,
                              isDefault)
                        << b.label;
                }
                EXPECT_EQ(GetFocus(), GetDlgItem(box, c.byDefault));
                // Posted ahead of the click below, so the act is handled first and decides the
                // answer whenever it ends the box.
                Do(box, act);
                // Where Escape does nothing, the box is still there for the first button.
                PostMessage(GetDlgItem(box, c.buttons.front().id), BM_CLICK, 0, 0);
            });
            // For MB_YESNO with MB_DEFBUTTON2, Enter and Close both give IDNO. Escape has 0 in the
            // table, so the box stays open and the click on the first button gives IDYES, which
            // tells an ignored Escape from one that took the default.
            const int16_t expected = act == Act::Enter   ? c.byDefault
                                     : act == Act::Close ? c.close
                                     : c.escape          ? c.escape
                                                         : c.buttons.front().id;
            EXPECT_EQ(result, expected);
        }
    }
}

// A letter key on the focused button presses the button whose label marks that letter.
TEST(MessageBox, ALetterPressesTheButtonItMarks) {
    struct Case {
        UINT type;
        Qt::Key key;
        const char* text;
        int16_t result;
    };
    // In the first four cases the focus is on another button than the letter's, and the expected
    // answer differs from what the close item would give. MB_YESNO with "n" must give IDNO, while
    // closing would give IDYES, so a key that does nothing is noticed.
    const Case cases[] = {
        {MB_YESNO, Qt::Key_N, "n", IDNO},
        {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Y, "Y", IDYES},
        {MB_ABORTRETRYIGNORE, Qt::Key_I, "i", IDIGNORE},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, Qt::Key_R, "r", IDRETRY},
        {MB_OKCANCEL, Qt::Key_X, "x", IDCANCEL}, // no button marks it: the close item ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int16_t result = RunBox(0, "文字キー", "Korvan", c.type, [&](HWND box) {
            // The key event needs the Qt widget behind the focused window. It is found by
            // comparing labels, with the & still in both, among the visible buttons of all
            // top-level widgets.
            QWidget* focus = nullptr;
            const std::string label = TextOf(GetFocus());
            for (QWidget* top : QApplication::topLevelWidgets())
                for (auto* b : top->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->text().toStdString() == label)
                        focus = b;
            ASSERT_TRUE(focus) << label;
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
            // sendEvent delivers the key at once, before the posted close command can be fetched,
            // so a button that takes the letter answers first.
            QApplication::sendEvent(focus, &press);
            PostMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0); // ends the box when no button took it
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(MessageBox, TheBoxIsSizedToItsTextAndCentredOnItsOwnerOrTheScreen) {
    struct Case {
        const char* text;
        UINT type;
        bool owned;
        // A range where the wrapping depends on the font and screen, and equal numbers where the
        // breaks are fixed. The text with four lines counts its empty third line, but its final
        // line break adds no fifth.
        int minLines, maxLines;
    };
    const Case cases[] = {
        {"x", MB_OK, false, 1, 1},
        {"CTL3D.DLL のロードに失敗しました。", MB_OK | MB_ICONINFORMATION, true, 1, 1},
        {"一行目\r\n二行目\n\n四行目\n", MB_YESNOCANCEL | MB_ICONQUESTION, true, 4, 4},
        {"ジョブファイルの書き込みに失敗しました。ディスクの空き容量とファイルの属性を確かめ"
         "てから、もう一度保存してください。保存しないまま終わると、今日の変更はすべて失われ"
         "ます。それでも終わりますか。",
         MB_YESNO | MB_ICONEXCLAMATION, true, 2, 6},
        {"C:\\KORVAN\\DATA\\AVERYLONGDIRECTORYNAMEWITHOUTANYBLANKSINSIDEITATALLANDMORE"
         "ANDMOREANDMORELETTERSUNTILITCANNOTFITONALINEOFTHESCREEN\\KOR2JOB.DAT",
         MB_OK | MB_ICONHAND, false, 2, 4},
    };
    const HWND owner = menutest::MakeWindow();
    ASSERT_TRUE(owner);
    SetWindowPos(owner, 0, 40, 60, 420, 300, SWP_NOZORDER);
    // The lines are measured with this font, so the width and height checks below hold only while
    // the box draws its label in the same one.
    const QFontMetrics metrics(win16::FontOf(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunBox(c.owned ? owner : 0, c.text, "Korvan", c.type, [&](HWND box) {
            ASSERT_TRUE(IsWindow(box));
            RECT window, client,
                screen{0, 0, int16_t(GetSystemMetrics(SM_CXSCREEN)),
                       int16_t(GetSystemMetrics(SM_CYSCREEN))};
            GetWindowRect(box, &window);
            GetClientRect(box, &client);
            EXPECT_GE(window.left, screen.left);
            EXPECT_GE(window.top, screen.top);
            EXPECT_LE(window.right, screen.right);
            EXPECT_LE(window.bottom, screen.bottom);
            RECT around = screen;
            if (c.owned)
                GetWindowRect(owner, &around);
            // Centred, unless that would put a part off the screen.
            const int cx = window.right - window.left, cy = window.bottom - window.top;
            // The owner spans 40 to 460, so a box 200 wide is expected at (40 + 460 - 200) / 2 =
            // 150. The tolerance of 1 covers rounding of odd sizes. std::clamp needs its upper
            // bound to be at least 0, which holds when the box fits the screen as checked above.
            EXPECT_NEAR(window.left,
                        std::clamp((around.left + around.right - cx) / 2, 0, screen.right - cx), 1);
            EXPECT_NEAR(window.top,
                        std::clamp((around.top + around.bottom - cy) / 2, 0, screen.bottom - cy),
                        1);

            // Every line fits its label, and no character is lost on the way.
            const HWND label = TextOfBox(box);
            ASSERT_TRUE(label);
            const RECT t = ClientRectIn(box, label);
            const QString shown = QString::fromStdString(TextOf(label));
            const QStringList lines = shown.split(QChar('\n'));
            EXPECT_GE(lines.size(), c.minLines) << shown.toStdString();
            EXPECT_LE(lines.size(), c.maxLines) << shown.toStdString();
            for (const QString& line : lines)
                EXPECT_LE(metrics.horizontalAdvance(line), t.right - t.left) << line.toStdString();
            EXPECT_GE(t.bottom - t.top, lines.size() * metrics.height());
            // Wrapping may add breaks or replace a blank by one, so breaks and blanks are dropped
            // from both texts before comparing. What is left must match character by character,
            // also for the long path that has to be broken without a blank.
            QString all = QString::fromUtf8(c.text);
            all.remove(QChar('\r')).remove(QChar('\n')).remove(QChar(' '));
            EXPECT_EQ(QString(shown).remove(QChar('\n')).remove(QChar(' ')), all);

            // The icon's place lies left of the text; the buttons in a row under it, inside.
            if (c.type & MB_ICONMASK) {
                EXPECT_GE(t.left, GetSystemMetrics(SM_CXICON));
            }
            EXPECT_GE(t.left, 0);
            EXPECT_LE(t.right, client.right);
            std::vector<std::pair<RECT, HWND>> row;
            // The button ids run without a gap from IDOK (1) to IDNO (7), so this finds the
            // buttons of each kind of box; ids the box does not have give 0 and are skipped.
            for (int id = IDOK; id <= IDNO; ++id)
                if (const HWND button = GetDlgItem(box, int16_t(id)))
                    row.push_back({ClientRectIn(box, button), button});
            // Ids do not follow the order on the screen: with MB_YESNOCANCEL, Cancel (2) is found
            // before Yes (6) and No (7) but stands to their right. The checks on neighbours below
            // need the row sorted by left edge.
            std::sort(row.begin(), row.end(),
                      [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
            // A width of -1 means that no button has been seen yet; from the second one on, each
            // must be as wide as the one before.
            int left = 0, width = -1;
            for (const auto& [b, button] : row) {
                const int id = GetDlgCtrlID(button);
                EXPECT_GE(b.left, left) << id;
                EXPECT_GE(b.top, t.bottom) << id;
                EXPECT_LE(b.right, client.right) << id;
                EXPECT_LE(b.bottom, client.bottom) << id;
                EXPECT_GE(b.right - b.left,
                          metrics.horizontalAdvance(QString::fromStdString(TextOf(button))));
                if (width >= 0) {
                    EXPECT_EQ(b.right - b.left, width) << id;
                }
                width = b.right - b.left;
                left = b.right;
            }
            PostMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
    }
    DestroyWindow(owner);
}

// The picture of the flags is painted left of the text; a box without one has none.
TEST(MessageBox, PaintsTheIconOfItsFlags) {
    // MB_OK is 0, so the flag alone decides the picture. The last entry, 0, is the box without
    // one.
    const UINT types[] = {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK, 0};
    for (UINT type : types) {
        SCOPED_TRACE(type);
        RunBox(0, "アイコン", "Korvan", MB_OK | type, [&](HWND box) {
            // Paints now, because GetPixel below reads what has already been drawn and the
            // callback does not return to the message loop first.
            UpdateWindow(box);
            const RECT t = ClientRectIn(box, TextOfBox(box));
            const RECT b = ClientRectIn(box, GetDlgItem(box, IDOK));
            const HDC dc = GetDC(box);
            // The pixel in the corner margin gives the background colour. Whatever differs from it
            // left of the text and above the button is counted as part of the picture.
            const COLORREF grey = GetPixel(dc, 1, 1);
            int marked = 0;
            for (int y = 0; y < b.top; ++y)
                for (int x = 0; x < t.left; ++x)
                    marked += GetPixel(dc, int16_t(x), int16_t(y)) != grey;
            ReleaseDC(box, dc);
            if (type)
                EXPECT_GT(marked, 100);
            else
                EXPECT_EQ(marked, 0);
            PostMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
    }
}

// While a box runs its owner (a child's top-level window) takes no input; a system-modal box
// stays above everything and takes input from all of the program's windows.
TEST(MessageBox, DisablesItsOwnerAndWithSystemModalEveryWindow) {
    struct Case {
        const char* what;
        // The box is then given the child as its owner, but it must still disable the top-level
        // window above it and have that one as GW_OWNER.
        bool ownedByChild;
        UINT type;
        bool otherDisabled;
    };
    const Case cases[] = {
        {"application modal", false, MB_OK, false},
        {"owned by a child", true, MB_OKCANCEL, false},
        {"system modal", false, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, true},
        {"task modal", false, MB_OK | MB_TASKMODAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND owner = menutest::MakeWindow();
        const HWND other = menutest::MakeWindow();
        const HWND child =
            CreateWindow("BUTTON", "child", WS_CHILD | WS_VISIBLE, 4, 4, 40, 20, owner, 0, 0, 0);
        ASSERT_TRUE(owner && other && child);
        RunBox(c.ownedByChild ? child : owner, "動作中", "Korvan", c.type, [&](HWND box) {
            EXPECT_FALSE(IsWindowEnabled(owner));
            // The child keeps its own enabled state. It gets no input only because the window it
            // lies in is disabled.
            EXPECT_TRUE(IsWindowEnabled(child));
            EXPECT_EQ(IsWindowEnabled(other) == 0, c.otherDisabled);
            // Task modal disables the other window too but does not put the box on top; only
            // MB_SYSTEMMODAL may set WS_EX_TOPMOST.
            EXPECT_EQ((GetWindowLong(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0,
                      (c.type & MB_SYSTEMMODAL) != 0);
            EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
            PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        });
        // Both windows must be usable again once the box has answered, also the one that was
        // disabled only by the system modal or task modal kind.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        DestroyWindow(other);
        DestroyWindow(owner);
    }
}

int g_ticks = 0;
int16_t g_answer = 0;

// Counts WM_TIMER messages only, as the && leaves g_ticks alone for others. Comparing with == 3
// makes the click happen once, however many ticks follow.
LRESULT CALLBACK TickProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && ++g_ticks == 3) {
        // The third tick presses the box's button, as a user would.
        if (g_box)
            SendMessage(GetDlgItem(g_box, IDNO), BM_CLICK, 0, 0);
    }
    return DefWindowProc(h, message, wParam, lParam);
}

// Nothing is queued to end this box, so RunBox is not used: the box ends only when its modal loop
// passes timer messages on to the owner's procedure. Should ticks stop while the box is open,
// MessageBox would not return.
TEST(MessageBox, ATimerKeepsFiringInsideAModalBox) {
    unsetenv("KORVAN_MSGBOX_LOG");
    WNDCLASS wc{};
    wc.lpfnWndProc = TickProc;
    wc.lpszClassName = "TickWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND window = CreateWindow("TickWindow", "ticks", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                     0, 0, 100, 60, 0, 0, 0, nullptr);
    ASSERT_TRUE(window);
    // Without a timer procedure the ticks arrive as WM_TIMER in TickProc. At 20 ms each, the third
    // comes after about 60 ms.
    ASSERT_TRUE(SetTimer(window, 2, 20, nullptr));
    win16::SetDialogHook([](HWND dialog) { g_box = dialog; });
    g_answer = MessageBox(window, SJ("タイマーは動いていますか"), SJ("Korvan"),
                          MB_YESNO | MB_ICONQUESTION);
    win16::SetDialogHook(nullptr);
    EXPECT_GE(g_ticks, 3);
    // The default button is Yes, so IDNO shows that the click from the third tick gave the answer.
    EXPECT_EQ(g_answer, IDNO);
    KillTimer(window, 2);
    DestroyWindow(window);
}

} // namespace
