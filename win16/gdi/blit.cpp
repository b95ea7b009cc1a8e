// Bit-block transfers: BitBlt, StretchBlt, PatBlt and single pixels, by raster operation.
#include "gdi_private.h"

#include <cstring>

namespace win16::gdi {
namespace {

bool UsesSource(BYTE code) {
    return ((code >> 2) ^ code) & 0x33;
}
bool UsesPattern(BYTE code) {
    return ((code >> 4) ^ code) & 0x0F;
}

// The ternary operation of code on pattern, source and destination bits (24-bit colours).
uint32_t Ternary(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    case 0x55:
        return ~d;
    case 0xF0:
        return p;
    case 0xCC:
        return s;
    case 0x33:
        return ~s;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (code & (1 << i))
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

} // namespace

bool Blit(DeviceContext& dest, const QRect& rect, const QImage* src, QPoint srcTopLeft, DWORD rop) {
    const BYTE code = BYTE(rop >> 16);
    if (UsesSource(code) && (!src || src->isNull()))
        return false;
    if (!dest.target || dest.target->isNull())
        return false;
    QRect destRect = rect.translated(dest.origin);
    if (UsesSource(code)) {
        // Only the part of the source rectangle inside the source picture is copied.
        const QPoint shift = destRect.topLeft() - srcTopLeft;
        destRect &= src->rect().translated(shift);
    }
    const QRegion region = ClipOf(dest) & destRect;
    if (region.isEmpty())
        return true;

    uint32_t pattern = 0;
    if (UsesPattern(code)) {
        const std::optional<COLORREF> brush = BrushColor(dest.brush);
        if (!brush)
            return true; // a hollow brush paints nothing
        pattern = qRgb(GetRValue(*brush), GetGValue(*brush), GetBValue(*brush)) & 0xFFFFFF;
    }

    // Copying inside one picture: read from a copy of the source part.
    QImage scratch;
    QPoint srcOffset = srcTopLeft - rect.translated(dest.origin).topLeft();
    if (src && src == dest.target) {
        const QRect needed = region.boundingRect().translated(srcOffset);
        scratch = src->copy(needed);
        src = &scratch;
        srcOffset = -region.boundingRect().topLeft();
    }

    for (const QRect& r : region) {
        const int width = r.width();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* d = reinterpret_cast<QRgb*>(dest.target->scanLine(y)) + r.left();
            const QRgb* s = nullptr;
            if (src)
                s = reinterpret_cast<const QRgb*>(src->constScanLine(y + srcOffset.y())) +
                    r.left() + srcOffset.x();
            if (code == 0xCC) {
                std::memcpy(d, s, size_t(width) * sizeof(QRgb));
                if (src->format() == QImage::Format_ARGB32 ||
                    src->format() == QImage::Format_ARGB32_Premultiplied)
                    for (int x = 0; x < width; ++x)
                        d[x] |= 0xFF000000;
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const uint32_t sv = s ? s[x] & 0xFFFFFF : 0;
                d[x] = 0xFF000000 | (Ternary(code, pattern, sv, d[x] & 0xFFFFFF) & 0xFFFFFF);
            }
        }
    }
    Touch(dest, region.boundingRect());
    return true;
}

} // namespace win16::gdi

using namespace win16::gdi;

namespace {

const QImage* SourceOf(HDC handle, QPoint* origin) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !dc->target || dc->target->isNull())
        return nullptr;
    *origin = dc->origin;
    return dc->target;
}

} // namespace

// BitBlt: combines a rectangle of a source DC into a destination DC.
BOOL BitBlt(HDC destHandle, int16_t x, int16_t y, int16_t width, int16_t height, HDC srcHandle,
            int16_t xSrc, int16_t ySrc, DWORD rop) {
    DeviceContext* dest = FindDC(destHandle);
    if (!dest)
        return FALSE;
    if (width <= 0 || height <= 0)
        return TRUE;
    QPoint srcOrigin;
    const QImage* src = SourceOf(srcHandle, &srcOrigin);
    const QRect rect(x, y, width, height);
    return Blit(*dest, rect, src, QPoint(xSrc, ySrc) + srcOrigin, rop) ? TRUE : FALSE;
}

