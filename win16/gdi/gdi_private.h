// What the files of win16/gdi share: the object and DC tables and the drawing helpers.
#pragma once

#include "win16/gdi.h"

#include <QFont>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcGdi)

namespace win16::gdi {

enum class Kind { Bitmap, Icon, Font, Pen, Brush, Region };

// One GDI object. Tables own objects; a DC refers to what it selected by handle.
struct Object {
    Kind kind;
    bool stock = false;
    int selections = 0;         // DCs that have it selected
    bool deletePending = false; // deleted while selected: freed when the last DC lets go
    QImage image;               // Bitmap, Icon
    LOGFONT logFont{};          // Font
    std::optional<QFont> font;  // Font: resolved when first used (see QtFontOf)
    LOGPEN pen{};               // Pen
    LOGBRUSH brush{};           // Brush
    QRegion region;             // Region
};

struct DeviceContext {
    HWND window = 0;
    bool memory = false;
    QImage* target = nullptr;        // the surface, or the selected bitmap's picture
    QPoint origin;                   // where logical (0, 0) lies in target
    QRect baseClip;                  // target coordinates
    std::optional<QRegion> userClip; // SelectClipRgn, logical coordinates
    QRect dirty;                     // target coordinates touched so far
    HBITMAP bitmap = 0;
    HFONT font = 0;
    HPEN pen = 0;
    HBRUSH brush = 0;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int16_t bkMode = OPAQUE;
    QPoint position; // logical
};

// ---- object.cpp ----
HGDIOBJ AddObject(std::unique_ptr<Object> object);
// The live object of handle with that kind (nullptr for a deleted or other handle).
Object* FindObject(HGDIOBJ handle, Kind kind);
// Also objects whose deletion waits for their DCs; for the DCs that hold them.
Object* HeldObject(HGDIOBJ handle);
void Hold(HGDIOBJ handle);
void LetGo(HGDIOBJ handle);
// Frees an object now, or when the last DC that selected it lets go.
BOOL FreeObject(HGDIOBJ handle);
HBITMAP DefaultBitmap();
bool ObjectHandleInUse(HANDLE handle);

// ---- dc.cpp ----
DeviceContext* FindDC(HDC dc);
HANDLE AllocateHandle(); // one handle space for objects and DCs
// Effective clip of dc in target coordinates.
QRegion ClipOf(const DeviceContext& dc);
// Marks rect (target coordinates) as drawn.
void Touch(DeviceContext& dc, const QRect& rect);
// Begins painting on dc's target with its clip and origin; false when there is nothing to
// paint on (a null target or an empty clip).
bool BeginPainter(DeviceContext& dc, QPainter& painter);
// Makes sure a target picture is 32 bits per pixel so pixels can be handled directly.
void EnsureDirectFormat(QImage& image);

// ---- draw.cpp ----
QColor ToQColor(COLORREF color);
COLORREF FromQRgb(QRgb rgb);
// The solid colour of a brush handle (also COLOR_xxx + 1); nullopt for a null brush.
std::optional<COLORREF> BrushColor(HBRUSH brush);

// ---- blit.cpp ----
// Combines each pixel of dest rect (logical) with source pixels at srcTopLeft of src (target
// coordinates) and the brush colour by the raster operation. src may be null.
bool Blit(DeviceContext& dest, const QRect& rect, const QImage* src, QPoint srcTopLeft, DWORD rop);

// ---- font.cpp ----
QFont SystemFont();
QFont FontFromLogFont(const LOGFONT& logFont);

// ---- icon.cpp / bitmap.cpp ----
QImage BuiltInIcon(int id);
QImage BuiltInBitmap(int id);
// The Qt resource path ":/korvan/<module>/<name>" with .xpm or .png that exists, or empty.
QString ResourcePath(HINSTANCE instance, LPCSTR name);
// The picture at a resource path, read by the handler its suffix names.
QImage ReadResourceImage(const QString& path);

} // namespace win16::gdi
