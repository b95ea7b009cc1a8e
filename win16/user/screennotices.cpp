// Which notices sent to the whole screen this program's windowing hears.
#include "user_private.h"
#include "win16/program.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace win16::user {
namespace {

bool g_withoutTray = false;

} // namespace

// Qt hears the structure of every root only to learn of a tray that comes later; a client
// message to the root for that mask reaches every client that hears it, and each window
// sends two at its start. Dropping it keeps the other windows' starts off this process.
void ApplyScreenNotices() {
    if (!g_withoutTray || !qGuiApp || QGuiApplication::platformName() != "xcb")
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t root = it.data->root;
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        if (!reply)
            continue;
        const uint32_t mask = reply->your_event_mask & ~uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        if (mask != reply->your_event_mask)
            xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        std::free(reply);
    }
    xcb_flush(c);
}

} // namespace win16::user

void Win16WithoutTrayIcon(void) {
    if (win16::user::g_withoutTray)
        return;
    win16::user::g_withoutTray = true;
    // Run as soon as the application has its display, before the rest of its start; at once
    // when the application stands already.
    qAddPreRoutine(win16::user::ApplyScreenNotices);
}
