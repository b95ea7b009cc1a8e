// Tests of win16/user/dlg_dialog.cpp and dlg_items.cpp: modal and modeless template dialogs
// driven through their messages, as a user's actions arrive.
#include "win16/codepage.h"
#include "win16/dialogs.h"
#include "win16/gdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What the dialog procedure saw, and what a test does inside the running dialog.
struct DialogRun {
    // The wParam of each WM_COMMAND, in order of arrival.
    std::vector<WORD> commands;
    LPARAM initParam = 0;
    // The id of the control that WM_INITDIALOG names as the one to get the focus.
    int initFocusId = 0;
    int timerTicks = 0;
    std::function<void(HWND)> onInit;
    // When set, it replaces the default handling, in which OK and Cancel end the dialog, and its
    // result becomes the procedure's answer.
    std::function<BOOL(HWND, WORD)> onCommand;
    // When set, it runs for a single tick. Without it ticks are counted, and the third ends the
    // dialog with 42.
    std::function<void(HWND)> onTimer;
};
// A dialog procedure has no argument for a test's own data, so the current run is reached through
// this pointer. It must point to a living DialogRun before a dialog is created, because
// WM_INITDIALOG already uses it.
DialogRun* g_run = nullptr;

BOOL CALLBACK RecordingProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_run->initParam = lParam;
        g_run->initFocusId = GetDlgCtrlID(HWND(wParam));
        if (g_run->onInit)
            g_run->onInit(h);
        // TRUE asks the dialog manager to set the focus itself, to the control in wParam.
        return TRUE;
    case WM_TIMER:
        if (g_run->onTimer) {
            // The timer stops before the callback runs: the callback may open another dialog,
            // whose message loop would otherwise deliver further ticks and enter it again.
            KillTimer(h, wParam);
            g_run->onTimer(h);
        } else if (++g_run->timerTicks == 3) {
            KillTimer(h, wParam);
            EndDialog(h, 42);
        }
        return TRUE;
    case WM_COMMAND:
        // Recorded before anything can end the dialog, so the command that closes it is in the
        // list too.
        g_run->commands.push_back(wParam);
        if (g_run->onCommand)
            return g_run->onCommand(h, wParam);
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(h, int16_t(wParam));
        return TRUE;
    }
    return FALSE;
}

// A template that can't be loaded is reported as a failure, and the caller goes on with an empty
// one instead of reading through an empty result.
win16::DialogTemplate Template(const char* module, int id) {
    auto t = win16::LoadModuleDialogTemplate(module, id);
    EXPECT_TRUE(t) << module << " " << id;
    return t ? *t : win16::DialogTemplate{};
}

// The call returns only after the dialog has ended, so run can be a local of the test. g_run still
// points to it afterwards, which is why each test sets it anew.
int16_t RunModal(const char* module, int id, DialogRun& run, LPARAM param = 0) {
    g_run = &run;
    return win16::DialogBoxFromTemplate(Template(module, id), 0, 0, RecordingProc, param);
}

// The key is posted, not sent, so that it passes through the dialog's message loop, where Tab,
// Enter and Escape get their meaning. If no window has the focus, the dialog itself receives it.
void Key(HWND dialog, UINT vk) {
    const HWND focus = GetFocus();
    PostMessage(focus ? focus : dialog, WM_KEYDOWN, vk, 1);
}

// The dialog can end only through its third tick, so a result of 42 shows that the modal loop
// delivers timer messages.
TEST(Dialog, ModalDialogKeepsTimersFiringAndEndsWithItsResult) {
    DialogRun run;
    run.onInit = [](HWND h) { SetTimer(h, 5, 10, nullptr); };
    EXPECT_EQ(RunModal("kormain", 107, run, 0x1234), 42);
    EXPECT_EQ(run.timerTicks, 3);
    EXPECT_EQ(run.initParam, 0x1234);
    EXPECT_EQ(run.initFocusId, IDOK); // the first tab stop
}

