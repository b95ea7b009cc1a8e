// CBitmap: a bitmap the object owns, made or loaded from the program's resources.
#pragma once

#include "afx/CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
    AFX_GDI_WRAPPER(CBitmap, HBITMAP)
  public:
    // A named ("JOBU") or numbered bitmap of the program; OEM bitmaps by LoadOEMBitmap.
    BOOL LoadBitmap(LPCSTR name);
    BOOL LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }
    BOOL LoadOEMBitmap(UINT id) { return Attach(::LoadBitmap(0, MAKEINTRESOURCE(id))); }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};
