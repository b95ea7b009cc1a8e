// The message page driven through its messages as the option editor's frame sends them.
#include "../../win16/user/controls_private.h"
#include "jobrecord.h"
#include "optioneditor.h"

#include "win16/codepage.h"
#include "win16/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Drives the message page inside the real editor frame and compares three things: the controls,
// the job record in global memory and the job file. A test prepares the record with Edit, calls
// Open, acts through window messages or Qt key events, and reads the result with Record. Speed
// changes, a chosen font and a picked stored job reach the record at once, while the other
// controls wait for kStore. The order matters, because the page takes its values and its history
// list when it opens.
constexpr UINT kStore = WM_USER + 200;
constexpr char kJobs[] = "KOR2JOB.DAT";

// Control texts and record strings are CP932, while the literals here are UTF-8, so texts are
// converted before they are compared.
std::string Utf8(const std::string& cp932) {
    return win16::Cp932ToUtf8(cp932);
}

// Returns the whole log. A missing file gives an empty string, which the tests read as no box
// shown.
std::string MessageBoxes() {
    std::ifstream in("msgbox.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FillNewRecord runs first because it sets the whole record. The copy then leaves the last byte of
// MessageText as it was, so a long text cannot overwrite it.
JOBRECORD NewJob(const std::string& text = "Message") {
    JOBRECORD job;
    korva2::FillNewRecord(&job);
    std::strncpy(job.MessageText, text.c_str(), sizeof job.MessageText - 1);
    return job;
}

// Owns the record block and at most one frame at a time. A test that opens several frames destroys
// each one itself and sets frame_ back to 0.
class MessagePage : public testing::Test {
  protected:
    void SetUp() override {
        record_ = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
        ASSERT_NE(record_, 0);
        Edit([](JOBRECORD& r) { korva2::FillNewRecord(&r); });
    }
    void TearDown() override {
        // The hook is process-wide and would otherwise reach into the next test. The window goes
        // before the block, since the frame was opened on that handle.
        win16::SetCommonDialogHook(nullptr);
        if (frame_)
            DestroyWindow(frame_);
        GlobalFree(record_);
    }

    // The editor's frame on the record, showing the message page.
    void Open() {
        // The frame receives the block's handle, not a copy, so what the page writes shows up in
        // Record.
        frame_ = CreateDialogParam(GetModuleHandle("KORVA2"), MAKEINTRESOURCE(105), 0,
                                   OPTIONMAINWNDPROC, LPARAM(record_));
        ASSERT_NE(frame_, 0);
        // Control 125 belongs to the message page, so its presence shows that the frame has put
        // that page up.
        ASSERT_NE(GetDlgItem(frame_, 125), 0) << "the message page is not shown";
    }

    // Used before Open to set the values the page starts from, and on an open page to play the
    // part of another page.
    void Edit(const std::function<void(JOBRECORD&)>& change) {
        auto* r = static_cast<JOBRECORD*>(GlobalLock(record_));
        change(*r);
        GlobalUnlock(record_);
    }
    // Hands out a copy, so a state taken before an action can be compared with the one after it.
    JOBRECORD Record() {
        JOBRECORD copy;
        std::memcpy(&copy, GlobalLock(record_), sizeof copy);
        GlobalUnlock(record_);
        return copy;
    }

    LRESULT Item(int16_t id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendDlgItemMessage(frame_, id, message, wParam, lParam);
    }
    std::string Text(int16_t id) {
        char buffer[600] = {};
        GetDlgItemText(frame_, id, buffer, sizeof buffer);
        return Utf8(buffer);
    }
    LRESULT Selection(int16_t id) { return Item(id, CB_GETCURSEL); }
    // A choice in a drop-down list, as the user's click reports it.
    void Choose(int16_t id, int index) {
        // CB_SETCURSEL sends no notification, so the page would not learn of the choice. The
        // CBN_SELCHANGE that follows tells it, with the control's handle and the code packed in
        // lParam as on Win16.
        Item(id, CB_SETCURSEL, WPARAM(index));
        SendMessage(frame_, WM_COMMAND, WPARAM(id),
                    MAKELPARAM(GetDlgItem(frame_, id), CBN_SELCHANGE));
    }
    // lParam carries the thumb position in its low word and the scroll bar's handle in its high
    // word. The thumb counts only for codes that report a position.
    void Scroll(WPARAM code, int thumb = 0) {
        SendMessage(frame_, WM_HSCROLL, code, MAKELPARAM(thumb, GetDlgItem(frame_, 106)));
    }
    void Store() { SendMessage(frame_, kStore, 0, 0); }
    QComboBox* History() {
        // Goes behind the window handle to the Qt widget, because the history tests need its
        // popup, view and line edit. The cast is unchecked and relies on control 125 being a combo
        // box.
        return static_cast<QComboBox*>(win16::user::Find(GetDlgItem(frame_, 125))->control);
    }
    // The user opens the history list as the arrow does; the field loses the focus to it.
    void OpenHistory() {
        SetFocus(GetDlgItem(frame_, 125));
        History()->showPopup();
        // Emitted by hand, so the page gets the signal whether or not the popup really moved the
        // focus.
        emit History()->lineEdit()->editingFinished();
    }
    void KeyInList(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The key goes to the list's view, which has the keyboard while the popup is open.
        // Processing events afterwards lets posted work finish before the test looks at the
        // result.
        QApplication::sendEvent(History()->view(), &press);
        QApplication::processEvents();
    }
    // The user opens the list and chooses entry k with Enter.
    void ChooseFromHistory(int k) {
        OpenHistory();
        // This only moves the highlight. The Enter key below makes it a choice.
        History()->view()->setCurrentIndex(History()->model()->index(k, 0));
        KeyInList(Qt::Key_Return);
    }
    // Reads the scroll bar, not the record, so tests can tell the speed shown from the speed
    // stored.
    int Speed() { return GetScrollPos(GetDlgItem(frame_, 106), SB_CTL); }

    HGLOBAL record_ = 0;
    HWND frame_ = 0;
};

// Compares lists by their selected index and, where it matters, by text as well, so a reordered
// list is noticed. Colours are compared by item data, which holds the colour value itself.
TEST_F(MessagePage, ANewJobShowsTheBuiltInValues) {
    Open();
    EXPECT_EQ(Text(125), "Message");
    EXPECT_EQ(Selection(130), 0);
    EXPECT_EQ(Item(130, CB_GETCOUNT), 9);
    EXPECT_EQ(Selection(131), 2);
    EXPECT_EQ(Text(131), "荒い");
    EXPECT_EQ(Selection(1001), 1);
    EXPECT_EQ(Text(1001), "左上");
    EXPECT_EQ(Speed(), 50);
    EXPECT_EQ(Text(104), "50m秒");
    EXPECT_EQ(Item(177, CB_GETITEMDATA, WPARAM(Selection(177))), 0x000000);
    EXPECT_EQ(Item(178, CB_GETITEMDATA, WPARAM(Selection(178))), 0xC0C0C0);
    EXPECT_EQ(Text(129), "標準明朝");
    EXPECT_EQ(Text(152), "0");
    EXPECT_EQ(IsDlgButtonChecked(frame_, 1003), 0u);
}

// The colour boxes' items and fields are as high as the system font, as the page answers when
// asked, though the page answers only once its controls exist.
TEST_F(MessagePage, ColourSwatchesAreTheSystemFontsHeight) {
    Open();
    for (int16_t id : {177, 178}) {
        // The height starts at 0, so a value above 0 afterwards must come from the page's answer.
        MEASUREITEMSTRUCT asked{ODT_COMBOBOX, UINT(id), 0, 0, 0, 0};
        EXPECT_TRUE(SendMessage(frame_, WM_MEASUREITEM, WPARAM(id), LPARAM(&asked)));
        ASSERT_GT(asked.itemHeight, 0u) << "the page's answer";
        EXPECT_EQ(Item(id, CB_GETITEMHEIGHT, 0), LRESULT(asked.itemHeight)) << id;
        // Index -1 asks for the height of the closed field instead of that of a list item.
        EXPECT_EQ(Item(id, CB_GETITEMHEIGHT, WPARAM(-1)), LRESULT(asked.itemHeight)) << id;
    }
}

// ---- the speed bar --------------------------------------------------------------------

struct SpeedCase {
    int start;
    WPARAM code;
    int thumb;
    int expected;
};

// Found by GoogleTest through its name and used to describe the parameter when a case fails.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << "from " << c.start << " code " << c.code << " thumb " << c.thumb;
}

class MessagePageSpeed : public MessagePage, public testing::WithParamInterface<SpeedCase> {};

// No store is sent, so the record can only have the new speed if the scroll message wrote it. One
// page up takes 60 to 50, a line down at 300 stays there, and tracking takes the thumb's 222.
TEST_P(MessagePageSpeed, StepsFromTheShownSpeedAndWritesTheRecordAtOnce) {
    const SpeedCase c = GetParam();
    Edit([&](JOBRECORD& r) { r.Speed = int16_t(c.start); });
    Open();
    Scroll(c.code, c.thumb);
    EXPECT_EQ(Speed(), c.expected);
    EXPECT_EQ(Text(104), std::to_string(c.expected) + "m秒");
    EXPECT_EQ(Record().Speed, c.expected);
}

// The steps themselves are tested on their own; these show the page wiring them.
INSTANTIATE_TEST_SUITE_P(Codes, MessagePageSpeed,
                         testing::Values(SpeedCase{60, SB_PAGEUP, 0, 50},
                                         SpeedCase{300, SB_LINEDOWN, 0, 300},
                                         SpeedCase{100, SB_THUMBTRACK, 222, 222}));

TEST_F(MessagePage, HoldingTheRightArrowStopsAt300) {
    Open();
    // From the new job's 50, 260 steps would reach 310, so the last ten must have no effect.
    for (int i = 0; i < 260; ++i)
        Scroll(SB_LINEDOWN);
    EXPECT_EQ(Speed(), 300);
    EXPECT_EQ(Record().Speed, 300);
}

// ---- choosing a scroll type -----------------------------------------------------------------

struct ScrollTypeCase {
    const char* defnone; // the profile's "DEFNONE", nullptr: missing
    const char* type04;  // the profile's "TYPE04", nullptr: missing
    int fineness;        // shown after choosing type 4
    int speed;
};

void PrintTo(const ScrollTypeCase& c, std::ostream* os) {
    *os << "DEFNONE " << (c.defnone ? c.defnone : "missing") << ", TYPE04 "
        << (c.type04 ? c.type04 : "missing");
}

class MessagePageScrollType : public MessagePage,
                              public testing::WithParamInterface<ScrollTypeCase> {};

// TYPE04 "1 120" means fineness 1 and speed 120. With the key missing, the choice gives 0 and 50.
// A missing DEFNONE acts like "1", while "0" leaves the page at its fineness 2 and speed 200.
TEST_P(MessagePageScrollType, LoadsTheDefaultsOnlyWhenTheSettingAsks) {
    const ScrollTypeCase c = GetParam();
    // A null value writes nothing, which leaves the key missing. Both keys are written before the
    // page opens.
    if (c.defnone)
        WritePrivateProfileString("ENVIROMENT", "DEFNONE", c.defnone, ".\\korva2.ini");
    if (c.type04)
        WritePrivateProfileString("SCROLLTYPE", "TYPE04", c.type04, ".\\korva2.ini");
    // 200 differs from each default in the table, so a loaded speed cannot be mistaken for the
    // record's own.
    Edit([](JOBRECORD& r) { r.Speed = 200; });
    Open();
    Choose(130, 4);
    EXPECT_EQ(Selection(131), c.fineness);
    EXPECT_EQ(Speed(), c.speed);
    EXPECT_EQ(Text(104), std::to_string(c.speed) + "m秒");
    EXPECT_EQ(Record().Speed, 200) << "the record waits for the store";
    EXPECT_EQ(Record().ScrollType, 0);

    // The first arrow click starts from the speed shown.
    Scroll(SB_LINEDOWN);
    // With 120 shown and 200 in the record, the click must give 121, not 201. It writes the speed
    // alone, and the scroll type still waits for the store below.
    EXPECT_EQ(Record().Speed, c.speed + 1);
    Store();
    EXPECT_EQ(Record().ScrollType, 4);
    EXPECT_EQ(Record().Fineness, c.fineness);
    EXPECT_EQ(Record().Speed, c.speed + 1);
}

INSTANTIATE_TEST_SUITE_P(Defaults, MessagePageScrollType,
                         testing::Values(ScrollTypeCase{nullptr, "1 120", 1, 120},
                                         ScrollTypeCase{"1", "1 120", 1, 120},
                                         ScrollTypeCase{nullptr, nullptr, 0, 50},
                                         ScrollTypeCase{"0", "1 120", 2, 200}));

// ---- picking a stored message ---------------------------------------------------------------

class MessagePageHistory : public MessagePage {
  protected:
    // Saves three jobs before a page opens, since the history is filled at that point. Type,
    // speed, hour and note differ per job, so a pick of the wrong one is seen.
    void SetUp() override {
        MessagePage::SetUp();
        for (int i = 0; i < 3; ++i) {
            JOBRECORD job = NewJob("stored " + std::to_string(i));
            job.ScrollType = int16_t(i + 3);
            job.TextColor = 0x0000FF;
            job.BackColor = 0xFFFF00;
            job.Speed = int16_t(70 + i);
            job.TimerFlag = 1;
            job.StartKind[0] = START_DAILY;
            job.StartHour[0] = int16_t(8 + i);
            std::strcpy(job.Note, ("note " + std::to_string(i)).c_str());
            ASSERT_EQ(KORFILESAVE(kJobs, &job), 1);
            // Copied after the save, so it holds the record number the save gave the job. The
            // comparison of whole records relies on that.
            stored_[i] = job;
        }
    }
    JOBRECORD stored_[3];
};

TEST_F(MessagePageHistory, PickingTheThirdLoadsThatWholeJobWithItsRecordNo) {
    Open();
    ASSERT_EQ(Item(125, CB_GETCOUNT), 3);
    for (int i = 0; i < 3; ++i) {
        char text[256] = {};
        Item(125, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        EXPECT_EQ(std::string(text), "stored " + std::to_string(i));
    }
    // Entry 2 carries scroll type 2 + 3 = 5 and speed 70 + 2 = 72, the values expected in the
    // controls below.
    ChooseFromHistory(2);
    JOBRECORD picked = Record();
    EXPECT_EQ(picked.RecordNo, 2);
    EXPECT_EQ(std::memcmp(&picked, &stored_[2], sizeof picked), 0) << "the whole job is copied";
    EXPECT_EQ(Text(125), "stored 2");
    EXPECT_EQ(Selection(130), 5);
    EXPECT_EQ(Speed(), 72);
    EXPECT_EQ(Item(177, CB_GETITEMDATA, WPARAM(Selection(177))), 0x0000FF);
    EXPECT_EQ(Item(178, CB_GETITEMDATA, WPARAM(Selection(178))), 0xFFFF00);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(MessagePageHistory, AFailedPickLeavesTheRecordAlone) {
    struct Case {
        const char* what;
        std::function<void()> spoil; // what happens to the file after the list was filled
        // Whether an error box is expected. A record that is gone is passed over silently, a file
        // that cannot be read is reported.
        bool box;
    };
    const Case cases[] = {
        {"the record is gone",
         [] {
             std::filesystem::remove(kJobs);
             JOBRECORD job = NewJob("only");
             KORFILESAVE(kJobs, &job);
         },
         false},
        {"the file is broken", [] { std::ofstream(kJobs, std::ios::trunc) << "not a job file"; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows over the test, so a box from the previous case would count for this one.
        std::filesystem::remove("msgbox.log");
        Edit([](JOBRECORD& r) { korva2::FillNewRecord(&r); });
        Open();
        const JOBRECORD before = Record();
        c.spoil();
        // The list still offers three entries from the time the page opened, though the file
        // behind entry 2 has changed.
        Choose(125, 2);
        const JOBRECORD after = Record();
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        EXPECT_EQ(Record().RecordNo, -1);
        // Checks that the log begins with a box whose caption is the error caption. The tab ends
        // the caption.
        EXPECT_EQ(MessageBoxes().rfind("エラー\t", 0) == 0, c.box) << MessageBoxes();
        DestroyWindow(frame_);
        // Cleared so that TearDown does not destroy the window a second time.
        frame_ = 0;
        std::filesystem::remove(kJobs);
        for (JOBRECORD job : stored_) {
            // The copy still has the number of its first save. Marked as new, it is added to the
            // fresh file, and the next case finds the same three jobs.
            job.RecordNo = JOB_RECORD_NEW;
            ASSERT_EQ(KORFILESAVE(kJobs, &job), 1);
        }
    }
}

// Read calls this process has made so far.
long ReadCalls() {
    // Linux keeps this count per process. The syscr line gives the number of read system calls,
    // whatever file they were for.
    std::ifstream in("/proc/self/io");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("syscr:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The history comes from one read of the file, not one per stored job: a page over many
// jobs reads no more than one over a few, whatever else the page reads.
TEST_F(MessagePageHistory, TheHistoryIsFilledWithoutAReadPerJob) {
    const auto readsToOpen = [this] {
        // Only the opening is measured, as the second count is taken before the window is
        // destroyed.
        const long before = ReadCalls();
        Open();
        const long reads = ReadCalls() - before;
        DestroyWindow(frame_);
        frame_ = 0;
        return reads;
    };
    readsToOpen(); // the first page loads what every later one shares
    const long few = readsToOpen();
    ASSERT_GE(few, 0) << "no read count for this process";
    for (int i = 0; i < 200; ++i) {
        JOBRECORD job = NewJob("more " + std::to_string(i));
        ASSERT_EQ(KORFILESAVE(kJobs, &job), 1);
    }
    const long many = readsToOpen();
    // One read per job would add at least 200 calls for the 200 new jobs. The margin of 50 leaves
    // room for the larger file being read in more pieces.
    EXPECT_LT(many - few, 50) << few << " reads with 3 jobs, " << many << " with 203";
    Open();
    EXPECT_EQ(Item(125, CB_GETCOUNT), 203);
    char text[64] = {};
    // Entries 0 to 2 are the fixture's jobs, so entry 202 is the 200th added here, number 199.
    Item(125, CB_GETLBTEXT, 202, LPARAM(text));
    EXPECT_STREQ(text, "more 199");
}

// Opening the list, moving in it and closing it with Escape pick nothing, even when the text
// typed equals a stored job's; the new text then stays a new job.
TEST_F(MessagePageHistory, OpeningAndEscapingTheListPicksNothing) {
    // Its text equals the one in the field, and both its flags are set. If the page picked it by
    // text, boxes 111 and 112 would become checked.
    JOBRECORD program = NewJob("Message"); // a program job keeps the new job's text
    program.JobType = JOB_PROGRAM;
    program.SaveFlag = 1;
    program.AutoStart = 1;
    std::strcpy(program.ProgramName, "xclock");
    ASSERT_EQ(KORFILESAVE(kJobs, &program), 1);
    Open();
    ASSERT_EQ(Text(125), "Message");
    const JOBRECORD before = Record();
    OpenHistory();
    // Entry 3 is the program job, saved after the fixture's three.
    History()->view()->setCurrentIndex(History()->model()->index(3, 0));
    KeyInList(Qt::Key_Down);
    EXPECT_EQ(IsDlgButtonChecked(frame_, 111), 0u);
    EXPECT_EQ(IsDlgButtonChecked(frame_, 112), 0u);
    KeyInList(Qt::Key_Escape);
    const JOBRECORD after = Record();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(Text(125), "Message");
    SetDlgItemText(frame_, 125, "new text");
    Store();
    // -1 is the number of a job not yet stored, so the typed text has not been tied to an entry of
    // the list.
    EXPECT_EQ(Record().RecordNo, -1);
    EXPECT_EQ(Record().JobType, JOB_MESSAGE);
    EXPECT_EQ(Record().SaveFlag, 0);
    EXPECT_EQ(Text(125), "new text");
}

// Moving the field's selection with the arrow keys brings a stored job's settings as a new
// job; only the job being edited keeps its record number.
TEST_F(MessagePageHistory, AnArrowKeyInTheFieldLoadsAStoredJobAsANewJob) {
    // Down moves from entry 0 to entry 1 each time. Opened as a new job or as record 0, the result
    // must be a new job. Opened as record 1, it meets its own entry and keeps number 1.
    const struct {
        int16_t editing; // RecordNo of the job opened
        int16_t after;
    } cases[] = {{-1, -1}, {0, -1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editing);
        Edit([&](JOBRECORD& r) {
            korva2::FillNewRecord(&r);
            r.RecordNo = c.editing;
        });
        Open();
        // Sets the starting entry without a notification, so job 0 is not loaded on the way.
        Item(125, CB_SETCURSEL, 0);
        SetFocus(GetDlgItem(frame_, 125));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // Sent to the combo box itself with its list closed, unlike KeyInList, which sends keys to
        // the open list.
        QApplication::sendEvent(History(), &down);
        EXPECT_EQ(Text(125), "stored 1");
        JOBRECORD expected = stored_[1];
        // The record number is the one field that may differ from the stored job, so the rest is
        // compared byte for byte.
        expected.RecordNo = c.after;
        const JOBRECORD loaded = Record();
        EXPECT_EQ(std::memcmp(&expected, &loaded, sizeof expected), 0);
        DestroyWindow(frame_);
        frame_ = 0;
    }
}

// ---- the font dialog --------------------------------------------------------------------------

TEST_F(MessagePage, ConfirmingTheFontDialogWritesTheRecordAtOnce) {
    Open();
    // The hook is handed the dialog the page opens and acts as the user, here by setting a font
    // and accepting.
    win16::SetCommonDialogHook([](QDialog* d) {
        auto* f = qobject_cast<QFontDialog*>(d);
        ASSERT_NE(f, nullptr);
        f->setCurrentFont(QFont("IPAGothic", 14));
        d->accept();
    });
    SendMessage(frame_, WM_COMMAND, 128, MAKELPARAM(GetDlgItem(frame_, 128), BN_CLICKED));
    const JOBRECORD chosen = Record();
    EXPECT_STREQ(chosen.FontFace, "IPAGothic");
    // 14 points at 96 dots per inch are 18.67 pixels, rounded to 19. The minus sign marks a
    // character height, as in a LOGFONT.
    EXPECT_EQ(chosen.FontHeight, -19);
    EXPECT_EQ(Text(129), "IPAGothic");

    win16::SetCommonDialogHook([](QDialog* d) { d->reject(); });
    SendMessage(frame_, WM_COMMAND, 128, MAKELPARAM(GetDlgItem(frame_, 128), BN_CLICKED));
    const JOBRECORD after = Record();
    EXPECT_EQ(std::memcmp(&chosen, &after, sizeof chosen), 0) << "cancel changes nothing";
}

// ---- storing ----------------------------------------------------------------------------------

TEST_F(MessagePage, StoreCopiesTheControlsAndMakesAMessageJob) {
    Open();
    // Changed after the page opened, so the message type checked at the end can only come from the
    // store.
    Edit([](JOBRECORD& r) { r.JobType = JOB_PROGRAM; }); // as another page would have left it
    SetDlgItemText(frame_, 125, SJ("こんにちは"));
    // These selections send no notification, unlike Choose. The page reads them at the store, and
    // the scroll type's defaults are not loaded over the fineness set next.
    Item(130, CB_SETCURSEL, 3);
    Item(131, CB_SETCURSEL, 0);
    Item(1001, CB_SETCURSEL, 2);
    Item(177, CB_SETCURSEL, 5);
    Item(178, CB_SETCURSEL, 3);
    CheckDlgButton(frame_, 1003, 1);
    CheckDlgButton(frame_, 111, 1);
    CheckDlgButton(frame_, 112, 1);
    SetDlgItemText(frame_, 152, "12");
    Store();
    const JOBRECORD r = Record();
    EXPECT_EQ(Utf8(r.MessageText), "こんにちは");
    EXPECT_EQ(r.ScrollType, 3);
    EXPECT_EQ(r.Fineness, 0);
    EXPECT_EQ(r.Position, 2);
    // Colour values hold blue, green and red from the high byte down, so entry 5 is yellow and
    // entry 3 blue.
    EXPECT_EQ(r.TextColor, 0x00FFFFu);
    EXPECT_EQ(r.BackColor, 0xFF0000u);
    EXPECT_EQ(r.TimeSignal, 1);
    EXPECT_EQ(r.SaveFlag, 1);
    EXPECT_EQ(r.AutoStart, 1);
    EXPECT_EQ(r.RepeatCount, 12);
    EXPECT_EQ(r.JobType, JOB_MESSAGE);

    SetDlgItemText(frame_, 152, "ab");
    Store();
    EXPECT_EQ(Record().RepeatCount, 0) << "not a number is unlimited";
}

// 0x0000FF is entry 1 of the list, while 0x123456 matches none and shows no selection. A store
// without a selection must leave the record's colour alone instead of writing CB_ERR or a default.
TEST_F(MessagePage, AColourNoneOfTheNineIsKept) {
    struct Case {
        COLORREF text;
        LRESULT shown; // the selection of 177
    };
    for (const Case c : {Case{0x0000FF, 1}, Case{0x123456, CB_ERR}}) {
        SCOPED_TRACE(c.text);
        Edit([&](JOBRECORD& r) {
            r.TextColor = c.text;
            r.BackColor = 0x654321;
        });
        Open();
        EXPECT_EQ(Selection(177), c.shown);
        EXPECT_EQ(Selection(178), CB_ERR);
        Store();
        EXPECT_EQ(Record().TextColor, c.text);
        EXPECT_EQ(Record().BackColor, 0x654321u);
        DestroyWindow(frame_);
        frame_ = 0;
    }
}

// 254 letters and a two-byte character make 256 bytes. A cut at 255 would leave half a character,
// so 254 are kept. With 253 letters the total is exactly 255, and the character stays.
TEST_F(MessagePage, TheMessageIsCutAt255BytesOnACharacterBoundary) {
    struct Case {
        std::string typed;
        size_t kept;
    };
    const std::string a(254, 'a');
    const Case cases[] = {
        {std::string(300, 'x'), 255},
        {a + SJ("あ"), 254}, // the two-byte character would end past the field
        {a.substr(0, 253) + SJ("あ"), 255},
    };
    Open();
    for (const Case& c : cases) {
        // Sets the text as a program would, so the cut has to happen at the store. The next test
        // covers the limit on typing.
        SetDlgItemText(frame_, 125, c.typed.c_str());
        Store();
        EXPECT_EQ(std::strlen(Record().MessageText), c.kept);
        EXPECT_EQ(std::string(Record().MessageText), c.typed.substr(0, c.kept));
    }
}

TEST_F(MessagePage, TypingStopsAtTheRecordsLimit) {
    Open();
    auto* line = win16::user::Find(GetDlgItem(frame_, 125))->control->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->clear();
    line->setFocus();
    // 130 characters of two bytes make 260, enough to run past the limit.
    for (int i = 0; i < 130; ++i) {
        // The page sees typed text, not a key: the code is 0 and the character travels in the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("あ"));
        QApplication::sendEvent(line, &press);
    }
    // Qt holds Unicode, where each of these is one character. The limit counts CP932 bytes, so the
    // text is converted before it is measured.
    const std::string typed = win16::Utf8ToCp932(line->text().toStdString());
    EXPECT_EQ(typed.size(), 254u) << "127 two-byte characters, the 128th would split";
    Store();
    EXPECT_EQ(std::string(Record().MessageText), typed);
}

} // namespace