// Keys typed one after the other: each goes to the control that has the focus by then.
std::vector<UINT> g_keys;
// Index of the next key to type. Type sets it back to 0, since both globals outlast a dialog.
size_t g_nextKey = 0;
constexpr UINT kTypeNext = WM_USER + 50;

// Each kTypeNext posts one key and then the next kTypeNext behind it. The key is handled first, so
// GetFocus sees the move a Tab has made. Posting all the keys at once would address every one of
// them to the control focused at the start.
BOOL CALLBACK TypingProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTypeNext) {
        if (g_nextKey < g_keys.size()) {
            Key(h, g_keys[g_nextKey++]);
            PostMessage(h, kTypeNext, 0, 0);
        }
        return TRUE;
    }
    if (message == WM_INITDIALOG)
        PostMessage(h, kTypeNext, 0, 0);
    return RecordingProc(h, message, wParam, lParam);
}

int16_t Type(const char* module, int id, DialogRun& run, std::vector<UINT> keys) {
    g_keys = std::move(keys);
    g_nextKey = 0;
    g_run = &run;
    return win16::DialogBoxFromTemplate(Template(module, id), 0, 0, TypingProc, 0);
}

TEST(Dialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // In the third case six Tabs reach button 148. Enter records 148, which RecordingProc doesn't
    // treat as an end, so Escape still finds the dialog open and adds IDCANCEL.
    const struct {
        std::vector<UINT> keys;
        int16_t result;
        std::vector<WORD> commands;
    } cases[] = {
        {{VK_RETURN}, IDOK, {IDOK}},
        {{VK_ESCAPE}, IDCANCEL, {IDCANCEL}},
        // On another push button Enter presses that one; the dialog stays.
        {{VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN, VK_ESCAPE},
         IDCANCEL,
         {148, IDCANCEL}},
        // On a check box Enter presses the default button.
        {{VK_TAB, VK_TAB, VK_RETURN}, IDOK, {IDOK}},
    };
    for (const auto& c : cases) {
        DialogRun run;
        EXPECT_EQ(Type("kormain", 107, run, c.keys), c.result);
        EXPECT_EQ(run.commands, c.commands);
    }
}

TEST(Dialog, ADisabledDefaultButtonIsNotPressedByEnter) {
    DialogRun run;
    // The keys go directly to control 146 and wait in the queue until the modal loop runs. If
    // Enter pressed the disabled button, IDOK would be recorded and returned; Escape behind it
    // gives the run its end.
    run.onInit = [](HWND h) {
        EnableWindow(GetDlgItem(h, IDOK), FALSE);
        SetFocus(GetDlgItem(h, 146));
        PostMessage(GetDlgItem(h, 146), WM_KEYDOWN, VK_RETURN, 1);
        PostMessage(GetDlgItem(h, 146), WM_KEYDOWN, VK_ESCAPE, 1);
    };
    EXPECT_EQ(RunModal("kormain", 107, run), IDCANCEL);
    EXPECT_EQ(run.commands, std::vector<WORD>{IDCANCEL});
}

