// CDC: a device context and its drawing functions; a memory DC made here is deleted with it.
#pragma once

#include "afx/CBitmap.h"
#include "afx/CBrush.h"
#include "afx/CFont.h"
#include "afx/CObject.h"
#include "afx/CPen.h"
#include "afx/CRgn.h"
#include "win16/gdi.h"
#include "win16/user.h"

// Wraps one device context handle and forwards drawing calls to the GDI functions of the same
// names. Coordinates and sizes come in as int and are narrowed to the 16 bits GDI takes, so 40000
// would arrive as -25536. Pens, brushes, fonts and bitmaps go in through the SelectObject
// overloads, which share Select and wrap the handle that was selected before. Drawing then uses
// whatever is selected at that moment.
class CDC : public CObject {
  public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC = 0;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // A temporary wrapper, valid until the application is next idle; null for 0.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();

    // A null dc passes handle 0, which asks GDI for a memory context compatible with the screen.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : 0)); }
    BOOL DeleteDC();

    // Selecting returns a temporary wrapper of the object that was selected before.
    CPen* SelectObject(CPen* pen) { return CPen::FromHandle(Select(pen)); }
    // The result wraps the old handle and isn't the caller's own CBrush object. As the wrapper
    // lasts only until idle time, code that restores the old brush later should keep the raw
    // handle instead.
    CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(Select(brush)); }
    CFont* SelectObject(CFont* font) { return CFont::FromHandle(Select(font)); }
    CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(Select(bitmap)); }
    // Works on raw handles and makes no wrapper, so the returned handle can be kept past idle
    // time.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectStockObject(int index) {
        return ::SelectObject(m_hDC, GetStockObject(int16_t(index)));
    }
    // A null region passes 0, which removes the clipping region.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : 0); }

    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, int16_t(mode)); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, int16_t(index)); }

    // A null src passes handle 0, for raster operations that read no source, such as PATCOPY.
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
        return ::BitBlt(m_hDC, int16_t(x), int16_t(y), int16_t(width), int16_t(height),
                        src ? src->m_hDC : HDC(0), int16_t(xSrc), int16_t(ySrc), rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop) {
        return ::StretchBlt(m_hDC, int16_t(x), int16_t(y), int16_t(width), int16_t(height),
                            src ? src->m_hDC : HDC(0), int16_t(xSrc), int16_t(ySrc),
                            int16_t(srcWidth), int16_t(srcHeight), rop);
    }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) {
        return ::PatBlt(m_hDC, int16_t(x), int16_t(y), int16_t(width), int16_t(height), rop);
    }
    // The count is narrowed like the coordinates, so one call can take at most 32767 bytes.
    BOOL TextOut(int x, int y, LPCSTR text, int count) {
        return ::TextOut(m_hDC, int16_t(x), int16_t(y), text, int16_t(count));
    }
    SIZE GetTextExtent(LPCSTR text, int count) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    void FillRect(const RECT* rect, CBrush* brush) {
        ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : 0);
    }
    void FrameRect(const RECT* rect, CBrush* brush) {
        ::FrameRect(m_hDC, rect, brush ? HBRUSH(*brush) : 0);
    }
    void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawIcon(int x, int y, HICON icon) {
        return ::DrawIcon(m_hDC, int16_t(x), int16_t(y), icon);
    }
    BOOL Rectangle(int left, int top, int right, int bottom) {
        return ::Rectangle(m_hDC, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
    }
    void MoveTo(int x, int y) { ::MoveTo(m_hDC, int16_t(x), int16_t(y)); }
    // Starts at the current position, which MoveTo sets, and moves it to the end point.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, int16_t(x), int16_t(y)); }
    COLORREF SetPixel(int x, int y, COLORREF color) {
        return ::SetPixel(m_hDC, int16_t(x), int16_t(y), color);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, int16_t(x), int16_t(y)); }

  protected:
    // Only lends the handle: the object still owns it and deletes it in its destructor, so it must
    // outlive its selection here. Null becomes handle 0.
    HGDIOBJ Select(const CGdiObject* object) {
        return ::SelectObject(m_hDC, object ? object->m_hObject : HGDIOBJ(0));
    }
    bool m_bOwned = false; // made by CreateCompatibleDC: deleted with the object
    bool m_bTemporary = false;
    friend void AfxDeleteTempObjects();
};
