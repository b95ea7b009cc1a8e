// Fonts and text: logical fonts over Qt fonts, face-name mapping, metrics, extents, TextOut.
#include "gdi_private.h"

#include "win16/codepage.h"
#include "win16/surface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>
#include <cstring>

namespace win16::gdi {
namespace {

constexpr int kDefaultCellHeight = 16; // the system font's cell on the original display

// Japanese faces of the original system and the installed fonts that stand in for them.
struct FaceMapping {
    const char* face; // UTF-8
    const char* family;
};
constexpr FaceMapping kFaceMappings[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"標準明朝", "IPAMincho"},      {"標準ゴシック", "IPAGothic"},
    {"System", "IPAGothic"},        {"Terminal", "IPAGothic"},
    {"Fixedsys", "IPAGothic"},      {"Courier", "IPAGothic"},
};

QString FamilyFor(const QString& face, const LOGFONT& lf) {
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        return face;
    for (const FaceMapping& m : kFaceMappings) {
        if (face == QString::fromUtf8(m.face))
            return QString::fromLatin1(m.family);
    }
    if (!face.isEmpty() && lf.lfCharSet != SHIFTJIS_CHARSET)
        return face; // a Latin face not installed: Qt finds the nearest
    const bool roman = (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN;
    const bool proportional = (lf.lfPitchAndFamily & 0x03) == VARIABLE_PITCH;
    if (roman)
        return proportional ? "IPAPMincho" : "IPAMincho";
    return proportional ? "IPAPGothic" : "IPAGothic";
}

// The cell is the face's own ascent and descent, which fallback fonts do not change: measured
// without them, each trial size costs one font engine and no look-up of fallbacks.
int CellHeight(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

// The pixel size whose cell (ascent + descent) is cell pixels high, or the nearest below.
int PixelSizeForCell(QFont font, int cell) {
    font.setPixelSize(cell);
    const int measured = CellHeight(font);
    if (measured <= 0 || measured == cell)
        return cell;
    int size = std::max(1, int(std::lround(double(cell) * cell / measured)));
    font.setPixelSize(size);
    while (size > 1 && CellHeight(font) > cell) {
        font.setPixelSize(--size);
    }
    while (true) {
        font.setPixelSize(size + 1);
        if (CellHeight(font) > cell)
            break;
        ++size;
    }
    return size;
}

// Matching a logical font to an installed one takes a font engine per trial size, so it waits
// until the font is measured or drawn with: every DC holds the stock font from the start.
const QFont& QtFontOf(Object& font) {
    if (!font.font)
        font.font = FontFromLogFont(font.logFont);
    return *font.font;
}

const QFont& FontOfDC(const DeviceContext& dc) {
    if (Object* font = HeldObject(dc.font); font && font->kind == Kind::Font)
        return QtFontOf(*font);
    static const QFont system = SystemFont();
    return system;
}

// Text in a DC is smoothed only when its font asks for it, so that a picture of text holds
// nothing but the text and the background colour; it is measured in the same font as it is
// drawn. Controls keep their own look.
QFont DrawingFontOfDC(const DeviceContext& dc) {
    QFont font = FontOfDC(dc);
    const Object* object = HeldObject(dc.font);
    const bool smoothed =
        object && object->kind == Kind::Font && object->logFont.lfQuality >= ANTIALIASED_QUALITY;
    if (!smoothed)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

QString TextOf(LPCSTR text, int16_t count) {
    if (!text || count <= 0)
        return {};
    // A byte count that cuts a two-byte character in half drops its first byte.
    size_t n = 0, whole = 0;
    while (n < size_t(count)) {
        n += IsLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n <= size_t(count))
            whole = n;
    }
    return QString::fromStdString(Cp932ToUtf8(std::string_view(text, whole)));
}

} // namespace

QFont FontFromLogFont(const LOGFONT& lf) {
    const size_t faceBytes = strnlen(lf.lfFaceName, LF_FACESIZE);
    const QString face =
        QString::fromStdString(Cp932ToUtf8(std::string_view(lf.lfFaceName, faceBytes)));
    QFont font;
    // The Japanese gothic stays behind every face so that kanji and kana never show as boxes.
    font.setFamilies({FamilyFor(face, lf), QStringLiteral("IPAGothic")});
    font.setKerning(false); // extents of parts must add up to the extent of the whole
    // Light hinting sends FreeType's auto-hinter over dozens of reference kanji spread across
    // the large Japanese fonts, faulting in megabytes of them per process; the fonts' own
    // hinting keeps the whole-pixel metrics without that.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(lf.lfWeight <= 0 ? QFont::Normal
                                    : QFont::Weight(std::min<int>(lf.lfWeight, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    if (lf.lfHeight < 0)
        font.setPixelSize(-lf.lfHeight);
    else
        font.setPixelSize(PixelSizeForCell(font, lf.lfHeight ? lf.lfHeight : kDefaultCellHeight));
    if (lf.lfWidth > 0) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(100 * lf.lfWidth / average, 1, 4000));
    }
    if (lf.lfEscapement != 0)
        qCDebug(lcGdi) << "stub: font escapement" << lf.lfEscapement;
    return font;
}

QFont SystemFont() {
    LOGFONT lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH;
    return FontFromLogFont(lf);
}

} // namespace win16::gdi

using namespace win16::gdi;

QFont win16::FontForText(const QFont& font, const QString& text) {
    if (font.styleStrategy() & QFont::NoFontMerging)
        return font;
    QFont alone = font;
    alone.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    const QFontMetrics fm(alone);
    for (const char32_t c : text.toUcs4())
        if (!fm.inFontUcs4(c))
            return font;
    return alone;
}

QFont win16::FontOf(HFONT handle) {
    if (Object* font = FindObject(handle, Kind::Font))
        return QtFontOf(*font);
    return SystemFont();
}

// CreateFontIndirect: a logical font; Japanese faces map to the installed IPA fonts.
HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return 0;
    if (!qGuiApp) {
        qCWarning(lcGdi) << "CreateFontIndirect needs the application object";
        return 0;
    }
    auto object = std::make_unique<Object>();
    object->kind = Kind::Font;
    object->logFont = *logFont;
    object->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return AddObject(std::move(object));
}

