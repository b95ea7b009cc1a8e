// Tests of editor/procpage.cpp: the program page's command line, flags and browse dialog.
#include "editor_support.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFileDialog>

#include <cstdlib>

using namespace editortest;

namespace {

// These are the control ids of the program page's command line field and browse button. The save
// and auto-start boxes are known by shared names, kSaveFlag and kAutoStart.
constexpr int16_t kCommandLine = 113, kBrowse = 114;

// The steps run while the dialog is open, and the block is read back only after RunEditor returns.
// One flag starts set and the other clear, so a page that mixed up the two boxes would fail here.
TEST(ProgramPage, ShowsAndStoresTheCommandLineAndTheFlags) {
    JOBRECORD job = NewJob();
    std::strcpy(job.ProgramName, "/usr/bin/xterm");
    job.SaveFlag = 1;
    const HGLOBAL h = NewBlock(job);
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, 1);
        EXPECT_EQ(Text(frame, kCommandLine), "/usr/bin/xterm");
        EXPECT_EQ(IsDlgButtonChecked(frame, kSaveFlag), 1u);
        EXPECT_EQ(IsDlgButtonChecked(frame, kAutoStart), 0u);
        SetDlgItemText(frame, kCommandLine, "/usr/bin/xterm -geometry 80x25 -e top");
        Click(frame, kAutoStart);
        Ok(frame);
    });
    const JOBRECORD r = Record(h);
    EXPECT_STREQ(r.ProgramName, "/usr/bin/xterm -geometry 80x25 -e top") << "stored as typed";
    // The job type is never set in this test; it is expected to come out as a program job after OK
    // on the program page.
    EXPECT_EQ(r.JobType, JOB_PROGRAM);
    EXPECT_EQ(r.AutoStart, 1);
    EXPECT_EQ(r.SaveFlag, 1);
    GlobalFree(h);
}

// The field holds 127 bytes; a longer text is cut there, never inside a two-byte character.
TEST(ProgramPage, ALongCommandLineIsCutOnACharacterBoundary) {
    const std::string ascii(200, 'x');
    std::string kanji = std::string(126, 'y');
    // 126 single bytes and two two-byte characters make 130. Byte 127 would be the first half of
    // 漢, so the stored text has to stop at 126. In the third case 125 + 2 = 127 fits exactly and
    // nothing is cut.
    kanji += SJ("漢字");
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {ascii, std::string(127, 'x')},
        {kanji, std::string(126, 'y')},
        {std::string(125, 'z') + SJ("漢"), std::string(125, 'z') + SJ("漢")},
    };
    for (const auto& c : cases) {
        const HGLOBAL h = NewBlock(NewJob());
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, 1);
            SetDlgItemText(frame, kCommandLine, c.typed.c_str());
            Ok(frame);
        });
        EXPECT_EQ(std::string(Record(h).ProgramName), c.stored) << c.typed.size();
        GlobalFree(h);
    }
}

TEST(ProgramPage, TheBrowseDialogStartsFromTheLastChosenPath) {
    std::ofstream(QDir::current().filePath("EDIT.EXE").toStdString()) << "x";
    const QString chosen = QDir::current().filePath("EDIT.EXE");
    QStringList starts;
    QString title;
    // The hook plays the user for both browses: the first call picks the file, the second cancels.
    // Since starts grows by one per call, its size also tells which call this is.
    win16::SetCommonDialogHook([&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(f, nullptr);
        title = f->windowTitle();
        starts.push_back(f->selectedFiles().value(0));
        if (starts.size() == 1) {
            f->selectFile(chosen);
            d->accept();
        } else {
            d->reject();
        }
    });
    const HGLOBAL h = NewBlock(NewJob());
    RunEditor(h, [&](HWND frame) {
        ShowPage(frame, 1);
        Command(frame, kBrowse);
        EXPECT_EQ(Text(frame, kCommandLine), chosen.toStdString());
        // EM_GETSEL returns the start of the selection in the low word and its end in the high
        // word, so 0 and the path's length mean everything is selected.
        EXPECT_EQ(SendDlgItemMessage(frame, kCommandLine, EM_GETSEL, 0, 0),
                  MAKELONG(0, chosen.toUtf8().size()))
            << "the whole path is selected";
        // This text names no program, so if the second dialog still starts on the chosen path,
        // that path was remembered and not read from the field.
        SetDlgItemText(frame, kCommandLine, "typed by hand");
        Command(frame, kBrowse);
        EXPECT_EQ(Text(frame, kCommandLine), "typed by hand")
            << "a cancelled browse changes nothing";
        Ok(frame);
    });
    // The hook holds references to locals of this test and must be gone before they are.
    win16::SetCommonDialogHook(nullptr);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1], chosen);
    EXPECT_EQ(title, QString::fromUtf8("起動ファイルの参照"));
    GlobalFree(h);
}

// The filters as the user reads them, and the folder the dialog opens in: the program the
// field names (found as a start finds it), else /usr/bin.
TEST(ProgramPage, TheBrowseDialogOffersProgramsFromTheFieldsFolder) {
    const QString here = QDir::currentPath();
    QDir().mkpath("a folder/bin");
    std::ofstream("a folder/bin/tool") << "x";
    // A bare name is found as program start finds it: in PATH, not in the current directory.
    QDir().mkpath("pathdir");
    std::ofstream("pathdir/TOOL2") << "x";
    // A decoy: were the current directory searched, the folder would be here itself. The file
    // expected to be found is TOOL2, so the lookup must also ignore case.
    std::ofstream("tool2") << "x";
    // The new folder goes in front and the old value stays behind it, because the last case still
    // has to find sh.
    setenv("PATH", (here.toStdString() + "/pathdir:" + std::getenv("PATH")).c_str(), 1);
    const struct {
        std::string field;
        QString folder;
    } cases[] = {
        {"", "/usr/bin"},
        {"nosuchprogram --help", "/usr/bin"},
        {"\"" + (here + "/a folder/bin/tool").toStdString() + "\" -x", here + "/a folder/bin"},
        {"tool2 -x", here + "/pathdir"},
        {"sh -c true", QFileInfo(QStandardPaths::findExecutable("sh")).absolutePath()},
    };
    for (const auto& c : cases) {
        QStringList filters;
        QString folder;
        win16::SetCommonDialogHook([&](QDialog* d) {
            auto* f = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(f, nullptr);
            // The combo box is looked up by its object name inside the dialog. If it isn't there,
            // filters stays empty and the comparison below fails.
            if (auto* types = f->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i)
                    filters << types->itemText(i);
            folder = f->directory().absolutePath();
            d->reject();
        });
        const HGLOBAL h = NewBlock(NewJob());
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, 1);
            SetDlgItemText(frame, kCommandLine, c.field.c_str());
            Command(frame, kBrowse);
            Cancel(frame);
        });
        win16::SetCommonDialogHook(nullptr);
        GlobalFree(h);
        EXPECT_EQ(folder, c.folder) << c.field;
        EXPECT_EQ(
            filters,
            (QStringList{QString::fromUtf8("プログラム"), QString::fromUtf8("実行ﾌｧｲﾙ(*.EXE)"),
                         QString::fromUtf8("実行ﾌｧｲﾙ(*.COM)"), QString::fromUtf8("実行ﾌｧｲﾙ(*.PIF)"),
                         QString::fromUtf8("すべてのファイル (*.*)")}))
            << c.field;
    }
}

} // namespace
