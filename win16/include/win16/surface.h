// Bridge between USER and GDI: device contexts over a window's backing picture, and the Qt
// objects behind GDI handles. Only win16/user and win16/gdi include this header.
#pragma once

#include "win16/types.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace win16 {

// ---- Implemented by win16/gdi -----------------------------------------------------------

// A device context that draws into surface. Logical (0, 0) lies at origin in the surface;
// drawing is clipped to clip (surface coordinates). The DC remembers window for WindowFromDC.
HDC CreateSurfaceDC(HWND window, QImage* surface, QPoint origin, const QRect& clip);
// Ends a surface DC and returns the part of the surface that its drawing touched.
QRect DeleteSurfaceDC(HDC dc);

QFont FontOf(HFONT font); // the Qt font of a logical font (the system font for 0)
// font, or font without fallback fonts when it shows every character of text itself: the same
// picture, without the look-up of fallbacks that costs more than the text.
QFont FontForText(const QFont& font, const QString& text);
QBrush BrushOf(HBRUSH brush);    // the Qt brush of a brush, also of a COLOR_xxx + 1 value
QImage BitmapOf(HBITMAP bitmap); // a copy of a bitmap's picture (null for an unknown handle)
QImage IconOf(HICON icon);       // an icon's picture with transparency
HICON IconFromImage(const QImage& image); // a new icon handle for a picture

// ---- Implemented by win16/user ----------------------------------------------------------

// The backing picture of window's top-level window; origin receives where window's client
// area lies in it and clip the visible part of that client area. Null for a child that is a
// Qt control drawing itself.
QImage* WindowSurface(HWND window, QPoint* origin, QRect* clip);
// Brings the screen up to date for the part dirty of window's backing picture.
void WindowSurfaceChanged(HWND window, const QRect& dirty);

} // namespace win16