TEST(Dialog, ControlsSitWhereTheFontsMetricsPutThem) {
    DialogRun run;
    run.onInit = [](HWND h) {
        const HFONT font = HFONT(SendMessage(h, WM_GETFONT, 0, 0));
        ASSERT_NE(font, 0);
        // The base units are the font's own: average letter width and character height.
        const HDC dc = GetDC(h);
        // The font must be selected for the text to be measured in it. The old object is put back
        // before the context is released.
        const HGDIOBJ old = SelectObject(dc, font);
        const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE extent{};
        GetTextExtentPoint(dc, letters, 52, &extent);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        // Mapping multiplies by the base units and divides by 4 across and 8 down, so a rectangle
        // of 4 by 8 units yields the base units themselves.
        RECT base{0, 0, 4, 8};
        MapDialogRect(h, &base);
        // The extent covers 52 letters, so dividing by 26 gives twice the average width, and (n +
        // 1) / 2 halves it with rounding. An extent of 390 gives 15, and then 8 for an average of
        // 7.5.
        EXPECT_EQ(base.right, (extent.cx / 26 + 1) / 2);
        EXPECT_EQ(base.bottom, tm.tmHeight);
        // Button 148 at 9,100 140x15 units, in the dialog's client area.
        RECT units{9, 100, 149, 115};
        MapDialogRect(h, &units);
        RECT r;
        GetWindowRect(GetDlgItem(h, 148), &r);
        // GetWindowRect answers in screen coordinates, so the client area's origin is subtracted
        // before comparing with the mapped units.
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ((std::vector<int>{r.left - origin.x, r.top - origin.y, r.right - origin.x,
                                    r.bottom - origin.y}),
                  (std::vector<int>{units.left, units.top, units.right, units.bottom}));
        // The client area is the template's size.
        RECT client;
        GetClientRect(h, &client);
        RECT size{0, 0, 205, 148};
        MapDialogRect(h, &size);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        // Every control got the dialog's font.
        for (int16_t id : {1, 2, 146, 148, 153})
            EXPECT_EQ(SendDlgItemMessage(h, id, WM_GETFONT, 0, 0), font) << id;
        EndDialog(h, 7);
    };
    EXPECT_EQ(RunModal("kormain", 107, run), 7);
}

TEST(Dialog, ItemsAreReadAndWrittenById) {
    DialogRun run;
    run.onInit = [](HWND h) {
        SetDlgItemText(h, 156, SJ("メッセージ"));
        char text[64];
        // Five characters of two bytes each; the closing NUL isn't counted.
        EXPECT_EQ(GetDlgItemText(h, 156, text, sizeof text), 10);
        EXPECT_STREQ(text, SJ("メッセージ"));
        // A short buffer never ends inside a two-byte character.
        EXPECT_EQ(GetDlgItemText(h, 156, text, 4), 2);
        // The limits are those of 16 bits: 65535 passes unsigned and 70000 doesn't, and 40000
        // fails as signed because it is above 32767. A leading space is accepted, but letters
        // after the digits or an empty text fail with the value 0.
        const struct {
            const char* text;
            BOOL isSigned;
            UINT value;
            BOOL translated;
        } numbers[] = {
            {" 5", FALSE, 5, TRUE},     {"300", FALSE, 300, TRUE}, {"-12", TRUE, UINT(-12), TRUE},
            {"-12", FALSE, 0, FALSE},   {"12ab", FALSE, 0, FALSE}, {"", FALSE, 0, FALSE},
            {"70000", FALSE, 0, FALSE}, {"40000", TRUE, 0, FALSE}, {"65535", FALSE, 65535, TRUE},
        };
        for (const auto& n : numbers) {
            SetDlgItemText(h, 156, n.text);
            // 2 is neither TRUE nor FALSE, so a call that left the flag unwritten would fail the
            // comparison.
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(h, 156, &translated, n.isSigned), n.value) << n.text;
            EXPECT_EQ(translated, n.translated) << n.text;
        }
        SetDlgItemInt(h, 156, UINT(-7), TRUE);
        GetDlgItemText(h, 156, text, sizeof text);
        EXPECT_STREQ(text, "-7");
        EXPECT_EQ(GetDlgItem(h, 999), 0);
        EXPECT_EQ(GetDlgItemText(h, 999, text, sizeof text), 0);
        EndDialog(h, 1);
    };
    EXPECT_EQ(RunModal("kormain", 108, run), 1);
}

