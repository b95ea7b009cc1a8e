// Tests of editor/optiondlg.cpp: the frame, its page mechanism, OK and Cancel, as callers use it.
#include "editor_support.h"

#include "../../win16/user/controls_private.h"
#include "jobextension.h"
#include "korva2.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

using namespace editortest;

namespace {

// A program job as callers pass one: a program job needs its program to be accepted.
JOBRECORD ProgramJob(const char* program = "xclock") {
    // The default name lets OK go through; callers pass "" or blanks to build the records that OK
    // must refuse.
    JOBRECORD job = NewJob();
    job.JobType = JOB_PROGRAM;
    std::strcpy(job.ProgramName, program);
    return job;
}

// The user types UTF-8 text into a field of the shown page, after what it holds.
void Type(HWND frame, int16_t id, const char* utf8) {
    // The text goes straight into the Qt widget behind the window handle, so it arrives as Unicode
    // and can hold characters that code page 932 has no bytes for. SetDlgItemText takes a byte
    // string and could not bring them in.
    QWidget* control = win16::user::Find(GetDlgItem(frame, id))->control;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->insertPlainText(QString::fromUtf8(utf8));
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->end(false); // a field shows its text from the start; the user types at its end
        line->insert(QString::fromUtf8(utf8));
    } else {
        // Any other control is expected to wrap a line edit as a child. The text goes in at that
        // child's cursor, which is not moved to the end first.
        control->findChild<QLineEdit*>()->insert(QString::fromUtf8(utf8));
    }
}

// Walks the siblings that follow control 1005, the page area, down to the last one. The page area
// itself is left out, and the cast to 16 bits turns an id of 0xFFFF into -1, the value the tests
// expect for a page's first control.
std::vector<int16_t> ControlsAfterPageArea(HWND frame) {
    std::vector<int16_t> ids;
    HWND h = GetWindow(GetDlgItem(frame, 1005), GW_HWNDNEXT);
    for (; h; h = GetWindow(h, GW_HWNDNEXT))
        ids.push_back(int16_t(GetDlgCtrlID(h)));
    return ids;
}

TEST(OptionFrame, NewJobStartsFromTheBuiltInValues) {
    // Kept outside the callback so that the window can be checked again after the editor has
    // returned, when it must no longer exist.
    HWND shown = 0;
    const HGLOBAL h = RunEditor(0, [&](HWND frame) {
        shown = frame;
        EXPECT_EQ(ShownPage(frame), 0);
        EXPECT_NE(GetProp(frame, "OptionGlobal"), 0);
        EXPECT_EQ(GetProp(frame, "Ctl3dInst"), 0);
        EXPECT_EQ(SendDlgItemMessage(frame, kPageList, LB_GETCOUNT, 0, 0), 5);
        // Each list item carries a number as its data, 109 for page 0 up to 113 for page 4.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(SendDlgItemMessage(frame, kPageList, LB_GETITEMDATA, WPARAM(i), 0), 109 + i);
        EXPECT_GT(SendDlgItemMessage(frame, kPageList, LB_GETITEMHEIGHT, 0, 0), 32)
            << "a picture and its label";
        Ok(frame);
    });
    // With no block passed in, the editor makes one and hands it over on OK. The caller then owns
    // it and has to free it.
    ASSERT_NE(h, 0);
    const JOBRECORD r = Record(h);
    const JOBRECORD expected = NewJob();
    // Compares every byte of the record, so a stray change in a field that no page shows fails
    // here too.
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << "nothing but the built-in values";
    EXPECT_FALSE(IsWindow(shown));
    GlobalFree(h);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST(OptionFrame, NewJobTakesTheDefaultJobAsANewRecord) {
    JOBRECORD stored = NewJob();
    std::strcpy(stored.MessageText, SJ("既定のメッセージ"));
    stored.Speed = 120;
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &stored), 1);
    // Saving writes the record's number back into the struct, here 0. The new job must come out
    // with -1 instead, so this makes sure the two numbers really differ.
    ASSERT_EQ(stored.RecordNo, 0);

    const HGLOBAL h = RunEditor(0, Ok);
    const JOBRECORD r = Record(h);
    EXPECT_EQ(r.RecordNo, -1) << "not taken for the stored default";
    EXPECT_STREQ(r.MessageText, SJ("既定のメッセージ"));
    EXPECT_EQ(r.Speed, 120);
    GlobalFree(h);
}

