// The move that turns what the screen shows into a frame's new picture, found by comparison,
// so that a scrolling picture is copied on the display's side instead of sent again.
#include "user_private.h"

#include <cstdlib>
#include <cstring>

namespace win16::user {
namespace {

constexpr int kMaxShift = 16;

// Whether every pixel of now in the part of rect that d moves rect onto equals before's at p - d.
// The middle rows come first: those are the rows where a wrong shift shows soonest.
bool Matches(const QImage& now, const QImage& before, const QRect& rect, QPoint d) {
    const QRect dest = rect & rect.translated(d);
    if (dest.isEmpty())
        return false;
    const size_t bytes = size_t(dest.width()) * 4;
    const int middle = dest.top() + dest.height() / 2;
    for (int i = 0; i < dest.height(); ++i) {
        const int y = i % 2 ? middle - (i + 1) / 2 : middle + i / 2;
        if (y < dest.top() || y > dest.bottom())
            continue;
        const uchar* a = now.constScanLine(y) + dest.left() * 4;
        const uchar* b = before.constScanLine(y - d.y()) + (dest.left() - d.x()) * 4;
        if (std::memcmp(a, b, bytes) != 0)
            return false;
    }
    return true;
}

} // namespace

QPoint FindShift(const QImage& now, const QImage& before, const QRect& rect, QPoint hint) {
    if (now.depth() != 32 || before.depth() != 32 || now.size() != before.size() ||
        !now.rect().contains(rect) || rect.isEmpty())
        return {};
    if (!hint.isNull() && std::abs(hint.x()) + std::abs(hint.y()) <= kMaxShift &&
        (hint.x() == 0 || hint.y() == 0) && Matches(now, before, rect, hint))
        return hint;
    // Nothing new at all is no move either.
    if (Matches(now, before, rect, QPoint(0, 0)))
        return {};
    for (int step = 1; step <= kMaxShift; ++step)
        for (const QPoint d :
             {QPoint(-step, 0), QPoint(step, 0), QPoint(0, -step), QPoint(0, step)})
            if (d != hint && Matches(now, before, rect, d))
                return d;
    return {};
}

} // namespace win16::user
