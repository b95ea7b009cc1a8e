// Tests of win16/user/dlg_shell.cpp: icons of programs from desktop entries, of pictures, and
// the generic picture for the old desktop shell's icon file.
#include "win16/dialogs.h"
#include "win16/gdi.h"
#include "win16/surface.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// SetUp runs before each test and writes the same files into the current folder again, so neither
// test depends on the other. "missing" is left out on purpose: the table needs a name with no file
// behind it.
class ExtractIconTest : public testing::Test {
  protected:
    void SetUp() override {
        const QString here = QDir::currentPath();
        QDir().mkpath(here + "/share/applications");
        // A program with a desktop entry whose icon is a red picture.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(here + "/red.png"));
        Executable(here + "/withicon");
        Executable(here + "/plain");
        // The " %U" after the program in Exec means the entry matches only if the lookup compares
        // the program word, not the entire value.
        std::ofstream((here + "/share/applications/withicon.desktop").toStdString())
            << "[Desktop Entry]\nType=Application\nExec=" << (here + "/withicon").toStdString()
            << " %U\nIcon=" << (here + "/red.png").toStdString() << "\n";
        std::ofstream((here + "/text.txt").toStdString()) << "text";
        setenv("XDG_DATA_HOME", (here + "/share").toUtf8().constData(), 1);
        // This folder is never created, so desktop entries installed on the machine can't give
        // "plain" an icon.
        setenv("XDG_DATA_DIRS", (here + "/none").toUtf8().constData(), 1);
    }
    static void Executable(const QString& path) {
        std::ofstream(path.toStdString()) << "#!/bin/sh\n";
        // The execute bits are what set "plain", which gives 0, apart from text.txt, which gives
        // 1.
        chmod(path.toUtf8().constData(), 0755);
    }
    static std::string Path(const char* name) {
        return (QDir::currentPath() + "/" + name).toStdString();
    }
};

TEST_F(ExtractIconTest, WhatEachKindOfFileGives) {
    // Index 0xFFFF asks for the number of icons: 1 for "withicon", 0 for "plain". The same program
    // at index 1 gives 0, since its only icon is index 0.
    const struct {
        std::string file;
        UINT index;
        HICON expected; // 0, 1, or 2 for "a real icon"
    } cases[] = {
        {Path("withicon"), 0, 2},
        {Path("withicon") + " --flag", 0, 2},
        {Path("withicon"), 1, 0},
        {Path("withicon"), 0xFFFF, 1},
        {Path("plain"), 0, 0},
        {Path("plain"), 0xFFFF, 0},
        {Path("red.png"), 0, 2},
        {Path("red.png"), 1, 0},
        {Path("text.txt"), 0, 1},
        {Path("missing"), 0, 0},
        {"C:\\WINDOWS\\progman.exe", 9, 2},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const HICON icon = ExtractIcon(0, c.file.c_str(), c.index);
        // 2 is only a marker in the table. A real handle has no fixed value, so it is checked to
        // be above the two special answers 0 and 1, then by its picture.
        if (c.expected == 2) {
            EXPECT_GT(icon, 1) << c.file << " " << c.index;
            const QImage picture = win16::IconOf(icon);
            EXPECT_EQ(picture.size(),
                      QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)))
                << c.file;
            DestroyIcon(icon);
        } else {
            EXPECT_EQ(icon, c.expected) << c.file << " " << c.index;
        }
    }
}

TEST_F(ExtractIconTest, TheDesktopEntrysPictureIsTheIcon) {
    const HICON icon = ExtractIcon(0, Path("withicon").c_str(), 0);
    ASSERT_GT(icon, 1);
    const QImage picture = win16::IconOf(icon);
    // The source picture ends at pixel 15, so reading 16,16 needs an icon larger than the source.
    EXPECT_EQ(QColor(picture.pixel(16, 16)), QColor(Qt::red));
    DestroyIcon(icon);
}

} // namespace
