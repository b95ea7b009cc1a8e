// Finding a window by name and sending or posting to it: this process's windows through the
// window layer's hooks, those of other processes through the desktop's directory.
#include "desktop_private.h"

#include <cstring>

Q_LOGGING_CATEGORY(lcUser, "win16.user")
Q_LOGGING_CATEGORY(lcUserMsg, "win16.user.message")
Q_LOGGING_CATEGORY(lcUserIpc, "win16.user.ipc")

namespace win16::user {

bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace win16::user

using namespace win16::user;

// ---- FindWindow: a top-level window of any process of the desktop ----
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    if (className && IS_INTRESOURCE(className))
        return 0;
    if (Local().findTopLevel)
        if (const HWND h = Local().findTopLevel(className, windowName))
            return h;
    for (const DirectoryEntry& e : LiveEntries())
        if (e.owner != ProcessToken() && e.parent == 0 &&
            (!className || SameName(e.className, className)) &&
            (!windowName || e.title == windowName))
            return e.handle;
    return 0;
}

// ---- SendMessage: a direct call in this process, a synchronous request to another ----
LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Local().owns && Local().owns(h))
        return Local().send(h, message, wParam, lParam);
    DirectoryEntry e;
    if (!LookUp(h, &e)) {
        qCDebug(lcUserMsg) << "SendMessage to no window:" << Qt::hex << h << message;
        return 0;
    }
    bool delivered = false;
    return SendRemote(e, message, wParam, lParam, &delivered);
}

// ---- PostMessage ----
BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Local().post && (h == 0 || Local().owns(h))) {
        Local().post(h, message, wParam, lParam);
        return TRUE;
    }
    DirectoryEntry e;
    if (LookUp(h, &e) && PostRemote(e, message, wParam, lParam))
        return TRUE;
    qCDebug(lcUserMsg) << "PostMessage to no window:" << Qt::hex << h << message;
    return FALSE;
}
