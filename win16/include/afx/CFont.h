// CFont: a logical font the object owns.
#pragma once

#include "afx/CGdiObject.h"

// Makes fonts from a LOGFONT or from separate values and gives the handle to the base class to
// own. It declares no constructor, so an object starts empty until one of the create functions
// succeeds.
class CFont : public CGdiObject {
    AFX_GDI_WRAPPER(CFont, HFONT)
  public:
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
        // The five int values are narrowed to 16 bits, while the BYTE values pass unchanged.
        return Attach(::CreateFont(int16_t(height), int16_t(width), int16_t(escapement),
                                   int16_t(orientation), int16_t(weight), italic, underline,
                                   strikeOut, charSet, outPrecision, clipPrecision, quality,
                                   pitchAndFamily, faceName));
    }
};