// The default job's own settings carry over to the new job, its identity does not: two jobs
// made from it must not be taken for one.
TEST(OptionFrame, NewJobKeepsTheDefaultJobsSettingsButNotItsIdentity) {
    JOBRECORD stored = NewJob();
    korva2::JobExtension own;
    own.lateRule = korva2::LATE_ALWAYS;
    own.snoozeMinutes = 5;
    korva2::JobExtension::Write(&stored, own);
    // The stored default must have an identity of its own. Without one, the HasIdentity check
    // below would pass and prove nothing.
    ASSERT_TRUE(korva2::JobExtension::EnsureIdentity(&stored));
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &stored), 1);

    const HGLOBAL h = RunEditor(0, Ok);
    const korva2::JobExtension e = korva2::JobExtension::Read(Record(h));
    EXPECT_FALSE(e.HasIdentity());
    EXPECT_EQ(e.lateRule, korva2::LATE_ALWAYS);
    EXPECT_EQ(e.snoozeMinutes, 5);
    GlobalFree(h);
}

// Needs a working directory without KOR2DEF.DAT at the start. The editor still opens, fills the
// job from the built-in values and leaves a new file behind.
TEST(OptionFrame, AMissingDefaultJobFileIsMadeAndTheBuiltInValuesKept) {
    const HGLOBAL h = RunEditor(0, Ok);
    EXPECT_STREQ(Record(h).MessageText, "Message");
    EXPECT_TRUE(std::filesystem::exists("KOR2DEF.DAT"));
    GlobalFree(h);
}

TEST(OptionFrame, AnUnreadableDefaultJobIsSaidAndTheBuiltInValuesKept) {
    // The temporary stream closes at the end of this statement, so the two bytes are on disk
    // before the editor reads them.
    std::ofstream("KOR2DEF.DAT") << "xx";
    const HGLOBAL h = RunEditor(0, Ok);
    EXPECT_STREQ(Record(h).MessageText, "Message");
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The wording after the file name is left open.
    EXPECT_EQ(boxes[0].rfind("エラー\tKOR2DEF.DAT", 0), 0u) << boxes[0];
    GlobalFree(h);
}

TEST(OptionFrame, AProgramJobOpensOnItsPageAndStaysOne) {
    JOBRECORD job = NewJob();
    job.JobType = JOB_PROGRAM;
    std::strcpy(job.ProgramName, "/usr/bin/xterm -e top");
    const HGLOBAL h = NewBlock(job);
    EXPECT_EQ(RunEditor(h,
                        [](HWND frame) {
                            EXPECT_EQ(ShownPage(frame), 1);
                            EXPECT_EQ(SendDlgItemMessage(frame, kPageList, LB_GETCURSEL, 0, 0), 1);
                            EXPECT_EQ(Text(frame, 113), "/usr/bin/xterm -e top");
                            Ok(frame);
                        }),
              h)
        << "the caller's block, edited in place";
    EXPECT_EQ(Record(h).JobType, JOB_PROGRAM);
    GlobalFree(h);
}

TEST(OptionFrame, ChangingToTheProgramPageMakesAProgramJob) {
    const HGLOBAL h = NewBlock(NewJob());
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, 1);
        EXPECT_EQ(ShownPage(frame), 1);
        // Showing page 1 has made this a program job, and OK refuses such a job while its program
        // name is empty.
        SetDlgItemText(frame, 113, "xclock");
        Ok(frame);
    });
    EXPECT_EQ(Record(h).JobType, JOB_PROGRAM);
    GlobalFree(h);
}

TEST(OptionFrame, ChangingToTheMessagePageMakesAMessageJob) {
    JOBRECORD job = NewJob();
    job.JobType = JOB_PROGRAM;
    const HGLOBAL h = NewBlock(job);
    // The record has no program name, yet OK goes through: showing page 0 has already turned it
    // into a message job, which needs none.
    RunEditor(h, [](HWND frame) {
        ShowPage(frame, 0);
        ShowPage(frame, 3); // the note page leaves the type as the last of the two left it
        Ok(frame);
    });
    EXPECT_EQ(Record(h).JobType, JOB_MESSAGE);
    GlobalFree(h);
}

