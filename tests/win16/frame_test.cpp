// The non-client frame (win16/user/frame.cpp): caption and boxes where the metrics say, the
// minimize box, the icon's double-click and its hidden controls, moving and sizing by hand,
// files dropped on a window.
#include "window_support.h"

#include "../../win16/user/controls_private.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/menu.h"
#include "win16/surface.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

using namespace wintest;

// These tests drive a window's frame from both sides: they create the window through the Win16
// calls, find the Qt widget behind it by its title, and send that widget mouse and key events.
// They then compare what the program would see, its rectangle, iconic state and logged messages,
// with what the widget shows as pixels. Log() and Hook() are shared by all tests, so a test clears
// the log just before the step it judges and takes its hook away afterwards. Most expected numbers
// rest on a window made at (30, 30) and 240 by 90 in size.
void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

// WS_VISIBLE is left out on purpose: MakeBoard adds it, while the tests of hidden windows use the
// style as it is.
constexpr DWORD kBoardStyle = 0x00CE0000;

// The first top-level widget with exactly this title wins, and many tests leave their window open,
// so each test needs a title of its own. Returns null when no title matches.
QWidget* WidgetFor(const char* title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QString::fromUtf8(title))
            return w;
    return nullptr;
}

// The point is in the widget's own coordinates, frame included. sendEvent calls the widget
// directly, so its handler has run by the time this returns.
void Click(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(type, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // Only a plain press gets its release here; a double-click is sent as the single event it is.
    if (type == QEvent::MouseButtonPress) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }
}

// Waits for the first WM_PAINT in the log, so that a test which grabs pixels or clicks starts from
// a window already drawn.
HWND MakeBoard(const char* title) {
    HWND h = CreateWindow(TestClass(), title, kBoardStyle | WS_VISIBLE, 30, 30, 240, 90, 0, 0,
                          Instance(), nullptr);
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    return h;
}

TEST(Frame, CaptionAndBorderLieWhereTheMetricsSay) {
    HWND h = MakeBoard("metrics");
    QWidget* w = WidgetFor("metrics");
    ASSERT_TRUE(w);
    const QImage shot = w->grab().toImage();
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    ASSERT_EQ(shot.size(), QSize(240, 90));
    // Column 120 is the middle of the 240 pixels, away from the boxes at both ends. Two rows below
    // the border lies the caption; one caption height further down lies the client area, which
    // must have another colour.
    const QColor captionColour = shot.pixelColor(120, frame + 2);
    EXPECT_NE(captionColour, shot.pixelColor(120, frame + caption + 2)); // client below
    POINT origin{0, 0};
    // The client area's origin on the screen less the window's own 30 gives the thickness of what
    // lies around it: one border on the left, border and caption at the top.
    ClientToScreen(h, &origin);
    EXPECT_EQ(origin.x - 30, frame);
    EXPECT_EQ(origin.y - 30, frame + caption);
}

TEST(Frame, MinimizeBoxMinimizesAndDoubleClickOnTheIconRestores) {
    HWND h = MakeBoard("minimize");
    QWidget* w = WidgetFor("minimize");
    ASSERT_TRUE(w);
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    Log().clear();
    // Aims at the middle of a box as wide as the caption is high, at the right end inside the
    // border. With a border of 4 and a caption of 20 that would be (226, 14).
    Click(w, QPoint(240 - frame - caption / 2, frame + caption / 2));
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(h); }));
    bool sawCommand = false;
    // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off
    // before comparing: 0xF022 would count as SC_MINIMIZE, 0xF020, too.
    for (const Seen& s : Log())
        sawCommand |= s.message == WM_SYSCOMMAND && (s.wParam & 0xFFF0) == SC_MINIMIZE;
    EXPECT_TRUE(sawCommand);
    Log().clear();
    // The widget has another size as an icon, so the middle is taken from its present width; 10
    // rows down is still on the picture.
    Click(w, QPoint(w->width() / 2, 10), QEvent::MouseButtonDblClick);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(h); }));
    bool sawRestore = false;
    for (const Seen& s : Log())
        sawRestore |= s.message == WM_SYSCOMMAND && (s.wParam & 0xFFF0) == SC_RESTORE;
    EXPECT_TRUE(sawRestore);
}