// StretchBlt: BitBlt that scales the source rectangle to the destination (nearest pixel).
BOOL StretchBlt(HDC destHandle, int16_t x, int16_t y, int16_t width, int16_t height, HDC srcHandle,
                int16_t xSrc, int16_t ySrc, int16_t srcWidth, int16_t srcHeight, DWORD rop) {
    DeviceContext* dest = FindDC(destHandle);
    if (!dest)
        return FALSE;
    if (width == srcWidth && height == srcHeight)
        return BitBlt(destHandle, x, y, width, height, srcHandle, xSrc, ySrc, rop);
    QPoint srcOrigin;
    const QImage* src = SourceOf(srcHandle, &srcOrigin);
    if (!src)
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return TRUE;
    // A negative extent on one side only mirrors the picture along that axis.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    QRect destRect = QRect(x, y, width, height).normalized();
    if (width < 0)
        destRect.translate(1, 0);
    if (height < 0)
        destRect.translate(0, 1);
    QRect srcRect = QRect(xSrc, ySrc, srcWidth, srcHeight).normalized();
    if (srcWidth < 0)
        srcRect.translate(1, 0);
    if (srcHeight < 0)
        srcRect.translate(0, 1);
    srcRect.translate(srcOrigin);
    const QRect part = srcRect & src->rect();
    if (part.isEmpty())
        return TRUE;

    // Where the part of the source inside its picture lands; the rest of dest keeps its pixels.
    auto map = [](int v, int from, int fromSize, int to, int toSize, bool mirror) {
        const long offset = long(v - from) * toSize / fromSize;
        return mirror ? to + toSize - int(offset) : to + int(offset);
    };
    int x0 = map(part.left(), srcRect.left(), srcRect.width(), destRect.left(), destRect.width(),
                 mirrorX);
    int x1 = map(part.right() + 1, srcRect.left(), srcRect.width(), destRect.left(),
                 destRect.width(), mirrorX);
    int y0 = map(part.top(), srcRect.top(), srcRect.height(), destRect.top(), destRect.height(),
                 mirrorY);
    int y1 = map(part.bottom() + 1, srcRect.top(), srcRect.height(), destRect.top(),
                 destRect.height(), mirrorY);
    const QRect target = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                               QPoint(std::max(x0, x1) - 1, std::max(y0, y1) - 1));
    if (target.isEmpty())
        return TRUE;
    // Only the visible part of the scaled picture is ever made.
    QImage scaled = src->copy(part);
    if (mirrorX || mirrorY)
        scaled = scaled.mirrored(mirrorX, mirrorY);
    scaled = scaled.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.format() != QImage::Format_RGB32 && scaled.format() != QImage::Format_ARGB32 &&
        scaled.format() != QImage::Format_ARGB32_Premultiplied)
        scaled.convertTo(QImage::Format_RGB32);
    return Blit(*dest, target, &scaled, QPoint(0, 0), rop) ? TRUE : FALSE;
}

// PatBlt: combines a rectangle with the selected brush.
BOOL PatBlt(HDC handle, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || UsesSource(BYTE(rop >> 16)))
        return FALSE;
    const QRect rect = QRect(x, y, width, height).normalized();
    return Blit(*dc, rect, nullptr, QPoint(), rop) ? TRUE : FALSE;
}

// SetPixel: one pixel; returns the colour set or CLR_INVALID outside the clip.
COLORREF SetPixel(HDC handle, int16_t x, int16_t y, COLORREF color) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    const QPoint p = QPoint(x, y) + dc->origin;
    if (!ClipOf(*dc).contains(p))
        return CLR_INVALID;
    reinterpret_cast<QRgb*>(dc->target->scanLine(p.y()))[p.x()] =
        qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    Touch(*dc, QRect(p, QSize(1, 1)));
    return color & 0xFFFFFF;
}

// GetPixel: the colour of one pixel, CLR_INVALID outside the clip.
COLORREF GetPixel(HDC handle, int16_t x, int16_t y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc)
        return CLR_INVALID;
    const QPoint p = QPoint(x, y) + dc->origin;
    if (!ClipOf(*dc).contains(p))
        return CLR_INVALID;
    return FromQRgb(dc->target->pixel(p));
}