// CreateFont: CreateFontIndirect from its fields.
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation,
                 int16_t weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                 BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR faceName) {
    LOGFONT lf{height,    width,   escapement,   orientation,   weight,  italic,         underline,
               strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// GetTextExtent: width (low word) and height (high word) of CP932 text in the DC's font.
DWORD GetTextExtent(HDC handle, LPCSTR text, int16_t count) {
    SIZE size{};
    if (!GetTextExtentPoint(handle, text, count, &size))
        return 0;
    return DWORD(MAKELONG(size.cx, size.cy));
}

// GetTextExtentPoint: GetTextExtent into a SIZE.
BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int16_t count, SIZE* size) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !size || count < 0)
        return FALSE;
    const QString str = TextOf(text, count);
    const QFontMetrics fm(win16::FontForText(DrawingFontOfDC(*dc), str));
    const int width = fm.horizontalAdvance(str);
    size->cx = int16_t(std::min(width, 0x7FFF));
    size->cy = int16_t(fm.ascent() + fm.descent());
    return TRUE;
}

// GetTextMetrics: the metrics of the DC's font.
BOOL GetTextMetrics(HDC handle, TEXTMETRIC* tm) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !tm)
        return FALSE;
    const QFont font = DrawingFontOfDC(*dc);
    const QFontMetrics fm(font);
    const Object* object = HeldObject(dc->font);
    const LOGFONT lf = object && object->kind == Kind::Font ? object->logFont : LOGFONT{};
    *tm = TEXTMETRIC{};
    tm->tmAscent = int16_t(fm.ascent());
    tm->tmDescent = int16_t(fm.descent());
    tm->tmHeight = int16_t(fm.ascent() + fm.descent());
    tm->tmInternalLeading = int16_t(std::max(0, tm->tmHeight - font.pixelSize()));
    tm->tmExternalLeading = int16_t(std::max(0, fm.leading()));
    const int average = fm.averageCharWidth();
    tm->tmAveCharWidth = int16_t(average > 0 ? average : fm.horizontalAdvance(QLatin1Char('x')));
    // The widest characters callers lay out: a full-width kana or kanji, or a wide letter.
    int widest = 0;
    for (const char16_t c : {u'W', u'M', u'@', u'\u3042', u'\u6F22', u'\uFF37'})
        widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
    tm->tmMaxCharWidth = int16_t(std::max(widest, int(tm->tmAveCharWidth)));
    tm->tmWeight = int16_t(lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL);
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = 0x20;
    tm->tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | 0x04);
    tm->tmCharSet = object && object->kind == Kind::Font ? lf.lfCharSet : SHIFTJIS_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

// TextOut: CP932 text with its cell's top-left corner at (x, y), in the text colour, on the
// background colour in OPAQUE mode.
BOOL TextOut(HDC handle, int16_t x, int16_t y, LPCSTR text, int16_t count) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    const QString str = TextOf(text, count);
    if (str.isEmpty())
        return TRUE;
    const QFont font = win16::FontForText(DrawingFontOfDC(*dc), str);
    const QFontMetrics fm(font);
    const QRect cell(x, y, fm.horizontalAdvance(str), fm.ascent() + fm.descent());
    QPainter painter;
    if (!BeginPainter(*dc, painter))
        return TRUE;
    if (dc->bkMode == OPAQUE)
        painter.fillRect(cell, ToQColor(dc->bkColor));
    painter.setFont(font);
    painter.setPen(ToQColor(dc->textColor));
    painter.drawText(QPoint(x, y + fm.ascent()), str);
    painter.end();
    // Italic glyphs may lean out of the cell.
    Touch(*dc, cell.adjusted(-2, 0, fm.height() / 2, 0).translated(dc->origin));
    return TRUE;
}