// Chooses the item of the open popup menu whose text starts with prefix, once ticks of the
// window's timer have arrived while it is open.
void ChooseWhenTicked(HWND h, const QString& prefix, size_t* ticksWhileOpen) {
    // Call this before the click that opens the menu. The timer then polls from whichever event
    // loop is running, so the choice is made even if the click does not return until the menu
    // closes. ticksWhileOpen must stay valid until the item is chosen.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        *ticksWhileOpen = Messages(h, {WM_TIMER}).size();
        // The callers clear the log before starting their timer, so the count covers this test
        // alone. Holding the menu open until three ticks have come shows that the window still
        // gets its messages meanwhile.
        if (*ticksWhileOpen < 3)
            return;
        for (QAction* action : menu->actions()) {
            // The ampersand that marks the shortcut letter is taken out of a copy of the text, so
            // "&Extra" matches "Extra" and the action itself stays unchanged.
            if (action->text().remove('&').startsWith(prefix)) {
                menu->setActiveAction(action);
                // Return chooses the active action just as a user's key would, so the command
                // takes the menu's normal way to the window.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                // The timer is in the middle of its own signal here, so it may only be deleted
                // later. Returning at once also leaves the action list alone after the choice,
                // which may have changed it.
                poll->deleteLater();
                return;
            }
        }
    });
    poll->start(5);
}

TEST(Frame, TheSystemBoxOpensTheSystemMenuWhoseInsertedItemSendsItsId) {
    HWND h = MakeBoard("sysmenu");
    QWidget* w = WidgetFor("sysmenu");
    ASSERT_TRUE(w);
    // Position 0 puts the item at the top of the window's own copy of the system menu. Its id
    // keeps the low four bits clear, as WM_SYSCOMMAND needs, so the test can compare wParam whole.
    ASSERT_TRUE(InsertMenu(GetSystemMenu(h, FALSE), 0, MF_BYPOSITION | MF_STRING, 0x0110, "Extra"));
    Hook() = [](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
        return m == WM_SYSCOMMAND && wParam == 0x0110;
    };
    Log().clear();
    SetTimer(h, 1, 10, nullptr);
    size_t ticksWhileOpen = 0;
    ChooseWhenTicked(h, "Extra", &ticksWhileOpen);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    // Four pixels inside the border in both directions is the left end of the caption, where the
    // system box sits.
    Click(w, QPoint(frame + 4, frame + 4));
    const auto chosen = [&] {
        for (const Seen& s : Log())
            if (s.message == WM_SYSCOMMAND && s.wParam == 0x0110)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(chosen));
    EXPECT_GE(ticksWhileOpen, 3u); // the timer went on while the menu was open
    // The hook outlives the test body unless it is taken away, and would then answer for the
    // windows of later tests.
    Hook() = nullptr;
    KillTimer(h, 1);
}

TEST(Frame, ASingleClickOnTheIconOpensTheSystemMenu) {
    HWND h = MakeBoard("iconmenu");
    QWidget* w = WidgetFor("iconmenu");
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(h));
    InsertMenu(GetSystemMenu(h, FALSE), 0, MF_BYPOSITION | MF_STRING, 0x0120, "Iconic");
    Hook() = [](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
        return m == WM_SYSCOMMAND && wParam == 0x0120;
    };
    Log().clear();
    SetTimer(h, 1, 10, nullptr);
    size_t ticks = 0;
    ChooseWhenTicked(h, "Iconic", &ticks);
    // Press and release make one single click on the picture; compare the double-click above,
    // which restores the window.
    Click(w, QPoint(w->width() / 2, 10));
    EXPECT_TRUE(PumpUntil([&] {
        for (const Seen& s : Log())
            if (s.message == WM_SYSCOMMAND && s.wParam == 0x0120)
                return true;
        return false;
    }));
    EXPECT_TRUE(IsIconic(h)); // a single click does not restore
    Hook() = nullptr;
    KillTimer(h, 1);
}

