// The launcher's commands in this process: IN and Go with what the user typed, their
// messages, and files dropped on the bar with the launcher on and off.
#include "bar_support.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <QApplication>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace schedtest;

// Each test fills the launcher's field and presses IN (109) or Go (108), or sends Qt drop events
// to the bar, then compares the launcher's list and the log of message boxes. The list comes from
// the APP entries of the profile when the bar is made, so a test stores them before calling Make.
// Commands act before they return, but a drop and a started program have their effect later and
// are awaited with WaitUntil. Opener replaces the desktop's opener through PATH, and has to exist
// before Go is pressed.
CWinApp g_app;

// The bar that notes the drop handles it was given.
class DropBar : public CMainFrame {
  public:
    // Kept so that a test can see that a drop has arrived and ask about its handle afterwards.
    std::vector<HDROP> drops;

  protected:
    void OnDropFiles(HDROP hDrop) override {
        // Noted before the bar handles the drop; by the time a test looks, the handle is finished
        // and serves only to confirm that.
        drops.push_back(hDrop);
        CMainFrame::OnDropFiles(hDrop);
    }
};

// Global because Qt's message handler is a plain function and cannot carry a test's state.
std::vector<std::string> g_beeps;
void NoteBeeps(QtMsgType, const QMessageLogContext& context, const QString& text) {
    // The category may be null, and building a string from null is undefined, so it is tested
    // first.
    if (context.category && std::string(context.category) == "win16.user.msgbox" &&
        text.startsWith("beep"))
        g_beeps.push_back(text.toStdString());
}

// Files dropped on the bar's window, as from a file manager.
void DropFiles(const std::vector<std::string>& names) {
    QWidget* frame = nullptr;
    // The window is found by its title. Only a visible one counts, so a hidden window with the
    // same title is passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Korvan" && w->isVisible())
            frame = w;
    // On failure this leaves only the helper; the caller notices because its wait for a drop runs
    // out.
    ASSERT_NE(frame, nullptr);
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& name : names)
        urls << QUrl::fromLocalFile(QString::fromStdString(name));
    data.setUrls(urls);
    // Qt delivers a drop only after the drag has entered the window, so the enter event goes
    // first. Both are sent to the native window handle, as the platform would do, and both point
    // at data, which must outlive them.
    QDragEnterEvent enter(QPoint(50, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->windowHandle(), &enter);
    QDropEvent drop(QPointF(50, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->windowHandle(), &drop);
}

class Launcher : public testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterBarClass(g_app, "launcher-test"); }
    // On before every test; a test that wants the bar without a launcher switches it off before
    // Make.
    void SetUp() override { SETPROFILERANCHA(1); }
    void TearDown() override {
        if (bar_ && IsWindow(bar_->m_hWnd))
            bar_->DestroyWindow();
    }
    // Returns 0 when no bar could be made, which the tests check before using it.
    HWND Make() {
        bar_ = MakeBar<DropBar>();
        if (!bar_)
            return 0;
        bar_->DragAcceptFiles(TRUE); // as the application does for its main window
        return bar_->m_hWnd;
    }
    // The user types text into the launcher's field and presses a button.
    void Type(const std::string& text, UINT button) {
        SetDlgItemText(bar_->m_hWnd, 107, text.c_str());
        PressCommand(bar_->m_hWnd, button);
    }
    DropBar* bar_ = nullptr;
};

