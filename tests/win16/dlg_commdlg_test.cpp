// Tests of win16/user/dlg_commdlg.cpp: the file-open and font dialogs as the option editor's
// pages use them, answered through the test hook as a user would.
#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// The program page's filter after its '|' became NUL.
const std::string kFilter = std::string(SJ("実行ﾌｧｲﾙ(*.EXE)")) + '\0' + "*.EXE" + '\0' +
                            SJ("実行ﾌｧｲﾙ(*.COM)") + '\0' + "*.COM" + '\0' + SJ("実行ﾌｧｲﾙ(*.PIF)") +
                            '\0' + "*.PIF" + '\0' + '\0';

// The returned structure only points at file and at the filter text, so the caller's buffer has to
// outlive each call made with it. The filter index counts from 1, so 1 is the *.EXE entry.
OPENFILENAME Browse(char* file, DWORD size) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    ofn.lpstrTitle = SJ("起動ファイルの参照");
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return ofn;
}

// Each test works on two files in the current directory: EDIT.EXE, which the first filter matches,
// and notes.txt, which none of the three filters matches.
class OpenFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The unnamed streams close at the end of their statements, so both files are complete on
        // disk before a dialog reads the folder.
        std::ofstream(QDir::current().filePath("EDIT.EXE").toStdString()) << "x";
        std::ofstream(QDir::current().filePath("notes.txt").toStdString()) << "x";
        path_ = QDir::current().filePath("EDIT.EXE");
    }
    // The hooks capture locals of the test by reference. Clearing the hook here also covers a test
    // that an ASSERT ended early, so no later dialog calls into a dead stack frame.
    void TearDown() override { win16::SetCommonDialogHook(nullptr); }
    QString path_;
};

// One OPENFILENAME serves two calls: the first is accepted and writes the path into file, the
// second opens from that path and is cancelled.
TEST_F(OpenFileTest, TheChosenFileFillsTheBufferAndTheNextBrowseStartsThere) {
    char file[256] = "*.EXE";
    OPENFILENAME ofn = Browse(file, sizeof file);
    QStringList filters;
    QString title, filter;
    // The hook answers the dialog in place of a user. An ASSERT in it leaves only the lambda, not
    // the test, so what the dialog showed is copied out and checked after the call.
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(f, nullptr);
        title = f->windowTitle();
        filters = f->nameFilters();
        filter = f->selectedNameFilter();
        EXPECT_EQ(f->fileMode(), QFileDialog::ExistingFile);
        f->selectFile(path_);
        d->accept(); // the file dialog's own checks run
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(title, QString::fromUtf8("起動ファイルの参照"));
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filter, QString::fromUtf8("実行ﾌｧｲﾙ(*.EXE)")); // the description alone is shown
    EXPECT_TRUE(filters[0].contains("*.exe")) << filters[0].toStdString(); // case does not matter
    EXPECT_EQ(std::string(file), path_.toStdString());
    // Both offsets count from the start of the buffer: for "/t/EDIT.EXE" the name begins at 3 and
    // the extension, without its dot, at 8.
    EXPECT_STREQ(file + ofn.nFileOffset, "EDIT.EXE");
    EXPECT_STREQ(file + ofn.nFileExtension, "EXE");
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    QString startDirectory;
    QStringList startSelection;
    // This replaces the first hook. It reads where the dialog opened before rejecting it, so the
    // start folder and selection come from the buffer alone.
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        startDirectory = f->directory().absolutePath();
        startSelection = f->selectedFiles();
        f->reject();
    });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(startDirectory, QDir::currentPath());
    EXPECT_EQ(startSelection, QStringList{path_});
    EXPECT_EQ(std::string(file), path_.toStdString()); // cancel leaves the buffer alone
}

// The path is absolute, and "/EDIT.EXE" alone is nine bytes, so eight can't hold it wherever the
// test runs.
TEST_F(OpenFileTest, ABufferTooSmallIsAFailureThatSaysSo) {
    char file[8] = "";
    OPENFILENAME ofn = Browse(file, sizeof file);
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        f->selectFile(path_);
        d->accept(); // the file dialog's own checks run
    });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // On this failure the first two bytes of the buffer hold the size needed instead of text. It
    // counts the UTF-8 bytes of the path and one for the closing NUL; memcpy reads it without
    // assuming that a char array is aligned for a WORD.
    WORD needed = 0;
    std::memcpy(&needed, file, 2);
    EXPECT_EQ(needed, path_.toUtf8().size() + 1);
}

