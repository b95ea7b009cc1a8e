// Bitmaps: compatible bitmaps, resources and OEM bitmaps (win16/gdi/bitmap.cpp, icon.cpp).
#include "gdi_support.h"

#include "win16/kernel.h"
#include "win16/program.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>

#include <gtest/gtest.h>

namespace {

// A default QSize is (-1, -1) and invalid. It comes back when GetObject does not fill a whole
// BITMAP, so a load that gave no bitmap compares equal to the {} entries in the tables below.
QSize SizeOf(HGDIOBJ bitmap) {
    BITMAP bm{};
    if (GetObject(bitmap, sizeof bm, &bm) != sizeof bm)
        return {};
    return QSize(bm.bmWidth, bm.bmHeight);
}

TEST(CreateCompatibleBitmap, SizesAndLimits) {
    gditest::EnsureApplication();
    struct Case {
        // A zero width still yields a bitmap, widened to one pixel, so {0, 5} expects 1x5. A
        // negative width and a size of 32767x32767 are refused, which the invalid QSize stands
        // for.
        int16_t w, h;
        QSize expected; // invalid: no bitmap
    } cases[] = {
        {400, 40, {400, 40}}, {16, 16, {16, 16}}, {0, 5, {1, 5}}, {-1, 5, {}}, {32767, 32767, {}}};
    for (const Case& c : cases) {
        HBITMAP bitmap = CreateCompatibleBitmap(0, c.w, c.h);
        // Validity and size are checked apart: the handle must be zero exactly when the expected
        // size is invalid, and SizeOf must then agree.
        EXPECT_EQ(bitmap != 0, c.expected.isValid()) << c.w << "x" << c.h;
        EXPECT_EQ(SizeOf(bitmap), c.expected);
        DeleteObject(bitmap);
    }
}

TEST(LoadBitmap, OemBitmapsForInstanceZero) {
    gditest::EnsureApplication();
    for (int id : {OBM_UPARROW, OBM_DNARROW, OBM_LFARROW, OBM_RGARROW, OBM_COMBO, OBM_CLOSE,
                   OBM_REDUCE, OBM_ZOOM, OBM_RESTORE, OBM_CHECK, OBM_SIZE}) {
        HBITMAP bitmap = LoadBitmap(0, MAKEINTRESOURCE(id));
        ASSERT_NE(bitmap, 0) << id;
        EXPECT_GE(SizeOf(bitmap).width(), 16);
        DeleteObject(bitmap);
    }
    // An id outside the OEM set must give no bitmap, even though instance zero is accepted for the
    // ids above.
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(1)), 0);
}

