// Files dropped from a file manager: WM_DROPFILES and the drop handle's list of names.
#include "user_private.h"

#include "win16/codepage.h"
#include "win16/controls.h"

#include <cstring>

namespace win16::user {
namespace {

struct Drop {
    std::vector<std::string> files;     // CP932 paths
    std::vector<std::string> utf8Files; // the same as dropped, for what CP932 cannot hold
    QPoint point;                       // client coordinates of the target window
};

std::map<HDROP, Drop>& Drops() {
    static std::map<HDROP, Drop> drops;
    return drops;
}

} // namespace

HDROP MakeDrop(const std::vector<std::string>& utf8Files, QPoint clientPoint) {
    static HDROP next = 0;
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        next = next == 0xFFFF ? 1 : next + 1;
        if (!Drops().count(next)) {
            Drop& drop = Drops()[next];
            drop.utf8Files = utf8Files;
            for (const std::string& name : utf8Files)
                drop.files.push_back(Utf8ToCp932(name));
            drop.point = clientPoint;
            return next;
        }
    }
    return 0;
}

} // namespace win16::user

std::optional<std::string> win16::DroppedFileUnmappable(HDROP drop, UINT index) {
    const auto it = win16::user::Drops().find(drop);
    if (it == win16::user::Drops().end() || index >= it->second.utf8Files.size())
        return std::nullopt;
    return win16::FirstUnmappable(it->second.utf8Files[index]);
}

using namespace win16::user;

// ---- DragAcceptFiles ----
void DragAcceptFiles(HWND h, BOOL accept) {
    Window* w = Find(h);
    if (!w)
        return;
    w->acceptFiles = accept != 0;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~DWORD(WS_EX_ACCEPTFILES);
    Window* top = w;
    while (top->parent)
        top = Find(top->parent);
    SyncFrameWidget(*top);
}

// ---- DragQueryFile: index 0xFFFF counts; a null buffer asks for one name's length ----
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    auto it = Drops().find(drop);
    if (it == Drops().end())
        return 0;
    const std::vector<std::string>& files = it->second.files;
    if (index == 0xFFFF)
        return UINT(files.size());
    if (index >= files.size())
        return 0;
    const std::string& name = files[index];
    if (!buffer)
        return UINT(name.size());
    if (size == 0)
        return 0;
    // A name that does not fit is cut on a character boundary, never inside one.
    const size_t n = win16::Cp932CutLength(name, size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return UINT(n);
}

// ---- DragQueryPoint: where the files were dropped, in client coordinates ----
BOOL DragQueryPoint(HDROP drop, POINT* point) {
    auto it = Drops().find(drop);
    if (it == Drops().end() || !point)
        return FALSE;
    point->x = int16_t(it->second.point.x());
    point->y = int16_t(it->second.point.y());
    return TRUE;
}

// ---- DragFinish ----
void DragFinish(HDROP drop) {
    Drops().erase(drop);
}
