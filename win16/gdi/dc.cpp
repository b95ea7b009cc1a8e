// Device contexts: memory and surface DCs, selection of objects, colours and modes.
#include "gdi_private.h"

#include "win16/surface.h"

#include <QGuiApplication>
#include <QScreen>

#include <unordered_map>

namespace win16::gdi {
namespace {

std::unordered_map<HDC, std::unique_ptr<DeviceContext>>& Contexts() {
    static std::unordered_map<HDC, std::unique_ptr<DeviceContext>> contexts;
    return contexts;
}

HDC AddContext(std::unique_ptr<DeviceContext> dc) {
    const HDC handle = AllocateHandle();
    if (!handle)
        return 0;
    dc->font = GetStockObject(SYSTEM_FONT);
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush = GetStockObject(WHITE_BRUSH);
    Hold(dc->font);
    Hold(dc->pen);
    Hold(dc->brush);
    if (dc->memory) {
        dc->bitmap = DefaultBitmap();
        Hold(dc->bitmap);
        Object* bitmap = HeldObject(dc->bitmap);
        dc->target = &bitmap->image;
        dc->baseClip = bitmap->image.rect();
    }
    Contexts().emplace(handle, std::move(dc));
    return handle;
}

// Swaps the handle in slot for object and returns the previous one.
HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ object) {
    const HGDIOBJ previous = slot;
    Hold(object);
    slot = object;
    LetGo(previous);
    return previous;
}

} // namespace

DeviceContext* FindDC(HDC dc) {
    auto it = Contexts().find(dc);
    return it == Contexts().end() ? nullptr : it->second.get();
}

HANDLE AllocateHandle() {
    // Low values stay free: a class brush may be a COLOR_xxx + 1 value.
    constexpr unsigned first = 0x0100;
    static unsigned next = first;
    for (unsigned tries = 0; tries < 0x10000 - first; ++tries) {
        const HANDLE handle = HANDLE(next);
        next = next == 0xFFFF ? first : next + 1;
        if (!ObjectHandleInUse(handle) && !Contexts().count(handle))
            return handle;
    }
    qCWarning(lcGdi) << "out of GDI handles";
    return 0;
}

QRegion ClipOf(const DeviceContext& dc) {
    if (!dc.target || dc.target->isNull())
        return {};
    QRegion clip(dc.baseClip & dc.target->rect());
    if (dc.userClip)
        clip &= dc.userClip->translated(dc.origin);
    return clip;
}

void Touch(DeviceContext& dc, const QRect& rect) {
    if (!dc.memory)
        dc.dirty |= rect & ClipOf(dc).boundingRect();
}

bool BeginPainter(DeviceContext& dc, QPainter& painter) {
    const QRegion clip = ClipOf(dc);
    if (clip.isEmpty() || !painter.begin(dc.target))
        return false;
    painter.setClipRegion(clip);
    painter.translate(dc.origin);
    return true;
}

void EnsureDirectFormat(QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return;
    default:
        if (!image.isNull())
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
}

} // namespace win16::gdi

using namespace win16::gdi;

HDC win16::CreateSurfaceDC(HWND window, QImage* surface, QPoint origin, const QRect& clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->target = surface;
    if (surface)
        EnsureDirectFormat(*surface);
    dc->origin = origin;
    dc->baseClip = clip;
    return AddContext(std::move(dc));
}

QRect win16::DeleteSurfaceDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return {};
    const QRect dirty = dc->dirty;
    DeleteDC(handle);
    return dirty;
}

// CreateCompatibleDC: a memory DC holding the default 1 x 1 bitmap.
HDC CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    return AddContext(std::move(dc));
}

// DeleteDC: ends a DC and lets go of what it selected.
BOOL DeleteDC(HDC handle) {
    auto it = Contexts().find(handle);
    if (it == Contexts().end())
        return FALSE;
    std::unique_ptr<DeviceContext> dc = std::move(it->second);
    Contexts().erase(it);
    for (HGDIOBJ object : {dc->bitmap, dc->font, dc->pen, dc->brush})
        LetGo(object);
    return TRUE;
}

// SelectObject: makes a pen, brush, font or bitmap current and returns the previous one; a
// region becomes the clip region and the result is its type.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    Object* found = HeldObject(object);
    if (!dc || !found || found->deletePending)
        return 0;
    switch (found->kind) {
    case Kind::Font:
        return Swap(dc->font, object);
    case Kind::Pen:
        return Swap(dc->pen, object);
    case Kind::Brush:
        return Swap(dc->brush, object);
    case Kind::Region:
        return HGDIOBJ(SelectClipRgn(handle, object));
    case Kind::Bitmap:
        if (!dc->memory || found->image.isNull())
            return 0;
        dc->target = &found->image;
        dc->baseClip = found->image.rect();
        return Swap(dc->bitmap, object);
    case Kind::Icon:
        return 0;
    }
    return 0;
}

// WindowFromDC: the window a DC draws into.
HWND WindowFromDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->window : 0;
}

// GetDeviceCaps: a true-colour display at 96 dots per inch.
int16_t GetDeviceCaps(HDC, int16_t index) {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const QSize size = screen ? screen->geometry().size() : QSize(640, 480);
    switch (index) {
    case HORZRES:
        return int16_t(size.width());
    case VERTRES:
        return int16_t(size.height());
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        qCDebug(lcGdi) << "stub: GetDeviceCaps" << index;
        return 0;
    }
}

// SetTextColor: the colour of text; returns the previous one.
COLORREF SetTextColor(HDC handle, COLORREF color) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->textColor, color & 0xFFFFFF);
}

// GetTextColor: the current text colour.
COLORREF GetTextColor(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->textColor : 0;
}

// SetBkColor: the colour behind opaque text; returns the previous one.
COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->bkColor, color & 0xFFFFFF);
}

// GetBkColor: the current background colour.
COLORREF GetBkColor(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->bkColor : 0;
}

// SetBkMode: OPAQUE or TRANSPARENT text background; returns the previous mode.
int16_t SetBkMode(HDC handle, int16_t mode) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

// GetBkMode: the current background mode.
int16_t GetBkMode(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->bkMode : 0;
}