TEST(OptionFrame, ThreeDimensionalPagesUseTheCallersCtl3d) {
    ASSERT_EQ(SETPROFILE3D(1), 1);
    const HINSTANCE ctl3d = LoadLibrary("CTL3D.DLL");
    // In the 16-bit API, LoadLibrary returns a value below 32 for an error and a handle otherwise.
    ASSERT_GE(ctl3d, 32);
    bool ran = false;
    // The dialog is run directly here because the library handle has to be passed as its third
    // argument. The hook acts as the user, and ran proves that it was called; otherwise its checks
    // could be skipped unnoticed.
    win16::SetDialogHook([&](HWND frame) {
        ran = true;
        EXPECT_EQ(GetProp(frame, "Ctl3dInst"), ctl3d);
        ShowPage(frame, 2);
        EXPECT_NE(GetDlgItem(frame, 182), 0);
        Cancel(frame);
    });
    EXPECT_EQ(_SHOWOPTIONDIALOG(0, 0, ctl3d), 0);
    // The hook holds references to locals of this test, so it must be gone before they are.
    win16::SetDialogHook(nullptr);
    EXPECT_TRUE(ran);
    FreeLibrary(ctl3d);
}

// A result of 0 means the block passed in no longer exists, so the caller must not use or free it
// afterwards. That is why there is no GlobalFree here.
TEST(OptionFrame, CancelFreesTheCallersBlock) {
    const HGLOBAL h = NewBlock(NewJob());
    EXPECT_EQ(RunEditor(h, Cancel), 0);
    EXPECT_EQ(GlobalSize(h), 0u) << "freed";
    EXPECT_EQ(RunEditor(0, Cancel), 0);
}

// A page is built from its template into the frame: in template order behind the page area,
// without the template's own marker, and gone when another page comes.
TEST(OptionFrame, PagesAreBuiltInTemplateOrderAndReplaced) {
    const HGLOBAL h = RunEditor(0, [](HWND frame) {
        ShowPage(frame, 1);
        EXPECT_EQ(ControlsAfterPageArea(frame), (std::vector<int16_t>{-1, 113, 114}));
        // The visit to page 1 made this a program job, so it needs a name for the OK given later
        // on page 3.
        SetDlgItemText(frame, 113, "xclock");
        ShowPage(frame, 3);
        EXPECT_EQ(GetDlgItem(frame, 113), 0) << "the program page's controls are gone";
        EXPECT_EQ(ControlsAfterPageArea(frame), (std::vector<int16_t>{-1, 150}));
        for (int16_t id : {1, 2, 1004, 111, 112, 1005})
            EXPECT_NE(GetDlgItem(frame, id), 0) << id << " belongs to the frame";
        Ok(frame);
    });
    GlobalFree(h);
}

// The frame's flags are kept from whichever page is shown when they change.
TEST(OptionFrame, SaveAndAutoStartAreKeptFromEveryPage) {
    for (int page : {0, 1, 2, 3, 4}) {
        JOBRECORD job = NewJob();
        std::strcpy(job.ProgramName, "xclock"); // the job ends on the program page
        const HGLOBAL h = NewBlock(job);
        RunEditor(h, [&](HWND frame) {
            ShowPage(frame, page);
            Click(frame, kSaveFlag);
            Click(frame, kAutoStart);
            ShowPage(frame, page == 1 ? 3 : 1); // the program page shows the record's flags
            EXPECT_EQ(IsDlgButtonChecked(frame, kSaveFlag), 1u) << page;
            EXPECT_EQ(IsDlgButtonChecked(frame, kAutoStart), 1u) << page;
            // Clearing must be kept as well as setting. AutoStart goes from 0 to 1 on the first
            // page and back to 0 on the second, while SaveFlag is clicked once and ends at 1.
            Click(frame, kAutoStart);
            Ok(frame);
        });
        const JOBRECORD r = Record(h);
        EXPECT_EQ(r.SaveFlag, 1) << page;
        EXPECT_EQ(r.AutoStart, 0) << page;
        GlobalFree(h);
    }
}

TEST(OptionFrame, AnEditorThatCannotBeMadeReturnsZeroAndFreesTheBlock) {
    const std::filesystem::path empty = std::filesystem::current_path() / "no-share";
    std::filesystem::create_directory(empty);
    // An empty share directory leaves the editor without the files it is built from. The variable
    // holds for the whole process, so it is removed again at the end.
    setenv("KORVAN_SHARE", empty.c_str(), 1);
    const HGLOBAL h = NewBlock(NewJob());
    EXPECT_EQ(_SHOWOPTIONDIALOG(0, h, 0), 0);
    // Failure follows the same ownership rule as Cancel: a result of 0 means the block is gone.
    EXPECT_EQ(GlobalSize(h), 0u);
    unsetenv("KORVAN_SHARE");
}

