// Predefined icons, icons from pictures and DrawIcon (win16/gdi/icon.cpp).
#include "gdi_support.h"

#include <gtest/gtest.h>

using gditest::MemoryDC;

namespace {

// Checks icon handles through the pictures behind them and through the pixels DrawIcon leaves in a
// MemoryDC. Predefined icons must survive DestroyIcon, while an icon made from an image must be
// gone after it.
TEST(LoadIcon, PredefinedIconsAreSharedAndPartlyTransparent) {
    gditest::EnsureApplication();
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON icon = LoadIcon(0, id);
        ASSERT_NE(icon, 0);
        EXPECT_EQ(LoadIcon(0, id), icon);
        const QImage image = win16::IconOf(icon);
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
        EXPECT_TRUE(DestroyIcon(icon)); // shared: stays usable
        EXPECT_FALSE(win16::IconOf(icon).isNull());
    }
    EXPECT_NE(LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_QUESTION));
    // No predefined icon has this number, so the load must give 0.
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(5)), 0);
}

TEST(DrawIcon, DrawsOverTheBackgroundWithTransparency) {
    MemoryDC mem(40, 40, RGB(0, 0, 255));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The only opaque pixel; drawn at (10, 20) it must appear at (13, 23), while the transparent
    // corner leaves the blue background.
    picture.setPixel(3, 3, qRgb(255, 0, 0));
    HICON icon = win16::IconFromImage(picture);
    ASSERT_NE(icon, 0);
    EXPECT_TRUE(DrawIcon(mem.dc, 10, 20, icon));
    EXPECT_EQ(mem.At(13, 23), RGB(255, 0, 0));
    EXPECT_EQ(mem.At(10, 20), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(win16::IconOf(icon).isNull());
    // A destroyed handle must make drawing fail.
    EXPECT_FALSE(DrawIcon(mem.dc, 0, 0, icon));
}

} // namespace
