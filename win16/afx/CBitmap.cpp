// CBitmap: loading from the program's resources and making bitmaps for a DC.
#include "afx/CBitmap.h"
#include "afx/CDC.h"
#include "afx/CWinApp.h"

CRuntimeClass CBitmap::classOf = {"CBitmap", nullptr, &CGdiObject::classCGdiObject, nullptr};

BOOL CBitmap::LoadBitmap(LPCSTR name) {
    return Attach(::LoadBitmap(AfxGetInstanceHandle(), name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(
        ::CreateCompatibleBitmap(dc ? dc->m_hDC : HDC(0), int16_t(width), int16_t(height)));
}
