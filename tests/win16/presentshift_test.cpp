// The move found between what the screen shows and a frame's new picture
// (win16/user/presentshift.cpp): exact or none.
#include "../../win16/user/user_private.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

using win16::user::FindShift;

// A picture whose every pixel differs from its neighbours', so only the true move matches.
QImage Pattern(QSize size = QSize(60, 20)) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, x ^ y));
    return image;
}

// before moved by d inside rect; the part that comes into view is new (black).
QImage Moved(const QImage& before, const QRect& rect, QPoint d) {
    QImage now = before;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QPoint from = QPoint(x, y) - d;
            now.setPixel(x, y, rect.contains(from) ? before.pixel(from) : qRgb(0, 0, 0));
        }
    return now;
}

TEST(PresentShift, AMoveAlongOneAxisIsFoundInBothDirections) {
    const QImage before = Pattern();
    const QRect rect(4, 3, 50, 14);
    for (const QPoint d :
         {QPoint(-4, 0), QPoint(3, 0), QPoint(0, 1), QPoint(0, -2), QPoint(-16, 0)})
        EXPECT_EQ(FindShift(Moved(before, rect, d), before, rect, QPoint()), d);
}

TEST(PresentShift, NoMoveForNoChangeAChangedPixelAFarMoveOrPicturesThatDiffer) {
    const QImage before = Pattern();
    const QRect rect(4, 3, 50, 14);
    EXPECT_EQ(FindShift(before, before, rect, QPoint()), QPoint());
    QImage touched = Moved(before, rect, QPoint(-4, 0));
    touched.setPixel(20, 10, qRgb(1, 2, 3)); // inside what the move would bring
    EXPECT_EQ(FindShift(touched, before, rect, QPoint()), QPoint());
    EXPECT_EQ(FindShift(touched, before, rect, QPoint(-4, 0)), QPoint());
    EXPECT_EQ(FindShift(Moved(before, rect, QPoint(-17, 0)), before, rect, QPoint()), QPoint());
    EXPECT_EQ(FindShift(Moved(before, rect, QPoint(-2, 1)), before, rect, QPoint()), QPoint());
    const QImage other = Pattern(QSize(61, 20));
    EXPECT_EQ(FindShift(other, before, rect, QPoint()), QPoint());
    EXPECT_EQ(FindShift(before.convertToFormat(QImage::Format_RGB16), before, rect, QPoint()),
              QPoint());
    EXPECT_EQ(FindShift(before, before, QRect(50, 0, 20, 5), QPoint()), QPoint()); // outside
}

// Only the pixels inside the rectangle count: a change outside it is not the move's.
TEST(PresentShift, PixelsOutsideTheRectangleDoNotCount) {
    const QImage before = Pattern();
    const QRect rect(10, 5, 30, 10);
    QImage now = Moved(before, rect, QPoint(-3, 0));
    for (int x = 0; x < now.width(); ++x)
        now.setPixel(x, 0, qRgb(9, 9, 9));
    EXPECT_EQ(FindShift(now, before, rect, QPoint()), QPoint(-3, 0));
}

// The last move is tried first; one that no longer fits does not hide the true move.
TEST(PresentShift, AHintThatFitsIsTakenAndOneThatDoesNotIsPassedOver) {
    const QImage before = Pattern();
    const QRect rect(4, 3, 50, 14);
    const QImage now = Moved(before, rect, QPoint(-4, 0));
    EXPECT_EQ(FindShift(now, before, rect, QPoint(-4, 0)), QPoint(-4, 0));
    EXPECT_EQ(FindShift(now, before, rect, QPoint(0, 2)), QPoint(-4, 0));
    EXPECT_EQ(FindShift(now, before, rect, QPoint(-40, 0)), QPoint(-4, 0));
}

} // namespace
