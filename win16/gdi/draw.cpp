// Pens, brushes, system colours, lines and rectangles.
#include "gdi_private.h"

#include "win16/surface.h"

#include <array>

namespace win16::gdi {
namespace {

constexpr std::array<COLORREF, COLOR_BTNHIGHLIGHT + 1> kSysColors = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(255, 255, 255), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(255, 255, 255), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
};

QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Calls visit(pixel) for every pixel of the logical rectangle that the clip lets through.
template <typename Visit> void ForEachPixel(DeviceContext& dc, const QRect& logical, Visit visit) {
    const QRect rect = logical.translated(dc.origin);
    const QRegion clip = ClipOf(dc) & rect;
    for (const QRect& r : clip) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(dc.target->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                visit(row[x]);
        }
    }
    Touch(dc, rect);
}

void FillSolid(DeviceContext& dc, const QRect& logical, QRgb color) {
    ForEachPixel(dc, logical, [color](QRgb& p) { p = color; });
}

void InvertLogical(DeviceContext& dc, const QRect& logical) {
    ForEachPixel(dc, logical, [](QRgb& p) { p ^= 0x00FFFFFF; });
}

void SetClipped(DeviceContext& dc, const QRegion& clip, QPoint logical, QRgb color) {
    const QPoint p = logical + dc.origin;
    if (clip.contains(p))
        reinterpret_cast<QRgb*>(dc.target->scanLine(p.y()))[p.x()] = color;
}

// Dash patterns of the one-pixel pen styles, in pixels on, off, on, ...
std::vector<int> PatternOf(UINT style) {
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// A line from a to b, b excluded, as the original one-pixel pens draw it.
void ThinLine(DeviceContext& dc, QPoint a, QPoint b, const LOGPEN& pen) {
    const QRegion clip = ClipOf(dc);
    if (clip.isEmpty())
        return;
    const QRgb color = ToQRgb(pen.lopnColor);
    const std::vector<int> pattern = PatternOf(pen.lopnStyle);
    size_t segment = 0;
    int left = pattern.empty() ? 0 : pattern[0];
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    QPoint p = a;
    while (p != b) {
        if (pattern.empty() || segment % 2 == 0)
            SetClipped(dc, clip, p, color);
        if (!pattern.empty() && --left == 0) {
            segment = (segment + 1) % pattern.size();
            left = pattern[segment];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.ry() += sy;
        }
    }
    Touch(dc, QRect(a, b).normalized().translated(dc.origin));
}

void Line(DeviceContext& dc, QPoint a, QPoint b) {
    Object* pen = HeldObject(dc.pen);
    if (!pen || pen->pen.lopnStyle == PS_NULL || a == b)
        return;
    if (pen->pen.lopnWidth.x <= 1) {
        ThinLine(dc, a, b, pen->pen);
        return;
    }
    QPainter painter;
    if (!BeginPainter(dc, painter))
        return;
    painter.setPen(QPen(ToQColor(pen->pen.lopnColor), pen->pen.lopnWidth.x, Qt::SolidLine,
                        Qt::FlatCap, Qt::MiterJoin));
    painter.drawLine(a, b);
    const int w = pen->pen.lopnWidth.x;
    Touch(dc, QRect(a, b).normalized().adjusted(-w, -w, w, w).translated(dc.origin));
}

QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQRgb(QRgb rgb) {
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

std::optional<COLORREF> BrushColor(HBRUSH brush) {
    if (brush >= 1 && brush <= kSysColors.size())
        return kSysColors[brush - 1];
    Object* object = HeldObject(brush);
    if (!object || object->kind != Kind::Brush || object->brush.lbStyle == BS_NULL)
        return std::nullopt;
    return object->brush.lbColor;
}

} // namespace win16::gdi

using namespace win16::gdi;

QBrush win16::BrushOf(HBRUSH brush) {
    const std::optional<COLORREF> color = BrushColor(brush);
    return color ? QBrush(ToQColor(*color)) : QBrush(Qt::NoBrush);
}

// GetSysColor: the colours of the default scheme.
COLORREF GetSysColor(int16_t index) {
    return index >= 0 && size_t(index) < kSysColors.size() ? kSysColors[index] : 0;
}

// CreateSolidBrush: a brush of one colour.
HBRUSH CreateSolidBrush(COLORREF color) {
    const LOGBRUSH brush{BS_SOLID, color & 0xFFFFFF, 0};
    return CreateBrushIndirect(&brush);
}

// CreateBrushIndirect: solid and hollow brushes.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return 0;
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL) {
        qCDebug(lcGdi) << "stub: brush style" << brush->lbStyle;
        return 0;
    }
    auto object = std::make_unique<Object>();
    object->kind = Kind::Brush;
    object->brush = *brush;
    return AddObject(std::move(object));
}

