// The GDI object table: handles, stock objects, SelectObject, DeleteObject and GetObject.
#include "gdi_private.h"

#include <cstring>
#include <unordered_map>

// Keeps the one table that owns the GDI objects and hands out handles to them. A DC stores only
// handles, and each object counts its selections through Hold and LetGo, so a delete request on a
// selected object just marks it, and the last LetGo frees it. FindObject hides marked objects,
// while HeldObject still returns them so that a DC can go on drawing. Stock objects live in the
// same table, but DeleteObject leaves them in place.
Q_LOGGING_CATEGORY(lcGdi, "win16.gdi")

namespace win16::gdi {
namespace {

// The map is built on first use. It holds pointers, so an Object keeps its address when the map
// grows, until its entry is erased.
std::unordered_map<HANDLE, std::unique_ptr<Object>>& Objects() {
    static std::unordered_map<HANDLE, std::unique_ptr<Object>> objects;
    return objects;
}

// Both FreeObject and LetGo end here, so whichever comes last erases the entry. Object pointers
// for that handle are dangling afterwards.
void FreeIfDone(HGDIOBJ handle) {
    auto it = Objects().find(handle);
    if (it != Objects().end() && it->second->deletePending && it->second->selections == 0)
        Objects().erase(it);
}

HGDIOBJ MakeStock(int index) {
    auto object = std::make_unique<Object>();
    object->stock = true;
    auto brush = [&](COLORREF color, UINT style = BS_SOLID) {
        object->kind = Kind::Brush;
        object->brush = LOGBRUSH{style, color, 0};
    };
    auto pen = [&](COLORREF color, UINT style = PS_SOLID) {
        object->kind = Kind::Pen;
        object->pen = LOGPEN{style, POINT{1, 0}, color};
    };
    switch (index) {
    case WHITE_BRUSH:
        brush(RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        brush(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush(RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        brush(0, BS_NULL);
        break;
    case WHITE_PEN:
        pen(RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        pen(RGB(0, 0, 0));
        break;
    case NULL_PEN:
        pen(0, PS_NULL);
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: {
        LOGFONT lf{};
        lf.lfCharSet = SHIFTJIS_CHARSET;
        // Height stays 0, which FontFromLogFont turns into a cell of kDefaultCellHeight. No Qt
        // font is resolved here; QtFontOf does that at first use.
        lf.lfPitchAndFamily = index == ANSI_VAR_FONT ? VARIABLE_PITCH : FIXED_PITCH;
        object->kind = Kind::Font;
        object->logFont = lf;
        break;
    }
    default:
        // The unfinished object is dropped with its unique_ptr and never reaches the table.
        return 0;
    }
    return AddObject(std::move(object));
}

} // namespace

HGDIOBJ AddObject(std::unique_ptr<Object> object) {
    // When no handle is available, the object is destroyed on return and the caller gets 0.
    const HANDLE handle = AllocateHandle();
    if (handle)
        Objects().emplace(handle, std::move(object));
    return handle;
}

Object* FindObject(HGDIOBJ handle, Kind kind) {
    Object* object = HeldObject(handle);
    return object && !object->deletePending && object->kind == kind ? object : nullptr;
}

Object* HeldObject(HGDIOBJ handle) {
    auto it = Objects().find(handle);
    return it == Objects().end() ? nullptr : it->second.get();
}

bool ObjectHandleInUse(HANDLE handle) {
    return Objects().count(handle) != 0;
}

// Unknown handles are ignored. Each Hold needs exactly one LetGo, because FreeIfDone waits for a
// count of exactly 0.
void Hold(HGDIOBJ handle) {
    if (Object* object = HeldObject(handle))
        ++object->selections;
}

void LetGo(HGDIOBJ handle) {
    if (Object* object = HeldObject(handle)) {
        --object->selections;
        // This may destroy the object, so it must not be touched after this call.
        FreeIfDone(handle);
    }
}

BOOL FreeObject(HGDIOBJ handle) {
    Object* object = HeldObject(handle);
    if (!object || object->deletePending)
        return FALSE;
    // Still selected into a DC: the DC keeps drawing with it until it selects something else.
    object->deletePending = true;
    // With two DCs holding the object, selections is 2 and nothing is erased yet; the LetGo calls
    // take it to 1, then 0, and the second one erases it.
    FreeIfDone(handle);
    return TRUE;
}

HBITMAP DefaultBitmap() {
    // Made once and shared, hence marked as stock so that DeleteObject keeps it.
    static const HBITMAP bitmap = [] {
        auto object = std::make_unique<Object>();
        object->kind = Kind::Bitmap;
        object->stock = true;
        object->image = QImage(1, 1, QImage::Format_RGB32);
        object->image.fill(Qt::white);
        return AddObject(std::move(object));
    }();
    return bitmap;
}

} // namespace win16::gdi

using namespace win16::gdi;

// GetStockObject: the predefined pens, brushes and fonts.
HGDIOBJ GetStockObject(int16_t index) {
    static HGDIOBJ stock[SYSTEM_FIXED_FONT + 1] = {};
    if (index < 0 || index > SYSTEM_FIXED_FONT)
        return 0;
    // Created on first request, then the same handle is returned each time.
    if (!stock[index])
        stock[index] = MakeStock(index);
    return stock[index];
}

// DeleteObject: frees a pen, brush, font, bitmap or region.
BOOL DeleteObject(HGDIOBJ handle) {
    Object* object = HeldObject(handle);
    if (!object || object->deletePending || object->kind == Kind::Icon)
        return FALSE;
    // Stock objects report success but stay, since their handles are cached and shared. Icons were
    // refused above; DestroyIcon handles them.
    return object->stock ? TRUE : FreeObject(handle);
}

// GetObject: the logical description of an object (BITMAP, LOGFONT, LOGPEN, LOGBRUSH).
int16_t GetObject(HGDIOBJ handle, int16_t size, void* buffer) {
    Object* object = HeldObject(handle);
    if (!object || object->deletePending || size < 0)
        return 0;
    // A null buffer asks for the full size, whatever size says. Otherwise the copy is cut to size:
    // with size 4, a BITMAP gives its first 4 bytes and the result is 4.
    auto give = [&](const void* data, size_t bytes) -> int16_t {
        if (!buffer)
            return int16_t(bytes);
        const size_t n = std::min<size_t>(bytes, size_t(size));
        std::memcpy(buffer, data, n);
        return int16_t(n);
    };
    switch (object->kind) {
    case Kind::Bitmap:
    case Kind::Icon: {
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = int16_t(object->image.width());
        bm.bmHeight = int16_t(object->image.height());
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        // Four bytes per pixel, to agree with the 32 bits reported above: a width of 10 gives 40.
        bm.bmWidthBytes = int16_t(object->image.width() * 4);
        return give(&bm, sizeof bm);
    }
    case Kind::Font:
        return give(&object->logFont, sizeof object->logFont);
    case Kind::Pen:
        return give(&object->pen, sizeof object->pen);
    case Kind::Brush:
        return give(&object->brush, sizeof object->brush);
    case Kind::Region:
        return 0;
    }
    return 0;
}