// Asks the Qt widget and not the window's style, since a control may keep its visible style while
// its parent is an icon. Qt calls a widget visible only if all its parents are shown too.
bool ControlShown(HWND control) {
    return win16::user::AdaptorOf(control)->Widget()->isVisible();
}

TEST(Frame, AnIconShowsItsPictureAndTitleWithoutItsControls) {
    HWND h = MakeBoard("icon title");
    QWidget* w = WidgetFor("icon title");
    // Each button is 60 wide, so the four made before minimizing stand side by side across the 240
    // pixels at x 0, 60, 120 and 180.
    const auto button = [&](const char* text, DWORD visible, int x) {
        return CreateWindow("BUTTON", text, WS_CHILD | visible, int16_t(x), 0, 60, 40, h, 0,
                            Instance(), nullptr);
    };
    HWND shown = button("shown", WS_VISIBLE, 0), hidden = button("hidden", 0, 60);
    HWND showLater = button("later", 0, 120), hideLater = button("gone", WS_VISIBLE, 180);
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(h));
    // Together the five controls cover the cases: shown before, hidden before, shown while iconic,
    // hidden while iconic and made while iconic. None of them may appear on the icon.
    HWND madeLater = button("made", WS_VISIBLE, 0);
    ShowWindow(showLater, SW_SHOW);
    ShowWindow(hideLater, SW_HIDE);
    // A condition that never comes true makes the pump run for its full time, so a control that
    // turned up late would be caught.
    PumpUntil([] { return false; }, 50);
    for (HWND c : {shown, hidden, showLater, hideLater, madeLater})
        EXPECT_FALSE(ControlShown(c)) << c;

    // The picture at the top, the title on its band below, nothing grey of a button over them.
    const QImage shot = w->grab().toImage();
    const int icon = GetSystemMetrics(SM_CYICON);
    int band = 0, text = 0, grey = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Grey is counted over the whole picture, as a button's face could show anywhere on
            // it. Band and text are counted only below the picture; with an icon 32 high that
            // means from row 35 on.
            grey += c == QColor(192, 192, 192);
            if (y > icon + 2) {
                band += c == QColor(0, 0, 128);
                // The band's dark blue has a lightness of 64, so it never counts as text. A limit
                // instead of pure white also accepts the softened edges of letters.
                text += c.lightness() > 160;
            }
        }
    EXPECT_EQ(grey, 0);
    EXPECT_GT(band, 50);
    EXPECT_GT(text, 10);

    ShowWindow(h, SW_RESTORE);
    ASSERT_FALSE(IsIconic(h));
    PumpUntil([] { return false; }, 50);
    // What was asked for while the window was an icon takes effect now: "later" appears, "gone"
    // stays away, "made" shows for the first time, and "hidden" is still hidden.
    const struct {
        HWND control;
        bool shown;
    } after[] = {
        {shown, true}, {hidden, false}, {showLater, true}, {hideLater, false}, {madeLater, true}};
    for (const auto& c : after)
        EXPECT_EQ(ControlShown(c.control), c.shown) << c.control;
}