// OK on a program job without a program tells the user and stays, on the program page.
TEST(OptionFrame, AProgramJobWithoutAProgramIsRefused) {
    const struct {
        const char* what;
        JOBRECORD job;
        std::function<void(HWND)> before; // what the user does before OK
    } cases[] = {
        {"a message typed, then the program page visited", NewJob(),
         [](HWND frame) {
             SetDlgItemText(frame, 125, "hello");
             ShowPage(frame, 1);
         }},
        {"OK on the note page", ProgramJob(""), [](HWND frame) { ShowPage(frame, 3); }},
        {"only blanks", ProgramJob("   "), [](HWND) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log of boxes is emptied for each case, so that the comparison below sees only the
        // box from this case's OK.
        ForgetMessageBoxes();
        const HGLOBAL h = NewBlock(c.job);
        const HGLOBAL result = RunEditor(h, [&](HWND frame) {
            c.before(frame);
            // A refused OK leaves the dialog open, so the callback carries on with the same frame
            // and can correct the name and press OK again.
            Ok(frame);
            EXPECT_EQ(MessageBoxes(),
                      std::vector<std::string>{"エラー\tプログラム名を入力してください"});
            EXPECT_EQ(ShownPage(frame), 1) << "the editor stays, on the program page";
            EXPECT_EQ(GetFocus(), GetDlgItem(frame, 113));
            SetDlgItemText(frame, 113, "xclock");
            Ok(frame);
        });
        EXPECT_EQ(result, h);
        EXPECT_EQ(Record(h).JobType, JOB_PROGRAM);
        EXPECT_STREQ(Record(h).ProgramName, "xclock");
        GlobalFree(h);
    }
}

// A field holding a character the job file cannot hold keeps its page open, as typed, on OK
// and on a page change; once the text can be held, it is stored.
TEST(OptionFrame, TextCodePage932CannotHoldIsRefused) {
    // The box names the first character that cannot be held: in the first row U+00E9 comes before
    // U+2615. The last row lies beyond 16 bits and takes two units in a QString, yet must be named
    // as one code point.
    const struct {
        int page;
        int16_t field;
        const char* typed;     // UTF-8, after what the field holds
        const char* character; // as the box names it
    } cases[] = {
        {0, 125, " caf\xC3\xA9 \xE2\x98\x95", "U+00E9"},
        {1, 113, " \xE2\x98\x95", "U+2615"},
        {3, 150, "\xF0\x9F\x98\x80", "U+1F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Page 1 turns the job into a program job, so that case starts with a name already
        // present. The other two stay message jobs.
        const HGLOBAL h = NewBlock(c.page == 1 ? ProgramJob() : NewJob());
        const JOBRECORD before = Record(h);
        ForgetMessageBoxes();
        const HGLOBAL result = RunEditor(h, [&](HWND frame) {
            ShowPage(frame, c.page);
            // Read before the typing, so that the field can later be set back to text that can be
            // stored.
            const std::string held = Text(frame, c.field);
            Type(frame, c.field, c.typed);
            const std::string box = std::string("エラー\tこの文字は保存できません: ") + c.character;
            Ok(frame);
            ShowPage(frame, 2);
            // One box comes from OK and one from the attempted page change.
            EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{box, box}));
            EXPECT_EQ(ShownPage(frame), c.page);
            // The selection in the list must return to the page that stayed, or list and page
            // would disagree.
            EXPECT_EQ(SendDlgItemMessage(frame, kPageList, LB_GETCURSEL, 0, 0), c.page);
            EXPECT_EQ(GetFocus(), GetDlgItem(frame, c.field));
            QWidget* control = win16::user::Find(GetDlgItem(frame, c.field))->control;
            // Read from the widget as Unicode, to match how the text was typed. The line edit is
            // either a child of the control or the control itself.
            const QString shown = qobject_cast<QPlainTextEdit*>(control)
                                      ? qobject_cast<QPlainTextEdit*>(control)->toPlainText()
                                  : control->findChild<QLineEdit*>()
                                      ? control->findChild<QLineEdit*>()->text()
                                      : qobject_cast<QLineEdit*>(control)->text();
            EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.typed))) << "kept as typed";
            const JOBRECORD now = Record(h);
            EXPECT_EQ(std::memcmp(&before, &now, sizeof now), 0) << "nothing stored yet";
            // For the program page, "xclock" plus the typed character is refused, then "xclock!"
            // is accepted. The final mark shows that the corrected text was stored, not the old
            // one.
            SetDlgItemText(frame, c.field, (held + "!").c_str());
            Ok(frame);
        });
        EXPECT_EQ(result, h);
        const JOBRECORD r = Record(h);
        const char* stored = c.field == 125   ? r.MessageText
                             : c.field == 113 ? r.ProgramName
                                              : r.Note;
        EXPECT_EQ(std::string(stored).back(), '!');
        GlobalFree(h);
    }
}

} // namespace
