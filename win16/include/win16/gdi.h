// GDI of the win16 API: device contexts, bitmaps, icons, fonts, pens, brushes, regions, text.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

#ifndef MAKEINTRESOURCE
// An integer resource id passed where a name is expected (pointer value below 65536).
#define MAKEINTRESOURCE(id) ((LPCSTR)(uintptr_t)(WORD)(id))
#endif
#define IS_INTRESOURCE(p) (((uintptr_t)(p)) < 0x10000)

// ---- Raster operations -------------------------------------------------------------------
#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

// ---- Background modes --------------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2

// ---- Stock objects -----------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// ---- System colours ----------------------------------------------------------------------
#include "win16/syscolors.h"

// ---- Pens and brushes --------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
} LOGBRUSH;

// ---- Fonts -------------------------------------------------------------------------------
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// lfQuality: text is smoothed only for a font that asks for it.
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

// lfHeight < 0: character height in pixels; > 0: cell height; 0: the default size.
// lfFaceName is CP932.
typedef struct tagLOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT;
typedef LOGFONT* LPLOGFONT;

typedef struct tagTEXTMETRIC {
    int16_t tmHeight;
    int16_t tmAscent;
    int16_t tmDescent;
    int16_t tmInternalLeading;
    int16_t tmExternalLeading;
    int16_t tmAveCharWidth;
    int16_t tmMaxCharWidth;
    int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int16_t tmOverhang;
    int16_t tmDigitizedAspectX;
    int16_t tmDigitizedAspectY;
} TEXTMETRIC;
typedef TEXTMETRIC* LPTEXTMETRIC;

// ---- Bitmaps -----------------------------------------------------------------------------
typedef struct tagBITMAP {
    int16_t bmType;
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP;

// ---- Regions -----------------------------------------------------------------------------
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- Predefined icons and OEM bitmaps (instance 0) ---------------------------------------
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

#define OBM_CLOSE 32754
#define OBM_UPARROW 32753
#define OBM_DNARROW 32752
#define OBM_RGARROW 32751
#define OBM_LFARROW 32750
#define OBM_REDUCE 32749
#define OBM_ZOOM 32748
#define OBM_RESTORE 32747
#define OBM_REDUCED 32746
#define OBM_ZOOMD 32745
#define OBM_RESTORED 32744
#define OBM_COMBO 32738
#define OBM_CHECK 32760
#define OBM_SIZE 32766

// ---- Device capabilities -----------------------------------------------------------------
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// ---- Device contexts ---------------------------------------------------------------------
// A memory DC (draws into its selected bitmap; a 1 x 1 monochrome one at first). dc may be 0.
WINAPI_EXPORT HDC CreateCompatibleDC(HDC dc);
WINAPI_EXPORT BOOL DeleteDC(HDC dc);
WINAPI_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
WINAPI_EXPORT BOOL DeleteObject(HGDIOBJ object);
WINAPI_EXPORT HGDIOBJ GetStockObject(int16_t index);
WINAPI_EXPORT int16_t GetObject(HGDIOBJ object, int16_t size, void* buffer);
WINAPI_EXPORT int16_t GetDeviceCaps(HDC dc, int16_t index);
// The window a surface DC belongs to (0 for a memory DC).
WINAPI_EXPORT HWND WindowFromDC(HDC dc);

WINAPI_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
WINAPI_EXPORT COLORREF GetTextColor(HDC dc);
WINAPI_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
WINAPI_EXPORT COLORREF GetBkColor(HDC dc);
WINAPI_EXPORT int16_t SetBkMode(HDC dc, int16_t mode);
WINAPI_EXPORT int16_t GetBkMode(HDC dc);

// ---- Bitmaps and icons -------------------------------------------------------------------
WINAPI_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height);
// Named ("JOBU") or integer resources of instance's module; OEM bitmaps for instance 0.
WINAPI_EXPORT HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT HICON LoadIcon(HINSTANCE instance, LPCSTR name);
WINAPI_EXPORT BOOL DestroyIcon(HICON icon);
WINAPI_EXPORT BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);

