// The clipboard: CF_TEXT blocks handed over by the program, shown to the desktop as Unicode (also
// as the primary selection), and kept by another process of the desktop when the program ends.
#include "user_private.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

Q_LOGGING_CATEGORY(lcClipboard, "win16.user.clipboard")

struct State {
    bool open = false;
    HWND opener = 0;
    HWND owner = 0;
    std::map<UINT, HANDLE> held; // blocks the clipboard owns, by format
    QString published;           // the text this process last gave the desktop
};

State& Clip() {
    static State state;
    return state;
}

QClipboard* Desktop() {
    win16::user::EnsureApplication();
    return QGuiApplication::clipboard();
}

bool IsText(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT;
}

void Release(UINT format, HANDLE data) {
    if (IsText(format))
        GlobalFree(data);
    else
        qCDebug(lcClipboard) << "stub: format" << format << "is kept, not released";
}

void ReleaseHeld(UINT format) {
    auto& held = Clip().held;
    const auto it = held.find(format);
    if (it == held.end())
        return;
    Release(format, it->second);
    held.erase(it);
}

// The zero-terminated text of a block, never reading past its end.
std::string BlockText(HGLOBAL block) {
    const DWORD size = GlobalSize(block);
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return {};
    const std::string text(p, strnlen(p, size));
    GlobalUnlock(block);
    return text;
}

} // namespace

namespace win16::user {

void HandOverClipboard() {
    State& s = Clip();
    if (s.published.isEmpty() || !QCoreApplication::instance())
        return;
    QClipboard* desktop = Desktop();
    LPARAM modes = 0;
    if (desktop->ownsClipboard() || desktop->text() == s.published)
        modes |= kHandClipboard;
    if (desktop->supportsSelection() && desktop->ownsSelection() &&
        desktop->text(QClipboard::Selection) == s.published)
        modes |= kHandSelection;
    const std::string text = win16::Utf8ToCp932(s.published.toStdString());
    s.published.clear();
    if (!modes)
        return;
    const HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size() + 1));
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        GlobalFree(block);
        return;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Any other process of the desktop will do; the one that takes it hands it on in turn.
    std::set<std::string> asked;
    for (const DirectoryEntry& e : LiveEntries()) {
        if (e.parent || e.owner == ProcessToken() || !asked.insert(e.owner).second)
            continue;
        bool delivered = false;
        if (SendRemote(e, kClipboardHandOver, WPARAM(block), modes, &delivered) == 1 && delivered)
            break;
    }
    GlobalFree(block);
}

LRESULT TakeHandedClipboard(HGLOBAL block, LPARAM modes) {
    State& s = Clip();
    const std::string text = BlockText(block);
    if (s.open || text.empty())
        return 0;
    const QString unicode = QString::fromStdString(win16::Cp932ToUtf8(text));
    if (modes & kHandClipboard) {
        while (!s.held.empty())
            ReleaseHeld(s.held.begin()->first);
        s.owner = 0;
        s.published = unicode;
        Desktop()->setText(unicode);
    }
    if ((modes & kHandSelection) && Desktop()->supportsSelection())
        Desktop()->setText(unicode, QClipboard::Selection);
    return 1;
}

} // namespace win16::user

// OpenClipboard: fails while the clipboard is already open.
BOOL OpenClipboard(HWND owner) {
    State& s = Clip();
    if (s.open)
        return FALSE;
    s.open = true;
    s.opener = owner;
    return TRUE;
}

// CloseClipboard
BOOL CloseClipboard(void) {
    State& s = Clip();
    if (!s.open)
        return FALSE;
    s.open = false;
    s.opener = 0;
    return TRUE;
}

// EmptyClipboard: frees what the clipboard holds; the opener becomes its owner.
BOOL EmptyClipboard(void) {
    State& s = Clip();
    if (!s.open)
        return FALSE;
    while (!s.held.empty())
        ReleaseHeld(s.held.begin()->first);
    s.published.clear();
    Desktop()->clear();
    s.owner = s.opener;
    return TRUE;
}

// SetClipboardData: the clipboard takes over the block; text goes to the desktop at once.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    State& s = Clip();
    if (!s.open)
        return 0;
    if (!data) {
        qCDebug(lcClipboard) << "stub: rendering on request";
        return 0;
    }
    if (IsText(format)) {
        if (!GlobalSize(data))
            return 0;
        s.published = QString::fromStdString(win16::Cp932ToUtf8(BlockText(data)));
        Desktop()->setText(s.published);
        // X11 users paste with the middle button as often as with the keys.
        if (Desktop()->supportsSelection())
            Desktop()->setText(s.published, QClipboard::Selection);
    } else {
        qCDebug(lcClipboard) << "stub: format" << format << "stays inside this process";
    }
    const auto it = s.held.find(format);
    if (it != s.held.end() && it->second != data)
        ReleaseHeld(format);
    s.held[format] = data;
    return data;
}

// GetClipboardData: the held block while the desktop still shows its text, otherwise a new
// block with the desktop's text in CP932.
HANDLE GetClipboardData(UINT format) {
    State& s = Clip();
    if (!s.open)
        return 0;
    if (!IsText(format)) {
        const auto it = s.held.find(format);
        return it == s.held.end() ? HANDLE(0) : it->second;
    }
    const QString text = Desktop()->text();
    const auto it = s.held.find(CF_TEXT);
    if (it != s.held.end() && text == s.published)
        return it->second;
    ReleaseHeld(CF_TEXT);
    if (text.isEmpty())
        return 0;
    const std::string cp932 = win16::Utf8ToCp932(text.toStdString());
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT,
                                      static_cast<DWORD>(cp932.size() + 1));
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(p, cp932.c_str(), cp932.size() + 1);
    GlobalUnlock(block);
    s.held[CF_TEXT] = block;
    s.published = text;
    return block;
}

// IsClipboardFormatAvailable
BOOL IsClipboardFormatAvailable(UINT format) {
    if (IsText(format))
        return !Desktop()->text().isEmpty() ? TRUE : FALSE;
    return Clip().held.count(format) ? TRUE : FALSE;
}

// GetClipboardOwner: the window that last emptied it, while the desktop's text is still ours.
HWND GetClipboardOwner(void) {
    State& s = Clip();
    return Desktop()->ownsClipboard() || Desktop()->text() == s.published ? s.owner : HWND(0);
}