// The pointer's events as the frame widget receives them, at a point of the screen.
void Mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons held = Qt::NoButton) {
    // A move is caused by no button, so Qt wants NoButton there; the buttons that are down during
    // a drag go in held. A release passes none, as the button is up by then.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local point is worked out from where the widget stands now, so it stays right while the
    // window moves. With the pointer at (145, 65) and the window at (45, 55) it is (100, 10).
    QMouseEvent event(type, QPointF(global - w->pos()), QPointF(global), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Sends the release as well, because the tests that end a move or a sizing check that no WM_KEYUP
// from it reaches the window.
void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The place the program is told, which for an icon is not the widget's own position.
QPoint WindowAt(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return QPoint(r.left, r.top);
}

TEST(Frame, TheMenusMoveTakesTheCaptionFollowsThePointerAndTheArrowsAndEndsOrGoesBack) {
    HWND h = MakeBoard("menu move");
    QWidget* w = WidgetFor("menu move");
    const QPoint start(30, 30);
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The call returns with the move still in progress; the events sent below carry it on and end
    // it.
    SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
    // The pointer goes to the caption's middle, and holds the window there.
    const QPoint held = QCursor::pos();
    // The middle of the strip made of caption and a border above and below it. With a border of 4
    // and a caption of 20 it is (119, 13) from the window's corner, both halves rounded down.
    EXPECT_EQ(held - start, QPoint((240 - 1) / 2, (2 * frame + caption - 1) / 2))
        << held.x() << "," << held.y();
    Mouse(w, QEvent::MouseMove, held + QPoint(100, 50));
    EXPECT_EQ(WindowAt(h), start + QPoint(100, 50));
    const int step = 8;
    const struct {
        int key;
        QPoint at;
    } keys[] = {{Qt::Key_Right, start + QPoint(100 + step, 50)},
                {Qt::Key_Down, start + QPoint(100 + step, 50 + step)},
                {Qt::Key_Left, start + QPoint(100, 50 + step)},
                {Qt::Key_Up, start + QPoint(100, 50)}};
    // Each arrow moves the window 8 pixels, starting from where the pointer left it. The four
    // steps cancel out, so the last one is back at an offset of (100, 50).
    for (const auto& k : keys) {
        Key(w, k.key);
        EXPECT_EQ(WindowAt(h), k.at) << k.key;
        // Sending events does not move the real pointer, so this distance holds only if the arrow
        // key moved the pointer along with the window.
        EXPECT_EQ(QCursor::pos() - WindowAt(h), held - start) << k.key; // the pointer went too
    }
    Key(w, Qt::Key_Escape);
    // Escape goes back to where the window stood before the whole move, not just before the last
    // step.
    EXPECT_EQ(WindowAt(h), start);
    Mouse(w, QEvent::MouseMove, held + QPoint(70, 70));
    EXPECT_EQ(WindowAt(h), start); // over

    const struct {
        int key; // 0: a click ends
        QPoint at;
    } ends[] = {{Qt::Key_Return, start + QPoint(20, 10)}, {0, start + QPoint(40, 20)}};
    for (const auto& e : ends) {
        SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
        // The window follows the pointer one to one, so the pointer is shifted by what the window
        // still lacks. Both rounds shift it by (20, 10), as the second starts from where the first
        // one ended.
        Mouse(w, QEvent::MouseMove, QCursor::pos() + (e.at - WindowAt(h)));
        Log().clear();
        if (e.key) {
            Key(w, e.key);
        } else {
            Mouse(w, QEvent::MouseButtonPress, QCursor::pos(), Qt::LeftButton);
            Mouse(w, QEvent::MouseButtonRelease, QCursor::pos());
        }
        Mouse(w, QEvent::MouseMove, QCursor::pos() + QPoint(90, 90));
        EXPECT_EQ(WindowAt(h), e.at) << e.key;
        // Messages may be posted, so they get time to arrive before the log is read. The key or
        // click that ends the move belongs to the move, and the window must not see its key-up,
        // button-up or character.
        PumpUntil([] { return false; }, 30);
        EXPECT_TRUE(Messages(h, {WM_KEYUP, WM_LBUTTONUP, WM_CHAR}).empty()) << e.key;
    }
}

TEST(Frame, ACaptionDragMovesTheWindowUntilTheButtonIsLetGo) {
    HWND h = MakeBoard("drag");
    QWidget* w = WidgetFor("drag");
    // The point lies 100 right and 10 down in the window, on the caption and clear of the boxes.
    // Moving by (15, 25) takes the window from (30, 30) to (45, 55).
    const QPoint grab = QPoint(30, 30) + QPoint(100, 10);
    Mouse(w, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, grab + QPoint(15, 25), Qt::LeftButton);
    EXPECT_EQ(WindowAt(h), QPoint(45, 55));
    Mouse(w, QEvent::MouseButtonRelease, grab + QPoint(15, 25));
    Mouse(w, QEvent::MouseMove, grab + QPoint(60, 60));
    EXPECT_EQ(WindowAt(h), QPoint(45, 55));
}

TEST(Frame, AWindowMovedByHandKeepsItsCaptionOnTheScreen) {
    HWND h = MakeBoard("kept");
    QWidget* w = WidgetFor("kept");
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int frame = GetSystemMetrics(SM_CYFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    const int grip = 4 * caption; // of the caption's width, always on the screen
    // With a caption of 20 the grip is 80, so the far left case ends at x = -160 with 80 pixels
    // still showing. Downwards the border and caption must fit. The last case asks for exactly the
    // lowest row and for x = -100, both allowed, and must not be altered.
    const struct {
        QPoint to; // where the pointer asks the window's top-left to go
        QPoint at;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{-5000, -5000}, {grip - 240, 0}},
        {{5000, 5000}, {sw - grip, sh - frame - caption}},
        {{-100, sh - frame - caption}, {-100, sh - frame - caption}},
    };
    const QPoint grab(100, 10);
    for (const auto& c : cases) {
        // The cases share one window, so each drag starts from where the one before left it.
        Mouse(w, QEvent::MouseButtonPress, WindowAt(h) + grab, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, c.to + grab, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, c.to + grab);
        EXPECT_EQ(WindowAt(h), c.at) << c.to.x() << "," << c.to.y();
    }
}

QRect WindowRectOf(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // A RECT ends one past its last pixel while a QRect built from corners includes both, hence
    // the two subtractions. A window from 30 to 270 becomes a QRect of width 240.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Without a window manager a border drag sizes the window by the edges it took, down to the
// smallest size a window can be tracked to, and the program hears of each new size.
TEST(Frame, ABorderDragSizesTheWindowByTheEdgesItHolds) {
    const int minWidth = GetSystemMetrics(SM_CXMINTRACK);
    const int minHeight = GetSystemMetrics(SM_CYMINTRACK);
    // An edge the grab point does not hold ignores the pointer: the top case moves 15 sideways and
    // only gains 20 in height. In the last case the right edge at 270 and the bottom at 120 stay
    // put, so the smallest size is counted back from them.
    const struct {
        QPoint grab; // a point of the frame, in the window
        QPoint by;   // how far the pointer goes
        QRect after;
    } cases[] = {
        {{238, 45}, {40, 10}, QRect(30, 30, 280, 90)},                   // right
        {{120, 1}, {15, -20}, QRect(30, 10, 240, 110)},                  // top
        {{1, 88}, {-20, 30}, QRect(10, 30, 260, 120)},                   // bottom left
        {{238, 88}, {-1000, -1000}, QRect(30, 30, minWidth, minHeight)}, // bottom right
        {{1, 1}, {1000, 1000}, QRect(270 - minWidth, 120 - minHeight, minWidth, minHeight)},
    };
    for (const auto& c : cases) {
        // Packs the grab point into one number to name the failing case: (238, 45) shows as
        // 238045.
        SCOPED_TRACE(c.grab.x() * 1000 + c.grab.y());
        HWND h = MakeBoard("border");
        QWidget* w = WidgetFor("border");
        const QPoint grab = QPoint(30, 30) + c.grab;
        Log().clear();
        Mouse(w, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        // Going there in two moves shows that the second one does not add its distance on top of
        // the first.
        Mouse(w, QEvent::MouseMove, grab + c.by / 2, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, grab + c.by, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, grab + c.by);
        EXPECT_EQ(WindowRectOf(h), c.after);
        Mouse(w, QEvent::MouseMove, grab + c.by + QPoint(30, 30));
        EXPECT_EQ(WindowRectOf(h), c.after) << "over once the button is let go";
        RECT client;
        GetClientRect(h, &client);
        // -1 stands for no WM_SIZE at all. The last one logged must carry the final client size,
        // width in the low word and height in the high word.
        LPARAM lastSize = -1;
        for (const Seen& seen : Log())
            if (seen.window == h && seen.message == WM_SIZE)
                lastSize = seen.lParam;
        EXPECT_EQ(lastSize, MAKELPARAM(client.right, client.bottom));
        // The next case uses the same title, and WidgetFor would find this window first if it were
        // still there.
        DestroyWindow(h);
    }
}

// The system menu's size: the first arrow of a direction picks its edge, the next ones move it
// with the pointer; Escape puts the window back, Enter or a click keeps it; the pointer leaving
// the window takes the edge it crossed.
TEST(Frame, TheMenusSizeTakesAnEdgeByTheArrowsAndEndsOrGoesBack) {
    HWND h = MakeBoard("menu size");
    QWidget* w = WidgetFor("menu size");
    const QRect start(30, 30, 240, 90);
    const int step = 8;
    SendMessage(h, WM_SYSCOMMAND, SC_SIZE, 0);
    EXPECT_EQ(QCursor::pos(), start.center());
    // The first Right only takes the edge and moves the pointer to x = 269; the second widens the
    // window to 248. Up then takes the top as well, with the right edge still held. From there
    // Left and Down do not take the opposite edges but move the held ones back, which ends at the
    // starting rectangle.
    const struct {
        int key;
        QRect after;
        QPoint pointer; // where the pointer holds the edges
    } keys[] = {
        {Qt::Key_Right, start, {start.right(), start.center().y()}},
        {Qt::Key_Right, start.adjusted(0, 0, step, 0), {start.right() + step, start.center().y()}},
        {Qt::Key_Up, start.adjusted(0, 0, step, 0), {start.right() + step, start.top()}},
        {Qt::Key_Up, start.adjusted(0, -step, step, 0), {start.right() + step, start.top() - step}},
        {Qt::Key_Left, start.adjusted(0, -step, 0, 0), {start.right(), start.top() - step}},
        {Qt::Key_Down, start, {start.right(), start.top()}},
    };
    for (const auto& k : keys) {
        Key(w, k.key);
        EXPECT_EQ(WindowRectOf(h), k.after) << k.key;
        EXPECT_EQ(QCursor::pos(), k.pointer) << k.key;
    }
    // Makes the window wider once more, so that Escape has a change to undo.
    Key(w, Qt::Key_Right);
    ASSERT_NE(WindowRectOf(h), start);
    Key(w, Qt::Key_Escape);
    EXPECT_EQ(WindowRectOf(h), start);
    Key(w, Qt::Key_Right);
    EXPECT_EQ(WindowRectOf(h), start) << "over";
    PumpUntil([] { return false; }, 30); // that arrow reaches the window as keys

    // The pointer starts in the middle, and leaving the window takes the edge it crosses. Going to
    // x = 10 pulls the left edge there, 269 - 10 + 1 = 260 wide. In the second round x = 10 is
    // still inside the window, so only the bottom follows, to 200 - 30 + 1 = 171 high.
    const struct {
        int key; // 0: a click ends
        QPoint to;
        QRect after;
    } ends[] = {{Qt::Key_Return, {10, start.center().y()}, QRect(10, 30, 260, 90)},
                {0, {10, 200}, QRect(10, 30, 260, 171)}};
    for (const auto& e : ends) {
        SendMessage(h, WM_SYSCOMMAND, SC_SIZE, 0);
        Mouse(w, QEvent::MouseMove, e.to);
        EXPECT_EQ(WindowRectOf(h), e.after) << e.key;
        // Cleared once the sizing is under way, so only messages caused by its end are judged.
        Log().clear();
        if (e.key) {
            Key(w, e.key);
        } else {
            Mouse(w, QEvent::MouseButtonPress, e.to, Qt::LeftButton);
            Mouse(w, QEvent::MouseButtonRelease, e.to);
        }
        Mouse(w, QEvent::MouseMove, e.to + QPoint(50, 50));
        EXPECT_EQ(WindowRectOf(h), e.after) << e.key;
        PumpUntil([] { return false; }, 30);
        EXPECT_TRUE(Messages(h, {WM_KEYUP, WM_LBUTTONUP, WM_CHAR}).empty()) << e.key;
    }
}

TEST(Frame, AWindowWithoutASizingBorderIsNotSized) {
    HWND h = CreateWindow(TestClass(), "fixed", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 30, 30, 240,
                          90, 0, 0, Instance(), nullptr);
    QWidget* w = WidgetFor("fixed");
    SendMessage(h, WM_SYSCOMMAND, SC_SIZE, 0);
    Key(w, Qt::Key_Right);
    // The first arrow would only take an edge, so it needs a second one to show that nothing is
    // sized.
    Key(w, Qt::Key_Right);
    EXPECT_EQ(WindowRectOf(h), QRect(30, 30, 240, 90));
}

TEST(Frame, AnIconMovedByTheMenuStaysWholeOnTheScreenWhereItWasPut) {
    HWND h = MakeBoard("icon move");
    QWidget* w = WidgetFor("icon move");
    ShowWindow(h, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(h));
    // The icon's widget also has room for the title, so the rectangle the program gets starts some
    // way inside it. The distance is measured here and used again after the move.
    const QPoint inset = WindowAt(h) - w->pos(); // the picture inside the icon's place
    SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_TRUE(w->geometry().contains(QCursor::pos()));
    const QPoint offset = QCursor::pos() - w->pos();
    // Unlike an open window, which may hang over the edge down to its grip, an icon must stay on
    // the screen as a whole, so it stops in the corner.
    Mouse(w, QEvent::MouseMove, QPoint(5000, 5000));
    const QRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(w->geometry().bottomRight(), screen.bottomRight());
    // Adding the distance between pointer and widget puts the widget's corner at exactly (300,
    // 200).
    Mouse(w, QEvent::MouseMove, QPoint(300, 200) + offset);
    Mouse(w, QEvent::MouseButtonPress, QCursor::pos(), Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, QCursor::pos());
    EXPECT_EQ(WindowAt(h), QPoint(300, 200) + inset);
    ShowWindow(h, SW_SHOW); // the frame follows the window's rectangle again
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    EXPECT_TRUE(IsIconic(h));
}

TEST(Frame, AClickInTheClientAreaIsAButtonMessageInClientCoordinates) {
    HWND h = MakeBoard("click");
    QWidget* w = WidgetFor("click");
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    Log().clear();
    // ClientToScreen gives screen coordinates while Click wants the widget's own, so the window's
    // 30 comes off again. The click then lies at (12, 7) in the client area.
    Click(w, QPoint(origin.x - 30 + 12, origin.y - 30 + 7));
    ASSERT_TRUE(PumpUntil([&] { return !Messages(h, {WM_LBUTTONDOWN}).empty(); }));
    for (const Seen& s : Log()) {
        if (s.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(s.lParam, MAKELPARAM(12, 7));
        }
    }
}

TEST(Frame, FilesDroppedOnAnAcceptingWindowArriveAsDropFiles) {
    HWND h = MakeBoard("drop");
    QWidget* w = WidgetFor("drop");
    const std::string name = "/tmp/日本語 の ファイル.txt";
    std::vector<std::string> got;
    Hook() = [&](HWND, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
        if (m != WM_DROPFILES)
            return false;
        const HDROP drop = HDROP(wParam);
        // The index 0xFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char buffer[260];
            DragQueryFile(drop, i, buffer, sizeof buffer);
            got.push_back(buffer);
        }
        // Six bytes hold five and the terminator, which is "/tmp/" and ends just before the first
        // two-byte character.
        char tiny[6];
        // A cut never leaves half a two-byte character.
        EXPECT_EQ(DragQueryFile(drop, 0, tiny, sizeof tiny), 5u);
        // Ends the life of the handle, so it comes after the last query.
        DragFinish(drop);
        return true;
    };
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(name)), QUrl::fromLocalFile("/tmp/b.txt")});
    // Drags reach a widget through its window, as from a file manager.
    const auto dropOn = [&] {
        // The enter has to come before the drop: Qt uses it to find the widget inside the window
        // that the drop will go to.
        QDragEnterEvent enter(QPoint(100, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &enter);
        QDropEvent drop(QPointF(100, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &drop);
    };
    dropOn();
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(got.empty()); // not accepting files yet
    DragAcceptFiles(h, TRUE);
    dropOn();
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    // The hook holds references to this test's locals and must be gone before they are.
    Hook() = nullptr;
    ASSERT_EQ(got.size(), 2u);
    // The program gets the name in its own code page, not in the UTF-8 of the source, so the
    // expected text is converted too.
    EXPECT_EQ(got[0], std::string(SJ("/tmp/日本語 の ファイル.txt")));
    EXPECT_EQ(got[1], "/tmp/b.txt");
}

TEST(Frame, TheClassIconIsTheWindowIconTheDesktopShows) {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = Instance();
    wc.hIcon = win16::IconFromImage(red);
    wc.lpszClassName = "FrameIconClass";
    // The icon is given to the class only; the window itself is never told of one, so a red
    // picture on the widget must have come from the class.
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_NE(CreateWindow("FrameIconClass", "icon", kBoardStyle | WS_VISIBLE, 0, 0, 100, 60, 0, 0,
                           Instance(), nullptr),
              0);
    QWidget* w = WidgetFor("icon");
    ASSERT_TRUE(w);
    const QImage shown = w->windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));
}