// Program resources: pictures under ":/korvan/<module>/", registered here from a file that
// Qt's resource compiler makes.
class ResourceTest : public testing::Test {
  protected:
    // Runs before each test: starts the Win16 layer to get an instance, writes the pictures to
    // disk, has rcc pack them, and registers the pack with Qt. The pictures are written with
    // relative paths, so they land in the current directory.
    void SetUp() override {
        gditest::EnsureApplication();
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        HINSTANCE previous = 0;
        LPSTR cmdLine = nullptr;
        // Must come before GetModuleFileName, which needs the instance filled in here.
        Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
        char path[512] = {};
        GetModuleFileName(instance, path, sizeof path);
        // The resource prefix below is built from this lower-case base name of the running module,
        // so the pictures are registered under the module that the tests pass to LoadBitmap and
        // LoadIcon.
        QString module = QFileInfo(QString::fromLocal8Bit(path)).completeBaseName().toLower();

        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/rcc";
        // Without rcc nothing can be registered, so the tests of this fixture are skipped rather
        // than failed.
        if (!QFile::exists(rcc))
            GTEST_SKIP() << "no resource compiler at " << rcc.toStdString();
        QDir().mkpath("pics");
        QImage jobu(32, 32, QImage::Format_RGB32);
        jobu.fill(Qt::red);
        ASSERT_TRUE(jobu.save("pics/JOBU.xpm"));
        QImage strip(171, 16, QImage::Format_RGB32);
        strip.fill(Qt::blue);
        ASSERT_TRUE(strip.save("pics/102.png"));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        // One opaque green pixel on a clear ground lets a test tell kept transparency from a
        // filled background.
        icon.setPixel(16, 16, qRgb(0, 255, 0));
        ASSERT_TRUE(icon.save("pics/2.png"));
        // XPM pictures written by hand: comments that hold quotes, a file cut short, a string
        // never closed.
        const std::pair<const char*, const char*> texts[] = {
            {"3.xpm", "/* XPM */\n/* a \"quoted\" word */\nstatic const char* const x[] = {\n"
                      "\"3 2 2 1\",\n\". c None\",\n/* \"colours\" */ \"r c #FF0000\",\n"
                      "\"r.r\",\n\".r.\"};\n"},
            {"4.xpm", "/* XPM */\nstatic const char* const x[] = {\n\"3 9 1 1\",\n"
                      "\"r c #FF0000\",\n\"rrr\"};\n"},
            {"5.xpm", "/* XPM */\nstatic const char* const x[] = {\n\"1 1 1 1\",\n"
                      "\"r c #FF0000\",\n\"r};\n"},
        };
        // Each QFile is destroyed at the end of its turn, which closes it and flushes the text
        // before rcc reads it.
        for (const auto& [name, text] : texts) {
            QFile file(QString("pics/") + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        QFile qrc("pics.qrc");
        ASSERT_TRUE(qrc.open(QIODevice::WriteOnly));
        // The aliases are the names the lookup sees: a named picture goes by its name and a
        // numbered one by its decimal number, so MAKEINTRESOURCE(102) finds 102.png.
        qrc.write(QString("<RCC><qresource prefix=\"/korvan/%1\">"
                          "<file alias=\"JOBU.xpm\">pics/JOBU.xpm</file>"
                          "<file alias=\"102.png\">pics/102.png</file>"
                          "<file alias=\"2.png\">pics/2.png</file>"
                          "<file alias=\"3.xpm\">pics/3.xpm</file>"
                          "<file alias=\"4.xpm\">pics/4.xpm</file>"
                          "<file alias=\"5.xpm\">pics/5.xpm</file>"
                          "</qresource></RCC>")
                      .arg(module)
                      .toUtf8());
        // Closing flushes the list to disk; rcc is a separate process and could otherwise read an
        // incomplete file.
        qrc.close();
        ASSERT_EQ(QProcess::execute(rcc, {"-binary", "pics.qrc", "-o", "pics.rcc"}), 0);
        ASSERT_TRUE(QResource::registerResource("pics.rcc"));
    }
    // Zero until SetUp fills it in; the tests pass it to the load calls.
    HINSTANCE instance = 0;
};

TEST_F(ResourceTest, ByNameAnyCaseAndByNumber) {
    // "JOBD" and 103 have no entry in the registered list, so both expect the invalid size. "jobu"
    // has to find JOBU.xpm despite the different case.
    struct Case {
        LPCSTR name;
        QSize size;
    } cases[] = {{"JOBU", {32, 32}},
                 {"jobu", {32, 32}},
                 {MAKEINTRESOURCE(102), {171, 16}},
                 {"JOBD", {}},
                 {MAKEINTRESOURCE(103), {}}};
    for (const Case& c : cases) {
        HBITMAP bitmap = LoadBitmap(instance, c.name);
        EXPECT_EQ(SizeOf(bitmap), c.size);
        DeleteObject(bitmap);
    }
    HBITMAP jobu = LoadBitmap(instance, "JOBU");
    EXPECT_EQ(win16::BitmapOf(jobu).pixel(5, 5), qRgb(255, 0, 0));
    DeleteObject(jobu);
}

TEST_F(ResourceTest, IconsKeepTheirTransparency) {
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(2));
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(2)), icon); // loaded once
    const QImage image = win16::IconOf(icon);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // qRgb sets alpha to 255, so this comparison checks that the pixel is opaque as well as green.
    EXPECT_EQ(image.pixel(16, 16), qRgb(0, 255, 0));
    EXPECT_EQ(LoadIcon(instance, "NOSUCH"), 0);
}

// XPM text is read whole past its comments; a file that holds fewer lines than its header
// announces, or a string never closed, gives no picture rather than a read past its end.
TEST_F(ResourceTest, XpmPicturesAreReadPastCommentsAndRefusedWhenCutShort) {
    // The header of 3.xpm reads "3 2 2 1": three wide, two high, two colours, one character per
    // pixel. With "." clear and "r" red, the rows "r.r" and ".r." put red at (0, 0) and (1, 1) and
    // leave (1, 0) clear.
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(3));
    ASSERT_NE(icon, 0);
    const QImage image = win16::IconOf(icon);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
    // 4.xpm announces nine rows but holds one; the only row of 5.xpm lacks its closing quote. Both
    // must fail as icon and as bitmap.
    for (int id : {4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(id)), 0);
        EXPECT_EQ(SizeOf(LoadBitmap(instance, MAKEINTRESOURCE(id))), QSize());
    }
}

} // namespace
