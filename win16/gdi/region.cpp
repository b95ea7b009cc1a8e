// Regions and clipping: rectangle regions, combining them, and the clip region of a DC.
#include "gdi_private.h"

namespace win16::gdi {
namespace {

QRect FromEdges(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int16_t TypeOf(const QRegion& region) {
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT ToRECT(const QRect& r) {
    if (r.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{int16_t(r.left()), int16_t(r.top()), int16_t(r.right() + 1),
                int16_t(r.bottom() + 1)};
}

} // namespace
} // namespace win16::gdi

using namespace win16::gdi;

// CreateRectRgn: a rectangular region, right and bottom edges excluded.
HRGN CreateRectRgn(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    auto object = std::make_unique<Object>();
    object->kind = Kind::Region;
    object->region = QRegion(FromEdges(left, top, right, bottom));
    return AddObject(std::move(object));
}

// CreateRectRgnIndirect: CreateRectRgn from a RECT.
HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// SetRectRgn: makes a region the given rectangle.
void SetRectRgn(HRGN handle, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (Object* region = FindObject(handle, Kind::Region))
        region->region = QRegion(FromEdges(left, top, right, bottom));
}

// CombineRgn: dest = src1 combined with src2; returns the type of the result.
int16_t CombineRgn(HRGN dest, HRGN src1, HRGN src2, int16_t mode) {
    Object* d = FindObject(dest, Kind::Region);
    Object* a = FindObject(src1, Kind::Region);
    Object* b = mode == RGN_COPY ? a : FindObject(src2, Kind::Region);
    if (!d || !a || !b)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        d->region = a->region & b->region;
        break;
    case RGN_OR:
        d->region = a->region | b->region;
        break;
    case RGN_XOR:
        d->region = a->region ^ b->region;
        break;
    case RGN_DIFF:
        d->region = a->region - b->region;
        break;
    case RGN_COPY:
        d->region = a->region;
        break;
    default:
        return ERROR;
    }
    return TypeOf(d->region);
}

// OffsetRgn: moves a region.
int16_t OffsetRgn(HRGN handle, int16_t dx, int16_t dy) {
    Object* region = FindObject(handle, Kind::Region);
    if (!region)
        return ERROR;
    region->region.translate(dx, dy);
    return TypeOf(region->region);
}

// PtInRegion: whether a point lies inside a region.
BOOL PtInRegion(HRGN handle, int16_t x, int16_t y) {
    Object* region = FindObject(handle, Kind::Region);
    return region && region->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

// GetRgnBox: the bounding rectangle of a region.
int16_t GetRgnBox(HRGN handle, RECT* rect) {
    Object* region = FindObject(handle, Kind::Region);
    if (!region || !rect)
        return ERROR;
    *rect = ToRECT(region->region.boundingRect());
    return TypeOf(region->region);
}

// SelectClipRgn: clips drawing to a copy of a region; 0 removes the clip region.
int16_t SelectClipRgn(HDC handle, HRGN regionHandle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return ERROR;
    if (!regionHandle) {
        dc->userClip.reset();
        return SIMPLEREGION;
    }
    Object* region = FindObject(regionHandle, Kind::Region);
    if (!region)
        return ERROR;
    dc->userClip = region->region;
    return TypeOf(ClipOf(*dc));
}

// GetClipBox: the bounding rectangle of what drawing can reach.
int16_t GetClipBox(HDC handle, RECT* rect) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !rect)
        return ERROR;
    const QRegion clip = ClipOf(*dc).translated(-dc->origin);
    *rect = ToRECT(clip.boundingRect());
    return TypeOf(clip);
}