TEST(Dialog, CheckBoxesAndRadioButtonsById) {
    DialogRun boxes;
    boxes.onInit = [](HWND h) {
        CheckDlgButton(h, 146, BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(h, 146), UINT(BST_CHECKED));
        // Box 165 was never touched; checking 146 must not spill over to it.
        EXPECT_EQ(IsDlgButtonChecked(h, 165), UINT(BST_UNCHECKED));
        CheckDlgButton(h, 146, BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(h, 146), UINT(BST_UNCHECKED));
        EndDialog(h, 1);
    };
    EXPECT_EQ(RunModal("kormain", 107, boxes), 1);
    DialogRun radios;
    radios.onInit = [](HWND h) {
        // The first two ids are the range and the third is the button to check; the rest of the
        // range is cleared. Doing it both ways shows that each button can lose its mark.
        CheckRadioButton(h, 104, 105, 105);
        EXPECT_EQ(IsDlgButtonChecked(h, 104), UINT(BST_UNCHECKED));
        EXPECT_EQ(IsDlgButtonChecked(h, 105), UINT(BST_CHECKED));
        CheckRadioButton(h, 104, 105, 104);
        EXPECT_EQ(IsDlgButtonChecked(h, 104), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(h, 105), UINT(BST_UNCHECKED));
        EndDialog(h, 1);
    };
    EXPECT_EQ(RunModal("kormain", 110, radios), 1);
}

TEST(Dialog, ModelessDialogLivesBesideTheProgramsLoop) {
    DialogRun run;
    g_run = &run;
    // Unlike the modal call this returns with the dialog open, so run has to stay alive until
    // DestroyWindow below.
    const HWND h = win16::CreateDialogFromTemplate(Template("korva2", 103), 0, 0, RecordingProc, 9);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(run.initParam, 9);
    // The program's own loop gives the dialog its keys; a late timer only stops a broken run.
    SetTimer(h, 99, 5000, nullptr);
    // Runs until the command is recorded, the queue quits or timer 99 arrives, which is taken from
    // the queue but not dispatched. A command already in the list ends it at once, without waiting
    // for a message.
    auto pump = [&](WORD until) {
        MSG msg;
        while (std::find(run.commands.begin(), run.commands.end(), until) == run.commands.end() &&
               GetMessage(&msg, 0, 0, 0) && !(msg.message == WM_TIMER && msg.wParam == 99))
            if (!IsDialogMessage(h, &msg))
                DispatchMessage(&msg);
    };
    PostMessage(GetDlgItem(h, 1000), WM_KEYDOWN, VK_RETURN, 1);
    pump(1000); // the default button "設定"
    EXPECT_EQ(std::count(run.commands.begin(), run.commands.end(), 1000), 1);
    // Closing from the frame is the cancel command.
    SendMessage(h, WM_CLOSE, 0, 0);
    pump(IDCANCEL);
    EXPECT_EQ(run.commands.back(), IDCANCEL);
    // The cancel command has called EndDialog by now, but a modeless dialog is destroyed by its
    // creator.
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
}

int g_ownerCommands = 0;
LRESULT CALLBACK OwnerProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        ++g_ownerCommands;
    return DefWindowProc(h, message, wParam, lParam);
}

// sendEvent delivers before it returns, so the caller can check the outcome at once. The events go
// straight to the widget, past the window system, and a disabled QWidget ignores them.
void Click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Takes the first button with exactly this text, so the text should be unique among all open
// windows. Click uses the result without a check for nullptr.
QWidget* ButtonWidget(const QString& text) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == text)
            return b;
    return nullptr;
}

TEST(Dialog, TheOwnerTakesNoInputWhileItsModalDialogRuns) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DlgOwnerTest";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND owner = CreateWindow("DlgOwnerTest", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                    10, 300, 200, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0);
    CreateWindow("BUTTON", "JOB", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 30, owner,
                 HMENU(106), 0, nullptr);
    // Before the dialog a click on the owner's button is a command.
    Click(ButtonWidget("JOB"));
    EXPECT_EQ(g_ownerCommands, 1);
    DialogRun run;
    // Static, so that the lambda below can use it without a capture.
    static HWND s_owner;
    s_owner = owner;
    // The checks wait for a timer tick and so run inside the modal loop, not while the dialog is
    // still being created.
    run.onInit = [](HWND h) { SetTimer(h, 1, 1, nullptr); };
    run.onTimer = [](HWND h) {
        EXPECT_FALSE(IsWindowEnabled(s_owner));
        EXPECT_EQ(GetParent(h), s_owner);
        Click(ButtonWidget("JOB"));
        EndDialog(h, 3);
    };
    g_run = &run;
    EXPECT_EQ(win16::DialogBoxFromTemplate(Template("korva2", 103), 0, owner, RecordingProc, 0), 3);
    EXPECT_EQ(g_ownerCommands, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The count held at 1 during the dialog and reaches 2 here, which shows that the owner's state
    // stopped the click and not a click that had ceased to work.
    Click(ButtonWidget("JOB"));
    EXPECT_EQ(g_ownerCommands, 2);
    DestroyWindow(owner);
}