// ---- Bit-block transfers -----------------------------------------------------------------
WINAPI_EXPORT BOOL BitBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height, HDC src,
                          int16_t xSrc, int16_t ySrc, DWORD rop);
WINAPI_EXPORT BOOL StretchBlt(HDC dest, int16_t x, int16_t y, int16_t width, int16_t height,
                              HDC src, int16_t xSrc, int16_t ySrc, int16_t srcWidth,
                              int16_t srcHeight, DWORD rop);
WINAPI_EXPORT BOOL PatBlt(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);
WINAPI_EXPORT COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color);
// 0xFFFFFFFF (CLR_INVALID) outside the DC's picture or clip.
WINAPI_EXPORT COLORREF GetPixel(HDC dc, int16_t x, int16_t y);
#define CLR_INVALID 0xFFFFFFFFUL

// ---- Pens, brushes, lines and rectangles -------------------------------------------------
WINAPI_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
WINAPI_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
WINAPI_EXPORT HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
WINAPI_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
// Win16 style: the previous position as MAKELONG(x, y).
WINAPI_EXPORT DWORD MoveTo(HDC dc, int16_t x, int16_t y);
WINAPI_EXPORT BOOL MoveToEx(HDC dc, int16_t x, int16_t y, POINT* previous);
WINAPI_EXPORT DWORD GetCurrentPosition(HDC dc);
// Draws with the selected pen up to, not including, (x, y).
WINAPI_EXPORT BOOL LineTo(HDC dc, int16_t x, int16_t y);
// Outline with the pen, inside with the brush; right and bottom edges excluded.
WINAPI_EXPORT BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
WINAPI_EXPORT int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT int16_t FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
WINAPI_EXPORT void InvertRect(HDC dc, const RECT* rect);
// A dotted frame drawn by inverting pixels: a second call with the same rectangle removes it.
WINAPI_EXPORT void DrawFocusRect(HDC dc, const RECT* rect);
WINAPI_EXPORT COLORREF GetSysColor(int16_t index);

// ---- Regions and clipping ----------------------------------------------------------------
WINAPI_EXPORT HRGN CreateRectRgn(int16_t left, int16_t top, int16_t right, int16_t bottom);
WINAPI_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
WINAPI_EXPORT void SetRectRgn(HRGN region, int16_t left, int16_t top, int16_t right,
                              int16_t bottom);
WINAPI_EXPORT int16_t CombineRgn(HRGN dest, HRGN src1, HRGN src2, int16_t mode);
WINAPI_EXPORT int16_t OffsetRgn(HRGN region, int16_t dx, int16_t dy);
WINAPI_EXPORT BOOL PtInRegion(HRGN region, int16_t x, int16_t y);
WINAPI_EXPORT int16_t GetRgnBox(HRGN region, RECT* rect);
// The DC keeps a copy of region; 0 removes the clip region.
WINAPI_EXPORT int16_t SelectClipRgn(HDC dc, HRGN region);
WINAPI_EXPORT int16_t GetClipBox(HDC dc, RECT* rect);

// ---- Fonts and text (text is CP932 with a byte count) -------------------------------------
WINAPI_EXPORT HFONT CreateFontIndirect(const LOGFONT* font);
WINAPI_EXPORT HFONT CreateFont(int16_t height, int16_t width, int16_t escapement,
                               int16_t orientation, int16_t weight, BYTE italic, BYTE underline,
                               BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                               BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
// Width in the low word, height in the high word.
WINAPI_EXPORT DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count);
WINAPI_EXPORT BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int16_t count, SIZE* size);
WINAPI_EXPORT BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// (x, y) is the top-left corner of the text's cell.
WINAPI_EXPORT BOOL TextOut(HDC dc, int16_t x, int16_t y, LPCSTR text, int16_t count);

WIN16_END_DECLS
