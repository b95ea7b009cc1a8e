// CRgn: a region the object owns.
#pragma once

#include "afx/CGdiObject.h"

// Makes regions owned through the base class and changes or tests them in place. The functions
// that change or query a region work on the handle already held, so a create function must come
// first.
class CRgn : public CGdiObject {
    AFX_GDI_WRAPPER(CRgn, HRGN)
  public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom) {
        return Attach(
            ::CreateRectRgn(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)));
    }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    void SetRectRgn(int left, int top, int right, int bottom) {
        ::SetRectRgn(*this, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
    }
    // Overwrites this object's region with the result, so it must already exist, if only as an
    // empty rectangle. b may be null for RGN_COPY, which reads only a.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? HRGN(*a) : HRGN(0), b ? HRGN(*b) : HRGN(0), int16_t(mode));
    }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, int16_t(dx), int16_t(dy)); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, int16_t(x), int16_t(y)); }
    int GetRgnBox(RECT* rect) const { return ::GetRgnBox(*this, rect); }
};
