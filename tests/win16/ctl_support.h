// Shared by the control tests: a visible parent window whose procedure records what its
// controls tell it, and ways to act on a control's widget as a user's input arrives.
#pragma once

#include "../../win16/user/controls_private.h"
#include "win16/codepage.h"
#include "win16/controls.h"
#include "win16/gdi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ctltest {

// One message the parent heard, reduced to what the tests compare.
struct Heard {
    UINT message = 0;
    int id = 0;     // the control's id
    int code = 0;   // notification, scroll code or owner-draw action
    int arg = 0;    // thumb position, or the drawn or measured item
    UINT state = 0; // owner-draw state
    // Compares every field, so the builders below put 0 in those a message doesn't use.
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this through the namespace of Heard, so it must stay beside the type. The
// switch to hex lasts on a stream, hence the return to dec after each number.
inline void PrintTo(const Heard& h, std::ostream* os) {
    *os << "{msg 0x" << std::hex << h.message << std::dec << " id " << h.id << " code " << h.code
        << " arg " << h.arg << " state 0x" << std::hex << h.state << std::dec << "}";
}

inline Heard Command(int id, int code) {
    return {WM_COMMAND, id, code, 0, 0};
}
inline Heard HScroll(int id, int code, int pos = 0) {
    return {WM_HSCROLL, id, code, pos, 0};
}
// The arguments are in the order item, action, but Heard stores the action in code and the item in
// arg.
inline Heard Draw(int id, int item, UINT action, UINT state) {
    return {WM_DRAWITEM, id, int(action), item, state};
}
inline Heard Measure(int id, int item) {
    return {WM_MEASUREITEM, id, 0, item, 0};
}

// One log serves the whole process. It outlives a test, so SetUp empties it.
inline std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}
// The answer to WM_MEASUREITEM. SetUp does not reset it, so a test that depends on a height sets
// its own before creating the control.
inline int& MeasuredHeight() {
    static int height = 20;
    return height;
}
// What the parent does besides recording: follow a scroll bar, paint an item, ...
inline std::function<void(HWND, UINT, WPARAM, LPARAM)>& Reaction() {
    static std::function<void(HWND, UINT, WPARAM, LPARAM)> reaction;
    return reaction;
}

// Records first and reacts afterwards, so whatever a reaction sets off is logged behind its cause.
// Owner-draw messages return TRUE as handled; the rest go on to DefWindowProc.
inline LRESULT CALLBACK ParentProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // In the 16-bit layout wParam is the control's id and the high word of lParam the
        // notification, read as signed because some codes are negative.
        Log().push_back(Command(wParam, int16_t(HIWORD(lParam))));
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll message names its control by window handle in the high word, so the id is
        // looked up. The low word is the position.
        Log().push_back(
            {message, GetDlgCtrlID(HWND(HIWORD(lParam))), int(wParam), int16_t(LOWORD(lParam)), 0});
        break;
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The item number is unsigned in the structure; read as 16 signed bits, 0xFFFF for an
        // empty list becomes -1.
        Log().push_back(Draw(int(d->CtlID), int16_t(d->itemID), d->itemAction, d->itemState));
        break;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The height goes back through the sender's structure, so it has to be filled in before
        // returning.
        m->itemHeight = UINT(MeasuredHeight());
        Log().push_back(Measure(int(m->CtlID), int16_t(m->itemID)));
        break;
    }
    default:
        break;
    }
    if (Reaction())
        Reaction()(h, message, wParam, lParam);
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
        return TRUE;
    return DefWindowProc(h, message, wParam, lParam);
}

// Gives each test a fresh visible parent. A test creates controls with Make, acts on their
// widgets, and collects the outcome with Take.
class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The static initializer runs once per process, since the class name can be registered
        // only once while every test comes through here.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
            wc.lpszClassName = "CtlTestParent";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent_ = CreateWindow("CtlTestParent", "controls", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                               10, 10, 420, 320, 0, 0, 0, nullptr);
        ASSERT_NE(parent_, 0);
        // Drops what an earlier test left and what creating the parent itself caused.
        Log().clear();
        Reaction() = nullptr;
    }
    void TearDown() override {
        // A reaction may refer to locals of the finished test body, and destroying the window
        // still sends messages, so it must go first.
        Reaction() = nullptr;
        DestroyWindow(parent_);
    }

    // For a child window the menu argument carries the control's id. A failed creation is
    // reported, but the test goes on with handle 0.
    HWND Make(const char* cls, DWORD style, int id, int x, int y, int cx, int cy,
              const char* text = "") {
        const HWND h =
            CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, int16_t(x), int16_t(y),
                         int16_t(cx), int16_t(cy), parent_, HMENU(id), 0, nullptr);
        EXPECT_NE(h, 0) << cls;
        return h;
    }

    // What the parent heard and nobody took yet; only the given message if one is named.
    static std::vector<Heard> Take(UINT only = 0) {
        // Both halves keep their order, and what doesn't match stays in the log for a later Take.
        std::vector<Heard> taken, rest;
        for (const Heard& h : Log())
            (!only || h.message == only ? taken : rest).push_back(h);
        Log() = rest;
        return taken;
    }

    // Needs the handle of a live window with a control, as the lookup is not checked.
    static QWidget* WidgetOf(HWND h) { return win16::user::Find(h)->control; }

    // sendEvent delivers before it returns, so messages the control sends directly are already in
    // the log. held is the set of buttons down after the event.
    static void Mouse(QWidget* w, QEvent::Type type, QPoint at,
                      Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    static void Click(QWidget* w, QPoint at) {
        Mouse(w, QEvent::MouseButtonPress, at);
        Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    static void Key(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }

    static std::string Text(HWND h) {
        // Holds 511 bytes and a terminator; a longer text comes back cut.
        char buffer[512] = {};
        GetWindowText(h, buffer, sizeof buffer);
        return buffer;
    }

    HWND parent_ = 0;
};

} // namespace ctltest
