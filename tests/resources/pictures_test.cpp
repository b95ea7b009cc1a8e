// Every picture of the three modules loads from the embedded resources in the 16-colour palette.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace {

// Checks the pictures embedded as Qt resources against one table of expected names, sizes and
// transparency. The table drives two opposite tests: one loads each entry and checks its pixels,
// the other walks the resource folders for files the table lacks. The remaining tests load
// pictures by name and compare pixels, between the states of a button or between the cells of the
// strip. They share no changing state, so their order does not matter.
struct Picture {
    const char* module;
    QString name;
    int width;
    int height;
    bool icon; // may be transparent around the picture
};

// A picture added to the resources needs an entry here, or NoFileOutsideTheKnownSet fails.
std::vector<Picture> AllPictures() {
    std::vector<Picture> pictures;
    for (const char* button : {"JOB", "LIST", "ENV", "HELP", "EXIT"})
        for (const char* variant : {"U", "D", "F", "X"})
            pictures.push_back({"kormain", QString(button) + variant, 32, 32, false});
    pictures.push_back({"kormain", "2", 32, 32, true});
    pictures.push_back({"kormain", "PROGRAM", 32, 32, true});
    pictures.push_back({"kormain", "102", 171, 16, false});
    pictures.push_back({"korbord", "2", 32, 32, true});
    for (const char* page : {"109", "110", "111", "112", "113"})
        pictures.push_back({"korva2", page, 32, 32, false});
    return pictures;
}

// For example "kormain" and "JOBU" give ":/korvan/kormain/JOBU.xpm".
QString PathOf(const char* module, const QString& name) {
    return QString(":/korvan/%1/%2.xpm").arg(module, name);
}

// A missing or unreadable picture gives a null image, not an error, so callers test isNull before
// trusting pixels.
QImage Load(const char* module, const QString& name) {
    return QImage(PathOf(module, name));
}

// The values carry alpha FF because QImage::pixel returns ARGB; without it no opaque pixel would
// match.
const QSet<QRgb>& Palette() {
    static const QSet<QRgb> palette = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                       0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                       0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                       0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    return palette;
}

} // namespace

TEST(Pictures, EachLoadsAtItsSizeInTheSixteenColours) {
    for (const Picture& p : AllPictures()) {
        SCOPED_TRACE(PathOf(p.module, p.name).toStdString());
        const QImage image = Load(p.module, p.name);
        // Ends the whole test at the first picture that fails to load, so later ones go unchecked.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), p.width);
        EXPECT_EQ(image.height(), p.height);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        bool transparent = false;
        for (QRgb c : colours) {
            // Transparent pixels have no place in the palette, so they are noted and skipped
            // before the lookup.
            if (qAlpha(c) == 0) {
                transparent = true;
                continue;
            }
            EXPECT_TRUE(Palette().contains(c)) << std::hex << c;
        }
        // The transparent value is counted as well, so an icon has room for at most 15 palette
        // colours beside it.
        EXPECT_LE(colours.size(), 16);
        // Works both ways: an icon must have a transparent pixel and any other picture must have
        // none.
        EXPECT_EQ(transparent, p.icon);
    }
}

TEST(Pictures, NoFileOutsideTheKnownSet) {
    QSet<QString> expected;
    for (const Picture& p : AllPictures())
        expected.insert(PathOf(p.module, p.name));
    // Finds only surplus files; a missing one shows up in the loading test.
    for (const char* module : {"kormain", "korbord", "korva2"}) {
        const QDir dir(QString(":/korvan/%1").arg(module));
        for (const QString& file : dir.entryList(QDir::Files))
            EXPECT_TRUE(expected.contains(dir.filePath(file))) << file.toStdString();
    }
}

// Pressing moves the picture one pixel right and down; the face inside the bevel is the same.
TEST(Pictures, PressedButtonIsTheUpPictureShifted) {
    for (const char* button : {"JOB", "LIST", "ENV", "HELP", "EXIT"}) {
        SCOPED_TRACE(button);
        const QImage up = Load("kormain", QString(button) + "U");
        const QImage down = Load("kormain", QString(button) + "D");
        ASSERT_FALSE(up.isNull() || down.isNull());
        int differences = 0;
        // Compares 26 x 26 pixels: 3 to 28 in the up picture against 4 to 29 in the pressed one.
        // Counting the differences gives one failure per button instead of one per pixel.
        for (int y = 3; y <= 28; ++y)
            for (int x = 3; x <= 28; ++x)
                differences += up.pixel(x, y) != down.pixel(x + 1, y + 1);
        EXPECT_EQ(differences, 0);
        // The bevel turns round: light at the top left when up, dark when down.
        EXPECT_EQ(up.pixel(1, 10), 0xFFFFFFFF);
        EXPECT_EQ(down.pixel(1, 10), 0xFF808080);
    }
}

TEST(Pictures, FocusAndDisabledDifferFromUp) {
    // The four palette entries whose red, green and blue are equal.
    const QSet<QRgb> greys = {0xFF000000, 0xFF808080, 0xFFC0C0C0, 0xFFFFFFFF};
    for (const char* button : {"JOB", "LIST", "ENV", "HELP", "EXIT"}) {
        SCOPED_TRACE(button);
        const QImage up = Load("kormain", QString(button) + "U");
        const QImage focus = Load("kormain", QString(button) + "F");
        const QImage off = Load("kormain", QString(button) + "X");
        EXPECT_NE(up, focus);
        EXPECT_NE(up, off);
        // The disabled picture carries no colour, only greys on the face.
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x)
                ASSERT_TRUE(greys.contains(off.pixel(x, y))) << x << "," << y;
    }
}

// The job list cuts ten 16 x 16 cells from the strip; cell 0 and the last columns are blank.
TEST(Pictures, StateStripCells) {
    const QImage strip = Load("kormain", "102");
    ASSERT_FALSE(strip.isNull());
    // Taken from cell 0, so the blank test below also proves that this cell is one even colour.
    const QRgb background = strip.pixel(0, 0);
    // Both column bounds are inclusive.
    auto blank = [&](int x0, int x1) {
        for (int y = 0; y < 16; ++y)
            for (int x = x0; x <= x1; ++x)
                if (strip.pixel(x, y) != background)
                    return false;
        return true;
    };
    EXPECT_TRUE(blank(0, 15));
    // Cell 9 covers columns 144 to 159, which leaves 160 to 170 of the 171 columns as the blank
    // rest.
    for (int cell = 1; cell <= 9; ++cell)
        EXPECT_FALSE(blank(16 * cell, 16 * cell + 15)) << "cell " << cell;
    EXPECT_TRUE(blank(160, 170));
}
