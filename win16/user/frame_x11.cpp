// Moving and sizing from the keyboard handed to the X11 window manager, where one runs.
#include "user_private.h"

#include "framewidget.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace win16::user {
namespace {

// The directions of _NET_WM_MOVERESIZE that the keyboard drives.
constexpr uint32_t kSizeKeyboard = 9;
constexpr uint32_t kMoveKeyboard = 10;
constexpr uint32_t kFromApplication = 1;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// The 32-bit values of a property of window, empty when it has none.
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* p = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(p, p + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Whether a window manager runs that takes moves and sizes from its clients: it says it
// supports _NET_WM_MOVERESIZE.
bool ManagerMovesWindows(xcb_connection_t* c, xcb_window_t root, xcb_atom_t moveResize) {
    if (!HasWindowManager())
        return false;
    for (uint32_t atom : Values(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (atom == moveResize)
            return true;
    return false;
}

} // namespace

bool HandKeyboardMoveToManager(QWidget* frame, bool size) {
    // Other platforms (offscreen) may answer for X11 too, without a connection of their own.
    if (!qGuiApp || QGuiApplication::platformName() != "xcb")
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWindow* window = frame->windowHandle();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
    if (!screen || moveResize == XCB_ATOM_NONE || !ManagerMovesWindows(c, screen->root, moveResize))
        return false;
    const QPoint pointer = QCursor::pos();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = moveResize;
    event.data.data32[0] = uint32_t(pointer.x());
    event.data.data32[1] = uint32_t(pointer.y());
    event.data.data32[2] = size ? kSizeKeyboard : kMoveKeyboard;
    event.data.data32[3] = 0; // no button holds it
    event.data.data32[4] = kFromApplication;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

} // namespace win16::user