// The caption and border are drawn late, at the first paint; what the display is then sent is
// the frame of the window as it stands, with the title and size set while it was hidden.
TEST(Frame, AWindowShownAfterChangesWhileHiddenShowsItsWholeFrame) {
    HWND h =
        CreateWindow(TestClass(), "first", kBoardStyle, 30, 30, 100, 60, 0, 0, Instance(), nullptr);
    ASSERT_NE(h, 0);
    // Title, place and size all change before anything has been drawn, so a frame drawn for the
    // first state would show up below as wrong.
    SetWindowText(h, "late");
    SetWindowPos(h, 0, 40, 40, 240, 90, SWP_NOZORDER);
    ShowWindow(h, SW_SHOW);
    PumpUntil([&] { return !Messages(h, {WM_PAINT}).empty(); });
    QWidget* w = WidgetFor("late");
    ASSERT_TRUE(w && w->backingStore());
    QPaintDevice* device = w->backingStore()->paintDevice();
    // The cast below is valid only if the backing store is a plain image, so this has to stop the
    // test otherwise.
    ASSERT_EQ(device->devType(), QInternal::Image);
    const QImage store = *static_cast<QImage*>(device);
    ASSERT_EQ(store.size(), QSize(240, 90));
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // Just right of the system box, which is as wide as the caption is high, and still left of the
    // title's letters.
    EXPECT_EQ(store.pixelColor(frame + caption + 4, frame + 1), QColor(0, 0, 128));
    EXPECT_EQ(store.pixelColor(160, frame + 1), QColor(0, 0, 128)); // past the old width
    EXPECT_EQ(store.pixelColor(1, 45), QColor(192, 192, 192));      // the sizing border
    int white = 0;
    // Counts pure white in the caption's rows only, so a white client area cannot pass for the
    // title.
    for (int x = 0; x < 240; ++x)
        for (int y = frame; y < frame + caption - 1; ++y)
            white += store.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 0); // the title's letters
    DestroyWindow(h);
}

// A picture read before the window was ever shown holds its frame already.
TEST(Frame, TheBackingPictureOfAHiddenWindowHoldsItsFrame) {
    HWND h = CreateWindow(TestClass(), "hidden", kBoardStyle, 30, 30, 240, 90, 0, 0, Instance(),
                          nullptr);
    ASSERT_NE(h, 0);
    QPoint origin;
    QRect clip;
    // Asking for the surface must draw the frame by itself, as the window has neither been shown
    // nor painted.
    const QImage* picture = win16::WindowSurface(h, &origin, &clip);
    ASSERT_TRUE(picture);
    const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(picture->pixelColor(frame + caption + 4, frame + 1), QColor(0, 0, 128));
    DestroyWindow(h);
}

} // namespace
