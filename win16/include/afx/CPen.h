// CPen: a pen the object owns.
#pragma once

#include "afx/CGdiObject.h"

// Makes pens through GDI, either in the constructor or later on an empty object, and leaves their
// deletion to the base class.
class CPen : public CGdiObject {
    AFX_GDI_WRAPPER(CPen, HPEN)
  public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        return Attach(::CreatePen(int16_t(style), int16_t(width), color));
    }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
};