// Which window is active once a dialog titled title runs; then runs next in it.
struct ActiveSeen {
    QString qt;        // the title of Qt's active window
    bool ours = false; // GetActiveWindow is the dialog
};
// The run keeps the pointers title and seen, so both must outlast the dialog; next is copied.
DialogRun Watching(const char* title, ActiveSeen* seen, std::function<void(HWND)> next) {
    DialogRun run;
    run.onInit = [title](HWND h) {
        SetWindowText(h, title);
        SetTimer(h, 1, 1, nullptr);
    };
    run.onTimer = [seen, next](HWND h) {
        // The active window may become known only through later events, so up to 1000 rounds are
        // allowed for it. If none appears, the title is recorded as empty and the test fails
        // instead of hanging.
        for (int spin = 0; spin < 1000 && !QApplication::activeWindow(); ++spin)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        seen->qt = QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : "";
        seen->ours = GetActiveWindow() == h;
        // Comes last, since it may end this dialog or open another one that takes over the
        // activation.
        next(h);
    };
    return run;
}

// No window manager gives a new window the keyboard: the dialog manager activates it, also a
// dialog that a dialog opens (the offscreen platform activates every window shown by itself).
TEST(Dialog, ADialogOpenedFromADialogTakesTheKeyboard) {
    ActiveSeen outer, inner;
    DialogRun innerRun = Watching("inner", &inner, [](HWND h) { EndDialog(h, 2); });
    DialogRun outerRun = Watching("outer", &outer, [&](HWND h) {
        // Both dialogs share RecordingProc, so g_run is switched for as long as the inner one
        // runs. Without restoring it, later messages of the outer dialog would land in innerRun.
        DialogRun* const previous = g_run;
        g_run = &innerRun;
        win16::DialogBoxFromTemplate(Template("korva2", 103), 0, h, RecordingProc, 0);
        g_run = previous;
        EndDialog(h, 1);
    });
    EXPECT_EQ(RunModal("korva2", 103, outerRun), 1);
    EXPECT_EQ(outer.qt, "outer");
    EXPECT_EQ(inner.qt, "inner");
    EXPECT_TRUE(outer.ours);
    EXPECT_TRUE(inner.ours);
}

TEST(Dialog, AMissingTemplateOrClassFailsTheCall) {
    // A modal failure is -1, because 0 is a result that EndDialog can give; a modeless one is the
    // null window handle.
    EXPECT_EQ(DialogBoxParam(0, MAKEINTRESOURCE(4321), 0, RecordingProc, 0), -1);
    EXPECT_EQ(CreateDialog(0, MAKEINTRESOURCE(4321), 0, RecordingProc), 0);
    std::string error;
    // The parser accepts a class name it doesn't know, so the failure comes only when the control
    // is to be created.
    const auto t = win16::ParseDialogTemplate(
        "DIALOG 0 0 50 50\nSTYLE WS_POPUP\nCONTROL NOSUCHCLASS 5 0 0 10 10 0 \"\"\n", &error);
    ASSERT_TRUE(t) << error;
    DialogRun run;
    // Replaces the pointer left by an earlier test, whose run is gone, in case the procedure is
    // called before creation fails.
    g_run = &run;
    EXPECT_EQ(win16::DialogBoxFromTemplate(*t, 0, 0, RecordingProc, 0), -1);
}

} // namespace
