// CBrush: a brush the object owns.
#pragma once

#include "afx/CGdiObject.h"

// Makes brushes through GDI and hands each new handle to the base class, whose destructor deletes
// it.
class CBrush : public CGdiObject {
    AFX_GDI_WRAPPER(CBrush, HBRUSH)
  public:
    // Needed beside the colour constructor, since TemporaryOf makes an empty wrapper with new T.
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
};
