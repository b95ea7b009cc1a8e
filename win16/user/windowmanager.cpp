// Whether a window manager frames and places our windows: the answer the display gives now.
#include "user_private.h"

#include <QGuiApplication>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define WIN16_HAVE_XCB 1
#endif

#include <cstdlib>
#include <cstring>

namespace win16::user {
namespace {

#ifdef WIN16_HAVE_XCB
// The window that _NET_SUPPORTING_WM_CHECK names on w, or 0.
xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t w, xcb_atom_t check) {
    xcb_window_t named = 0;
    const auto cookie = xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            std::memcpy(&named, xcb_get_property_value(reply), 4);
        std::free(reply);
    }
    return named;
}

bool X11HasWindowManager() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true; // nothing to ask: leave the windows to whoever is there
    static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    // A manager that died leaves the root's property behind; its own window names itself.
    const xcb_window_t named = CheckWindow(c, screen->root, check);
    return named && CheckWindow(c, named, check) == named;
}
#endif

} // namespace

bool HasWindowManager() {
    EnsureApplication();
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        return false;
#ifdef WIN16_HAVE_XCB
    if (platform == "xcb")
        return X11HasWindowManager();
#endif
    return true;
}

} // namespace win16::user