TEST_F(Launcher, InRegistersTheLineAsTypedAndOnlyOnce) {
    struct Case {
        std::vector<std::string> stored; // the profile's list before
        std::string typed;
        std::vector<std::string> after;
    };
    // The third and fifth rows show the comparison: a typed line with which a stored entry begins
    // counts as present, so "/opt/edit" is not added beside "/opt/edit /a", while the longer line
    // is added beside the shorter one. The fourth shows that case matters.
    const std::vector<Case> cases = {
        {{}, "/usr/bin/xterm -T Notes", {"/usr/bin/xterm -T Notes"}},
        {{"/usr/bin/xterm -T Notes"}, "/usr/bin/xterm -T Notes", {"/usr/bin/xterm -T Notes"}},
        {{"/opt/edit /a"}, "/opt/edit", {"/opt/edit /a"}},
        {{"/opt/edit"}, "/opt/EDIT", {"/opt/edit", "/opt/EDIT"}},
        {{"/opt/edit"}, "/opt/edit /a", {"/opt/edit", "/opt/edit /a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // This also deletes the launcher switch made in SetUp, which is why it is set again on the
        // next line.
        fs::remove("korva2.ini");
        SETPROFILERANCHA(1);
        // Stored as APP0, APP1 and so on, before Make, because the new bar fills its list from
        // them.
        for (size_t i = 0; i < c.stored.size(); ++i)
            WritePrivateProfileString("APPLICATION", ("APP" + std::to_string(i)).c_str(),
                                      c.stored[i].c_str(), ".\\korva2.ini");
        const HWND bar = Make();
        ASSERT_NE(bar, 0);
        Type(c.typed, 109);
        EXPECT_EQ(LauncherEntries(bar), c.after);
        // Each row needs a bar that reads its own profile. The pointer is cleared so that TearDown
        // leaves the destroyed bar alone.
        bar_->DestroyWindow();
        bar_ = nullptr;
    }
    EXPECT_TRUE(MessageBoxLog().empty()) << "IN starts nothing and says nothing";
}

TEST_F(Launcher, GoStartsTheLineAsTypedAndRegistersItOnlyWhenItStarted) {
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    Type("touch Started-By-Go", 108);
    EXPECT_TRUE(WaitUntil([] { return fs::exists("Started-By-Go"); })) << "not upper-cased";
    EXPECT_EQ(LauncherEntries(bar), std::vector<std::string>{"touch Started-By-Go"});

    Type("no-such-program-of-korvan", 108);
    EXPECT_EQ(LauncherEntries(bar), std::vector<std::string>{"touch Started-By-Go"});
    const std::vector<std::string> log = MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 tests whether the text starts this way. The code that follows is left
    // open; only the end of the message is checked after it.
    EXPECT_EQ(log[0].rfind("Korvan\tno-such-program-of-korvan の起動に失敗しました  CODE=", 0), 0u)
        << log[0];
    EXPECT_EQ(log[0].substr(log[0].size() - 2), "\\n");
}

TEST_F(Launcher, EmptyFieldsAreRefusedWithTheirMessages) {
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    // The two buttons have different messages for an empty field, so the order of these presses is
    // the order in the log.
    Type("", 109);
    Type("", 108);
    EXPECT_EQ(MessageBoxLog(),
              (std::vector<std::string>{"Korvan\tアプリケーション名が設定されていません",
                                        "Korvan\t起動するｱﾌﾟﾘｹｰｼｮﾝが指定されていません"}));
    EXPECT_TRUE(LauncherEntries(bar).empty());
}

TEST_F(Launcher, DroppedFilesBecomeEntriesAndTheFirstIsSelected) {
    WritePrivateProfileString("APPLICATION", "APP0", "/bin/true", ".\\korva2.ini");
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    DropFiles({"/tmp/Notes 1.txt", "/bin/true", "/tmp/b.sh"});
    ASSERT_TRUE(WaitUntil([&] { return !bar_->drops.empty(); }));
    // A name with a blank is one word of the command line only in quotes.
    EXPECT_EQ(LauncherEntries(bar),
              (std::vector<std::string>{"/bin/true", "\"/tmp/Notes 1.txt\"", "/tmp/b.sh"}));
    // Index 0 is the stored entry; 1 is the first one the drop added.
    EXPECT_EQ(SendDlgItemMessage(bar, 107, CB_GETCURSEL, 0, 0), 1);
    // 0xFFFF asks for the number of files, which is 0 once the handle has been finished.
    EXPECT_EQ(DragQueryFile(bar_->drops[0], 0xFFFF, nullptr, 0), 0u) << "the drop is finished";
}

TEST_F(Launcher, ADroppedNameCodePage932CannotHoldIsRefusedAndTheOthersTaken) {
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    DropFiles({"/tmp/caf\u00e9 menu.txt", "/tmp/\u4f1a\u8b70.txt"});
    ASSERT_TRUE(WaitUntil([&] { return !bar_->drops.empty(); }));
    // The list holds code page 932 bytes, so the expected name is converted from UTF-8 before
    // comparing.
    EXPECT_EQ(LauncherEntries(bar), std::vector<std::string>{win16::Utf8ToCp932("/tmp/会議.txt")});
    EXPECT_EQ(MessageBoxLog(),
              std::vector<std::string>{"エラー\tこの文字は保存できません: U+00E9"});
}

TEST_F(Launcher, FilesDroppedWithoutTheLauncherAreRefusedWithABeep) {
    SETPROFILERANCHA(0);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    // The beep is logged as a debug message, so the category's debug output must be on for the
    // handler to receive it.
    QLoggingCategory::setFilterRules("win16.user.msgbox.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler(NoteBeeps);
    DropFiles({"/tmp/a.txt"});
    WaitUntil([&] { return !bar_->drops.empty(); });
    // Put back before the first ASSERT, which would leave the test at once with the handler still
    // installed. For the same reason the result of the wait is not asserted above.
    qInstallMessageHandler(previous);
    ASSERT_EQ(bar_->drops.size(), 1u);
    EXPECT_EQ(DragQueryFile(bar_->drops[0], 0xFFFF, nullptr, 0), 0u) << "the drop is finished";
    EXPECT_EQ(g_beeps.size(), 1u);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// A stand-in for the desktop's opener that notes what it was asked to open.
class Opener {
  public:
    explicit Opener(bool present) {
        fs::create_directories(dir_);
        if (present) {
            // The script adds its first argument as one line to the log, so a name with a blank
            // that was split on the way would show up cut short. The log's path is absolute and
            // does not depend on the folder the script is started in.
            std::ofstream(dir_ / "xdg-open")
                << "#!/bin/sh\necho \"$1\" >> \"" << log_.string() << "\"\n";
            fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        old_ = path ? path : "";
        // The folder goes in front of the old PATH, so this opener is found before the desktop's
        // own while other programs such as touch remain reachable.
        setenv("PATH", (dir_.string() + ":" + old_).c_str(), 1);
    }
    ~Opener() { setenv("PATH", old_.c_str(), 1); }
    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        // Until something has been opened there is no log; the stream then fails to open and the
        // list is empty.
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

  private:
    // Both paths are made absolute when the object is created, before the constructor's body uses
    // them.
    const fs::path dir_ = fs::absolute("opener");
    const fs::path log_ = fs::absolute("opened.log");
    std::string old_;
};

TEST_F(Launcher, GoOpensADocumentOrFolderWithTheDesktopsApplication) {
    std::ofstream("notes.txt") << "a document\n";
    fs::create_directories("My Folder");
    std::ofstream("My Folder/plan 2.txt") << "another\n";
    const std::string spaced = fs::absolute("My Folder/plan 2.txt").string();
    const Opener opener(true);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    const struct {
        std::string typed; // empty: the entry a drop selected
        std::string opened;
    } cases[] = {
        {"notes.txt", "notes.txt"},
        {"notes.txt --ignored", "notes.txt"},
        {"My\\Folder", ""}, // no such name: the backslash is a separator, the blank splits
        {"\"My Folder\"", "My Folder"},
        {"", spaced},
    };
    DropFiles({spaced});
    ASSERT_TRUE(WaitUntil([&] { return !bar_->drops.empty(); }));
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.typed.empty()) {
            // Selecting an entry also puts its text into the field, so the field is emptied
            // afterwards. Go then has only the selection to go by, which is the dropped file at
            // index 0.
            SendDlgItemMessage(bar, 107, CB_SETCURSEL, 0, 0);
            SetDlgItemText(bar, 107, "");
        }
        Type(c.typed, 108);
        if (!c.opened.empty())
            expected.push_back(c.opened);
        // For the row that fails, nothing is added to expected and the wait ends at once; its
        // failure is checked through the message log below.
        ASSERT_TRUE(WaitUntil([&] { return opener.Opened().size() == expected.size(); }))
            << c.typed;
    }
    EXPECT_EQ(opener.Opened(), expected);
    const std::vector<std::string> log = MessageBoxLog();
    ASSERT_EQ(log.size(), 1u) << "only the name that is not there fails";
    EXPECT_EQ(log[0].rfind("Korvan\tMy\\Folder の起動に失敗しました  CODE=", 0), 0u) << log[0];
    // The dropped file comes first, in quotes because of its blank. Each line that opened
    // something is kept as typed, arguments included, and the failed one is absent.
    EXPECT_EQ(LauncherEntries(bar),
              (std::vector<std::string>{"\"" + spaced + "\"", "notes.txt", "notes.txt --ignored",
                                        "\"My Folder\""}));
}

TEST_F(Launcher, ADocumentThatCannotBeOpenedSaysSoAndIsNotRegistered) {
    std::ofstream("notes.txt") << "a document\n";
    const Opener opener(false);
    const HWND bar = Make();
    ASSERT_NE(bar, 0);
    Type("notes.txt", 108);
    EXPECT_EQ(MessageBoxLog(),
              std::vector<std::string>{"Korvan\tnotes.txt の起動に失敗しました  CODE=2\\n"});
    // The same rule as for programs: a line is registered only after it has been started
    // successfully.
    EXPECT_TRUE(LauncherEntries(bar).empty());
}

} // namespace