// The names the dialog lists in its folder once the folder has been read.
QStringList Listed(QFileDialog* f) {
    // The view is found by the object name Qt's own widget dialog gives it. Without such a child
    // the loop is skipped and the list comes back empty.
    auto* view = f->findChild<QListView*>("listView");
    QStringList names;
    // Qt reads the folder in the background and delivers the entries through the event loop, so
    // events are pumped until the first rows appear. A folder with nothing to show uses up all
    // 2000 rounds.
    for (int spin = 0; view && spin < 2000 && names.isEmpty(); ++spin) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    // Sorting frees the expected lists from the view's order. The comparison is case sensitive,
    // which puts "EDIT.EXE" before "folder".
    names.sort();
    return names;
}

// Programs here have no extension: the first filter shows what may be run, by its permission.
TEST_F(OpenFileTest, TheProgramFilterShowsTheFilesThatCanBeRun) {
    QDir().mkdir("folder");
    // "tool" has no extension and gets the owner's execute bit, while EDIT.EXE is written without
    // one. The two therefore tell a filter by permission from a filter by name.
    std::ofstream("tool") << "#!/bin/sh\n";
    QFile::setPermissions("tool", QFile::permissions("tool") | QFile::ExeUser);
    // The list is pairs of description and pattern, closed by one more NUL. Cutting the last
    // character of kFilter drops that closing NUL but keeps the one after "*.PIF"; with both left
    // in, the list would end there and the last pair would go unread. The result has 1 + 3 + 1 = 5
    // filters.
    const std::string filter = std::string(SJ("プログラム")) + '\0' + "*" + '\0' +
                               kFilter.substr(0, kFilter.size() - 1) +
                               SJ("すべてのファイル (*.*)") + '\0' + "*.*" + '\0' + '\0';
    char file[256] = "*.EXE";
    OPENFILENAME ofn = Browse(file, sizeof file);
    ofn.lpstrFilter = filter.c_str();
    ofn.Flags |= OFN_EXECUTABLEFILTER;
    QStringList programs, exe, all, shown;
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        ASSERT_EQ(f->nameFilters().size(), 5);
        if (auto* types = f->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        // Read before any filter is picked, so this is what the dialog shows on opening with
        // filter index 1.
        programs = Listed(f);
        // The user picks a filter from the list.
        for (auto [index, names] : {std::pair{1, &exe}, std::pair{4, &all}}) {
            // This index counts from 0, unlike nFilterIndex: 1 is the *.EXE filter and 4 is "*.*".
            const QString chosen = f->nameFilters()[index];
            f->selectNameFilter(chosen);
            // Qt emits this signal when a user picks a filter, not when code selects one, so it is
            // raised by hand for whatever listens to it.
            emit f->filterSelected(chosen);
            *names = Listed(f);
        }
        d->reject();
    });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    win16::SetCommonDialogHook(nullptr);
    EXPECT_EQ(shown, (QStringList{
                         QString::fromUtf8("プログラム"), QString::fromUtf8("実行ﾌｧｲﾙ(*.EXE)"),
                         QString::fromUtf8("実行ﾌｧｲﾙ(*.COM)"), QString::fromUtf8("実行ﾌｧｲﾙ(*.PIF)"),
                         QString::fromUtf8("すべてのファイル (*.*)")}));
    EXPECT_EQ(programs, (QStringList{"folder", "tool"}));
    EXPECT_EQ(exe, (QStringList{"EDIT.EXE", "folder"}));
    EXPECT_EQ(all, (QStringList{"EDIT.EXE", "folder", "notes.txt", "tool"})) << "*.* is every file";
}

// A negative height is the height of the characters in pixels, without the internal leading. The
// face name is stored as Shift-JIS bytes.
LOGFONT PageFont() {
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = 5;
    lf.lfPitchAndFamily = 1;
    std::strcpy(lf.lfFaceName, SJ("標準明朝"));
    return lf;
}