// CreatePen: a pen of a style, width and colour.
HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    const LOGPEN pen{UINT(style), POINT{width, 0}, color & 0xFFFFFF};
    return CreatePenIndirect(&pen);
}

// CreatePenIndirect: a pen from its description.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen || pen->lopnStyle > PS_INSIDEFRAME)
        return 0;
    auto object = std::make_unique<Object>();
    object->kind = Kind::Pen;
    object->pen = *pen;
    if (object->pen.lopnWidth.x < 1)
        object->pen.lopnWidth.x = 1;
    if (object->pen.lopnStyle == PS_INSIDEFRAME)
        object->pen.lopnStyle = PS_SOLID;
    return AddObject(std::move(object));
}

// MoveTo: sets the current position; returns the previous one.
DWORD MoveTo(HDC handle, int16_t x, int16_t y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return 0;
    const QPoint previous = std::exchange(dc->position, QPoint(x, y));
    return DWORD(MAKELONG(previous.x(), previous.y()));
}

// MoveToEx: MoveTo with the previous position in a POINT.
BOOL MoveToEx(HDC handle, int16_t x, int16_t y, POINT* previous) {
    if (!FindDC(handle))
        return FALSE;
    const DWORD old = MoveTo(handle, x, y);
    if (previous)
        *previous = POINT{int16_t(LOWORD(old)), int16_t(HIWORD(old))};
    return TRUE;
}

// GetCurrentPosition: the current position as MAKELONG(x, y).
DWORD GetCurrentPosition(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? DWORD(MAKELONG(dc->position.x(), dc->position.y())) : 0;
}

// LineTo: a line with the current pen from the current position.
BOOL LineTo(HDC handle, int16_t x, int16_t y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    Line(*dc, dc->position, QPoint(x, y));
    dc->position = QPoint(x, y);
    return TRUE;
}

// Rectangle: outlined with the pen and filled with the brush.
BOOL Rectangle(HDC handle, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    if (const std::optional<COLORREF> fill = BrushColor(dc->brush))
        FillSolid(*dc, rect.adjusted(1, 1, -1, -1), ToQRgb(*fill));
    Object* pen = HeldObject(dc->pen);
    if (pen && pen->pen.lopnStyle != PS_NULL) {
        const QPoint corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                  rect.bottomLeft()};
        for (int i = 0; i < 4; ++i)
            Line(*dc, corners[i], corners[(i + 1) % 4]);
    }
    return TRUE;
}

// FillRect: fills a rectangle (right and bottom edges excluded) with a brush.
int16_t FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !rect)
        return 0;
    if (const std::optional<COLORREF> color = BrushColor(brush))
        FillSolid(*dc, ToQRect(*rect), ToQRgb(*color));
    return 1;
}

// FrameRect: a one-pixel border in a brush's colour.
int16_t FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDC(handle);
    const std::optional<COLORREF> color = BrushColor(brush);
    if (!dc || !rect || !color)
        return 0;
    const QRect r = ToQRect(*rect);
    if (r.isEmpty())
        return 1;
    const QRgb c = ToQRgb(*color);
    FillSolid(*dc, QRect(r.left(), r.top(), r.width(), 1), c);
    FillSolid(*dc, QRect(r.left(), r.bottom(), r.width(), 1), c);
    FillSolid(*dc, QRect(r.left(), r.top(), 1, r.height()), c);
    FillSolid(*dc, QRect(r.right(), r.top(), 1, r.height()), c);
    return 1;
}

// InvertRect: inverts the colour of every pixel of a rectangle.
void InvertRect(HDC handle, const RECT* rect) {
    if (DeviceContext* dc = FindDC(handle); dc && rect)
        InvertLogical(*dc, ToQRect(*rect));
}

// DrawFocusRect: a dotted frame by inversion; every border pixel is inverted at most once,
// so drawing it again restores the picture.
void DrawFocusRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !rect)
        return;
    const QRect r = ToQRect(*rect);
    if (r.isEmpty())
        return;
    const QRegion clip = ClipOf(*dc);
    auto dot = [&](int x, int y) {
        if ((x - r.left() + y - r.top()) % 2 != 0)
            return;
        const QPoint p = QPoint(x, y) + dc->origin;
        if (clip.contains(p))
            reinterpret_cast<QRgb*>(dc->target->scanLine(p.y()))[p.x()] ^= 0x00FFFFFF;
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
    Touch(*dc, r.translated(dc->origin));
}
