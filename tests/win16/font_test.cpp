// Logical fonts, face-name mapping, metrics, extents and TextOut (win16/gdi/font.cpp).
#include "gdi_support.h"

#include "win16/codepage.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using gditest::MemoryDC;

namespace {

// Builds the logical font the tests below share and returns its handle, which the caller must
// release with DeleteObject. The application is set up first because Qt fonts need one. The face
// arrives as UTF-8 and goes through SJ, since the structure holds it in the two-byte encoding.
HFONT MakeFont(const char* utf8Face, int16_t height, int16_t weight = FW_NORMAL, BYTE italic = 0) {
    gditest::EnsureApplication();
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    // strncpy adds no terminator when it cuts a long name; the zeroed structure supplies it,
    // because the last byte is never written.
    std::strncpy(lf.lfFaceName, SJ(utf8Face), LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Pairs a face name as a program asks for it with the family Qt must really end up using.
struct FaceCase {
    const char* face;
    const char* family;
};
// Both the mapping test and the extent test walk this table, so a new row must satisfy the width
// bounds as well as the family check.
const FaceCase kFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
    {"標準明朝", "IPAMincho"},      {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"", "IPAGothic"},
};

TEST(Font, JapaneseFacesMapToTheIpaFonts) {
    for (const FaceCase& c : kFaces) {
        HFONT font = MakeFont(c.face, -16);
        ASSERT_NE(font, 0);
        // QFontInfo reports the font Qt resolved, not the one requested, so this also needs the
        // IPA fonts to be installed.
        EXPECT_EQ(QFontInfo(win16::FontOf(font)).family(), QString(c.family)) << c.face;
        DeleteObject(font);
    }
}

// Text the face shows whole is laid out by the face alone; a character it lacks keeps the
// fallback fonts in play, so it is still drawn rather than shown as a box.
TEST(Font, FallbackFontsStayOnlyForTextTheFaceLacks) {
    HFONT handle = MakeFont("ＭＳ 明朝", -16);
    const QFont font = win16::FontOf(handle);
    // alone is true where the face has every character, which is when merging with other fonts
    // must be switched off.
    struct Case {
        const char16_t* text;
        bool alone;
    } cases[] = {
        {u"伝言のテストです。ＡＢＣ abc 123", true},
        {u"", true},
        {u"伝言😀", false}, // an emoji: no IPA face has it
        {u"ก", false},     // Thai
    };
    for (const Case& c : cases) {
        const QFont chosen = win16::FontForText(font, QString::fromUtf16(c.text));
        EXPECT_EQ((chosen.styleStrategy() & QFont::NoFontMerging) != 0, c.alone)
            << QString::fromUtf16(c.text).toStdString();
        // The choice may change only the merging strategy: family and pixel size must stay those
        // of the selected font in both cases.
        EXPECT_EQ(QFontInfo(chosen).family(), QString("IPAMincho"));
        EXPECT_EQ(chosen.pixelSize(), font.pixelSize());
    }
    DeleteObject(handle);
}

// Three kanji in a monospaced Japanese font are three em wide: real glyphs, not boxes, and
// never nothing.
TEST(Font, JapaneseTextExtentIsPlausible) {
    MemoryDC mem(10, 10);
    const char* text = SJ("日本語");
    for (const FaceCase& c : kFaces) {
        // A negative height asks for the size of the character itself, a positive one for the
        // whole cell including internal leading. The height checks below differ for that reason.
        for (int16_t height : {-12, -16, -24, 20}) {
            HFONT font = MakeFont(c.face, height);
            HGDIOBJ old = SelectObject(mem.dc, font);
            TEXTMETRIC tm{};
            ASSERT_TRUE(GetTextMetrics(mem.dc, &tm));
            // The count is in bytes, not characters: the three kanji make six.
            const DWORD extent = GetTextExtent(mem.dc, text, int16_t(std::strlen(text)));
            const int width = LOWORD(extent), cell = HIWORD(extent);
            EXPECT_EQ(cell, tm.tmHeight);
            if (height < 0)
                EXPECT_GE(tm.tmHeight, -height) << c.face;
            else
                EXPECT_EQ(tm.tmHeight, height) << c.face;
            // Taking the internal leading off the cell leaves the em for either sign of height.
            // With an em of 16 the width must lie between 38 and 57, around the ideal 48.
            const int em = tm.tmHeight - tm.tmInternalLeading;
            EXPECT_GE(width, 3 * em * 8 / 10) << c.face << " " << height;
            EXPECT_LE(width, 3 * em * 12 / 10) << c.face << " " << height;
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_GE(tm.tmMaxCharWidth, em * 9 / 10); // a full-width character fits
            // A half-width letter is narrower than a kanji.
            EXPECT_LT(LOWORD(GetTextExtent(mem.dc, "i", 1)), width / 3);
            // The font must be out of the DC before it is deleted, so the old one goes back first.
            SelectObject(mem.dc, old);
            DeleteObject(font);
        }
    }
}

TEST(Font, ExtentOfPartsAddsUp) {
    MemoryDC mem(10, 10);
    HFONT font = MakeFont("ＭＳ Ｐゴシック", -16);
    SelectObject(mem.dc, font);
    const std::string text = SJ("Korvanの宣伝AV");
    const int whole = LOWORD(GetTextExtent(mem.dc, text.data(), int16_t(text.size())));
    // Eight bytes are the six letters of the name plus one two-byte kana, so the cut falls between
    // characters and both halves are measured whole.
    const int left = LOWORD(GetTextExtent(mem.dc, text.data(), 8));
    const int right = LOWORD(GetTextExtent(mem.dc, text.data() + 8, int16_t(text.size() - 8)));
    EXPECT_EQ(whole, left + right);
    EXPECT_EQ(LOWORD(GetTextExtent(mem.dc, text.data(), 0)), 0);
    // A count that ends inside a two-byte character measures only the whole characters.
    const std::string kana = SJ("あい");
    // Three bytes hold the first kana and half of the second. The whole result is compared, so
    // width and height must both match those of the single kana.
    EXPECT_EQ(GetTextExtent(mem.dc, kana.data(), 3), GetTextExtent(mem.dc, kana.data(), 2));
    SelectObject(mem.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Draws one character on white and returns the picture.
std::vector<QRgb> Glyph(const char* utf8) {
    MemoryDC mem(24, 24);
    HFONT font = MakeFont("ＭＳ 明朝", -20);
    SelectObject(mem.dc, font);
    const char* text = SJ(utf8);
    TextOut(mem.dc, 2, 2, text, int16_t(std::strlen(text)));
    SelectObject(mem.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    // The drawn pixels belong to the bitmap, so deleting the font beforehand does not affect them.
    return mem.Pixels();
}

TEST(TextOut, KanjiRenderAsDistinctGlyphs) {
    // The same 24 by 24 size as in Glyph, so that the pixel lists can be compared directly.
    const auto blank = MemoryDC(24, 24).Pixels();
    const auto a = Glyph("日"), b = Glyph("本"), c = Glyph("語");
    EXPECT_NE(a, blank);
    // Missing characters would all show the same box, which differs from blank; comparing the
    // glyphs with one another catches that.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
}

TEST(TextOut, OpaqueFillsTheCellAndTransparentKeepsTheBackground) {
    for (int16_t mode : {OPAQUE, TRANSPARENT}) {
        // On a blue ground, red can come only from the background fill and yellow only from the
        // text, so counting colours tells the two apart.
        MemoryDC mem(60, 30, RGB(0, 0, 255));
        HFONT font = MakeFont("ＭＳ ゴシック", -16);
        SelectObject(mem.dc, font);
        // The setters return the previous value, so these three lines also check a new DC's
        // defaults: black text, white background, opaque mode.
        EXPECT_EQ(SetTextColor(mem.dc, RGB(255, 255, 0)), RGB(0, 0, 0));
        EXPECT_EQ(SetBkColor(mem.dc, RGB(255, 0, 0)), RGB(255, 255, 255));
        EXPECT_EQ(SetBkMode(mem.dc, mode), OPAQUE);
        const char* text = SJ("あ.");
        // Three bytes: two for the kana and one for the dot.
        const DWORD extent = GetTextExtent(mem.dc, text, 3);
        EXPECT_TRUE(TextOut(mem.dc, 4, 5, text, 3));
        int yellow = 0, red = 0;
        for (QRgb p : mem.Pixels()) {
            // Text is matched by a threshold and the fill by its exact colour.
            yellow += qRed(p) > 180 && qGreen(p) > 180;
            red += p == qRgb(255, 0, 0);
        }
        EXPECT_GT(yellow, 10);
        // Just inside the cell's last column, below the dot's baseline: background only.
        const COLORREF corner = mem.At(4 + LOWORD(extent) - 1, 5);
        if (mode == OPAQUE) {
            EXPECT_GT(red, 100);
            EXPECT_EQ(corner, RGB(255, 0, 0));
        } else {
            EXPECT_EQ(red, 0);
            EXPECT_EQ(corner, RGB(0, 0, 255));
        }
        // The cell is half-open. It covers x from 4 to 4 + width - 1 and y from 5 to 5 + height -
        // 1, so the first pixel past either edge must still be blue in both modes.
        EXPECT_EQ(mem.At(4 + LOWORD(extent), 5), RGB(0, 0, 255)); // right of the cell
        EXPECT_EQ(mem.At(4, 5 + HIWORD(extent)), RGB(0, 0, 255)); // below the cell
        SelectObject(mem.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

// Only a font that asks for smoothing gets it: every other text is text colour on
// background colour and nothing between.
TEST(TextOut, SmoothedOnlyWhenTheFontAsksForIt) {
    const struct {
        BYTE quality;
        bool smoothed;
    } cases[] = {{DEFAULT_QUALITY, false},
                 {DRAFT_QUALITY, false},
                 {PROOF_QUALITY, false},
                 {NONANTIALIASED_QUALITY, false},
                 {ANTIALIASED_QUALITY, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.quality));
        MemoryDC mem(120, 30, RGB(0, 0, 255));
        LOGFONT lf{};
        lf.lfHeight = -20;
        lf.lfWeight = FW_BOLD;
        lf.lfItalic = 1; // slanted strokes are where smoothing shows most
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lf.lfQuality = c.quality;
        std::strncpy(lf.lfFaceName, SJ("ＭＳ 明朝"), LF_FACESIZE - 1);
        HFONT font = CreateFontIndirect(&lf);
        SelectObject(mem.dc, font);
        SetTextColor(mem.dc, RGB(255, 255, 0));
        // The background colour equals the bitmap's own blue, so the opaque cell adds no third
        // colour to the set counted below.
        SetBkColor(mem.dc, RGB(0, 0, 255));
        const char* text = SJ("表示の文字 Wy");
        TextOut(mem.dc, 2, 2, text, int16_t(std::strlen(text)));
        // Unsmoothed text must give exactly two colours, yellow and blue. Smoothing blends them
        // along the strokes, so a third colour is the sign of it.
        std::set<QRgb> colours;
        int textPixels = 0;
        for (QRgb p : mem.Pixels()) {
            colours.insert(p);
            textPixels += p == qRgb(255, 255, 0);
        }
        EXPECT_GT(textPixels, 50);
        if (c.smoothed)
            EXPECT_GT(colours.size(), 2u);
        else
            EXPECT_EQ(colours, (std::set<QRgb>{qRgb(255, 255, 0), qRgb(0, 0, 255)}));
        SelectObject(mem.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(Font, GetObjectGivesBackTheLogicalFont) {
    HFONT font = MakeFont("ＭＳ 明朝", -18, FW_BOLD, 1);
    LOGFONT lf{};
    // The result is the number of bytes copied, here the whole structure.
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), int16_t(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -18);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, SJ("ＭＳ 明朝"));
    // The italic flag and the weight are checked on the Qt font, which shows that they reached the
    // drawing side and were not just stored.
    const QFont qfont = win16::FontOf(font);
    EXPECT_TRUE(qfont.italic());
    EXPECT_EQ(qfont.weight(), QFont::Bold);
    DeleteObject(font);
}

} // namespace