TEST(ChooseFontDialog, StartsFromTheLogFontAndFillsItOnOk) {
    LOGFONT lf = PageFont();
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    QFont shown;
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFontDialog*>(d);
        ASSERT_NE(f, nullptr);
        shown = f->currentFont();
        QFont bigger = shown;
        // 14 points come back as 140, because iPointSize counts tenths of a point, and as a height
        // of -19: 14 * 96 / 72 = 18.67, rounded. The 16 pixels at the start are 16 * 72 / 96 = 12
        // points.
        bigger.setPointSize(14);
        f->setCurrentFont(bigger);
        d->accept(); // the file dialog's own checks run
    });
    ASSERT_TRUE(ChooseFont(&cf));
    win16::SetCommonDialogHook(nullptr);
    EXPECT_EQ(shown.family(), QString("IPAMincho")); // what stands in for the page's face
    EXPECT_EQ(shown.pointSize(), 12);                // 16 pixels
    EXPECT_EQ(cf.iPointSize, 140);
    EXPECT_EQ(lf.lfHeight, -19);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL); // the face has only its regular style
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_STREQ(lf.lfFaceName, SJ("標準明朝")); // the same face keeps its own name
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
}

TEST(ChooseFontDialog, CancelLeavesTheLogFontAlone) {
    LOGFONT lf = PageFont();
    // A full copy taken before the call lets memcmp find a change in any field, also in the bytes
    // behind the face name's NUL.
    const LOGFONT before = lf;
    CHOOSEFONT cf{};
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    win16::SetCommonDialogHook([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(ChooseFont(&cf));
    win16::SetCommonDialogHook(nullptr);
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
    EXPECT_EQ(cf.iPointSize, 0);
}

} // namespace
// The dialog's lists as the user sees them selected: family, style, size.
QStringList ListSelections(QDialog* d) {
    QStringList shown;
    // The search takes in nested children. A list with no current row adds an empty string, so
    // callers look for a value with contains and don't rely on positions.
    for (const QListView* list : d->findChildren<QListView*>())
        shown << list->currentIndex().data().toString();
    return shown;
}

// The user's language names the families in the dialog's list ("IPA明朝"), not the page's
// stand-in name; the dialog must still come up on the job's font.
TEST(ChooseFontDialog, OpensOnTheJobsFontInTheUsersLanguage) {
    // Set before the dialog is made, since the locale decides which name a family is listed under.
    // Nothing here sets the variables back.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    // The sizes are the pixel heights at 96 dots per inch: 16 * 72 / 96 = 12, 12 * 72 / 96 = 9 and
    // 32 * 72 / 96 = 24.
    const struct {
        const char* face;
        int16_t height;
        const char* family; // the stand-in the face maps to
        const char* size;
    } cases[] = {
        {"標準明朝", -16, "IPAMincho", "12"},
        {"ＭＳ ゴシック", -12, "IPAGothic", "9"},
        {"ＭＳ 明朝", -32, "IPAMincho", "24"},
    };
    for (const auto& c : cases) {
        LOGFONT lf = PageFont();
        lf.lfHeight = c.height;
        // The table keeps the faces in UTF-8, which the failure messages print as they are; the
        // LOGFONT needs them in code page 932.
        std::strcpy(lf.lfFaceName, win16::Utf8ToCp932(c.face).c_str());
        CHOOSEFONT cf{};
        cf.lpLogFont = &lf;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
        QStringList shown;
        QString title;
        win16::SetCommonDialogHook([&](QDialog* d) {
            shown = ListSelections(d);
            title = d->windowTitle();
            d->reject();
        });
        EXPECT_FALSE(ChooseFont(&cf));
        win16::SetCommonDialogHook(nullptr);
        // QFontInfo gives the family under the name Qt itself reports for it, so the test expects
        // "IPAMincho" or its Japanese name, whichever is in use.
        const QString family = QFontInfo(QFont(c.family)).family();
        EXPECT_TRUE(shown.contains(family)) << c.face << ": " << shown.join(", ").toStdString();
        EXPECT_TRUE(shown.contains(c.size)) << c.face << ": " << shown.join(", ").toStdString();
    }
}

// Qt's own words come in Japanese, whatever the user's language.
TEST(ChooseFontDialog, SpeaksJapanese) {
    LOGFONT lf = PageFont();
    CHOOSEFONT cf{};
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    QStringList buttons;
    QString title;
    // The texts are copied out while the dialog exists; the checks after the call need no widget.
    win16::SetCommonDialogHook([&](QDialog* d) {
        title = d->windowTitle();
        for (const QPushButton* b : d->findChildren<QPushButton*>())
            buttons << b->text();
        d->reject();
    });
    EXPECT_FALSE(ChooseFont(&cf));
    win16::SetCommonDialogHook(nullptr);
    EXPECT_EQ(title, QString::fromUtf8("フォントの選択"));
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("キャンセル")))
        << buttons.join(", ").toStdString();
}
