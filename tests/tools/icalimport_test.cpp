// korjob import-ics: other calendars' events against the jobs or the reasons expected, a dry
// run, and a broken file.
#include "korjob_run.h"
#include "jobextension.h"
#include "programs.h"
#include "records.h"

#include "win16/codepage.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using testsupport::KorjobAt;
using Start = testsupport::Start;

// Feeds calendars written as text to korjob import-ics under a fixed clock and checks the job
// file, the printed lines and the exit code. One table of events serves both the real import and
// the dry run: Calendar turns it into a file, and each entry says which start slots or which
// reason for skipping must come out. The other tests cover broken files, a file that Korvan
// exported itself, and a running kormain that has to pick up what was added. Recurring events
// mostly begin in 2026, before this moment, so the import has to go by their rule and not by their
// first date.
constexpr char kNow[] = "2027-01-04 10:00:00"; // a Monday, in Tokyo

// An entry with a reason must be skipped and its starts are not looked at; one without must become
// a job with exactly these starts. The summary also serves as UID and as the key for finding the
// job, so it has to be unique.
struct Case {
    const char* summary;
    const char* lines; // the event's lines beside its SUMMARY
    std::vector<Start> starts;
    bool once = false;
    const char* reason = nullptr; // a part of the reason when the event is skipped
};

// Some starts need working out. An alarm ten minutes ahead of Tuesday 00:05 gives Monday 23:55, so
// the weekday changes from 2 to 1; ahead of 1 March 00:00 it gives 28 February 23:50. 03:00 UTC is
// 12:00 in Tokyo. Eleven hours a day need eleven slots, one more than the ten allowed. The dry run
// test counts 11 entries to add and 12 to skip and expects "weekly" as the first job, so a change
// here has to be carried over there.
const std::vector<Case> kCases = {
    {"weekly",
     "DTSTART;TZID=Asia/Tokyo:20260105T073000\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH\n",
     {{START_WEEKLY, 0, 0, 7, 30, 1}, {START_WEEKLY, 0, 0, 7, 30, 4}}},
    {"monthly",
     "DTSTART:20260115T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15,30\n",
     {{START_MONTHLY, 0, 15, 9, 0, 0}, {START_MONTHLY, 0, 30, 9, 0, 0}}},
    {"yearly", "DTSTART:20260320T080000\nRRULE:FREQ=YEARLY\n", {{START_YEARLY, 3, 20, 8, 0, 0}}},
    {"workdays",
     "DTSTART:20260105T083000\nRRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR\n",
     {{START_WEEKLY, 0, 0, 8, 30, 1},
      {START_WEEKLY, 0, 0, 8, 30, 2},
      {START_WEEKLY, 0, 0, 8, 30, 3},
      {START_WEEKLY, 0, 0, 8, 30, 4},
      {START_WEEKLY, 0, 0, 8, 30, 5}}},
    {"hourly", "DTSTART:20260105T080500\nRRULE:FREQ=HOURLY\n", {{START_HOURLY, 0, 0, 0, 5, 0}}},
    {"one-off",
     "DTSTART;TZID=Asia/Tokyo:20270301T120000\n",
     {{START_YEARLY, 3, 1, 12, 0, 0}},
     true},
    {"alarm",
     "DTSTART:20260106T000500\nRRULE:FREQ=WEEKLY;BYDAY=TU\n"
     "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT10M\nEND:VALARM\n",
     {{START_WEEKLY, 0, 0, 23, 55, 1}}},
    {"one-off alarm",
     "DTSTART:20270301T000000\n"
     "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT10M\nEND:VALARM\n",
     {{START_YEARLY, 2, 28, 23, 50, 0}},
     true},
    // 09:00 in New York in January is 23:00 in Tokyo the same day.
    {"new york",
     "DTSTART;TZID=America/New_York:20260105T090000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n",
     {{START_WEEKLY, 0, 0, 23, 0, 1}}},
    {"utc", "DTSTART:20270301T030000Z\n", {{START_YEARLY, 3, 1, 12, 0, 0}}, true},
    {"every second week",
     "DTSTART:20260105T073000\nRRULE:FREQ=WEEKLY;INTERVAL=2\n",
     {},
     false,
     "INTERVAL=2"},
    {"count over", "DTSTART:20260105T073000\nRRULE:FREQ=DAILY;COUNT=3\n", {}, false, "COUNT"},
    {"until over",
     "DTSTART:20260105T073000\nRRULE:FREQ=DAILY;UNTIL=20260201T000000Z\n",
     {},
     false,
     "UNTIL"},
    {"last weekday",
     "DTSTART:20260105T073000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU;BYSETPOS=-1\n",
     {},
     false,
     "BYSETPOS"},
    {"with exdate",
     "DTSTART:20260105T073000\nRRULE:FREQ=WEEKLY\nEXDATE:20270111T073000\n",
     {},
     false,
     "EXDATE"},
    {"eleven",
     "DTSTART:20260105T000000\nRRULE:FREQ=DAILY;BYHOUR=1,2,3,4,5,6,7,8,9,10,11\n",
     {},
     false,
     "more than 10"},
    {"past", "DTSTART:20260101T100000\n", {}, false, "in the past"},
    {"far", "DTSTART:20280601T100000\n", {}, false, "more than a year ahead"},
    // A single extra date is no yearly start: it would come again every year.
    {"rdate",
     "DTSTART:20260105T073000\nRRULE:FREQ=WEEKLY\nRDATE:20270303T073000\n",
     {},
     false,
     "RDATE"},
    {"two dates",
     "DTSTART:20270201T073000\nRDATE:20270303T073000\n",
     {},
     false,
     "several single dates"},
    {"one date left",
     "DTSTART:20260201T073000\nRDATE:20270303T073000\n",
     {{START_YEARLY, 3, 3, 7, 30, 0}},
     true},
    {"second monday",
     "DTSTART:20260112T073000\nRRULE:FREQ=MONTHLY;BYDAY=2MO\n",
     {},
     false,
     "position"},
    {"minutely", "DTSTART:20260105T073000\nRRULE:FREQ=MINUTELY\n", {}, false, "hourly"},
};

// Wraps each entry in an event of its own and turns the table's plain line ends into the CR LF
// that iCalendar uses.
std::string Calendar() {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (const Case& c : kCases) {
        std::string lines = c.lines;
        // Steps over both characters just put in; a step of one would find the same line feed
        // again and never end.
        for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2)
            lines.replace(at, 1, "\r\n");
        text += "BEGIN:VEVENT\r\nUID:" + std::string(c.summary) + "@test\r\nSUMMARY:" + c.summary +
                "\r\n" + lines + "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Binary mode keeps the CR LF pairs as written. An existing file is replaced, and the temporary
// stream is closed at the end of the statement, so the text is complete before korjob starts.
void Write(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(IcalImport, ForeignEventsBecomeJobsOrSayWhyNot) {
    JOBRECORD defaults = testsupport::NewJob(JOB_MESSAGE, "default");
    // An unusual value in the default job, so that finding it in the imported jobs shows where
    // their remaining settings come from.
    defaults.Speed = 77;
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &defaults), 1);
    Write("town.ics", Calendar());
    const auto r = KorjobAt(kNow, {"import-ics", "town.ics"});
    // Skipped events do not make the import fail.
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<JOBRECORD> jobs;
    ASSERT_EQ(korva2::ReadJobFile("KOR2JOB.DAT", jobs), 1);
    // The summaries are plain ASCII, so the code page 932 bytes in the record equal the text in
    // the table.
    std::map<std::string, JOBRECORD> byText;
    for (const JOBRECORD& job : jobs)
        byText[job.MessageText] = job;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.summary);
        if (c.reason) {
            EXPECT_EQ(byText.count(c.summary), 0u);
            const std::string line = std::string("skip\t") + c.summary + "\t";
            const size_t at = r.out.find(line);
            ASSERT_NE(at, std::string::npos) << r.out;
            // Cut down to this event's own line, so that a reason printed for another event cannot
            // satisfy the check.
            const std::string reason = r.out.substr(at, r.out.find('\n', at) - at);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            continue;
        }
        ASSERT_EQ(byText.count(c.summary), 1u) << r.out;
        const JOBRECORD& job = byText[c.summary];
        EXPECT_EQ(job.JobType, JOB_MESSAGE);
        EXPECT_EQ(job.TimerFlag, 1);
        EXPECT_EQ(job.AutoStart, 1);
        EXPECT_EQ(job.Speed, 77); // from the default job
        const korva2::JobExtension e = korva2::JobExtension::Read(job);
        EXPECT_EQ(e.once, c.once);
        // Events from other calendars receive an identity as well.
        EXPECT_TRUE(e.HasIdentity());
        // Goes through all slots, not just the expected ones: those beyond the list must be all
        // zero, so a surplus start is noticed.
        for (int slot = 0; slot < JOB_MAX_STARTS; ++slot) {
            const Start want = slot < int(c.starts.size()) ? c.starts[size_t(slot)] : Start{};
            const Start got = {job.StartKind[slot], job.StartMonth[slot],  job.StartDay[slot],
                               job.StartHour[slot], job.StartMinute[slot], job.StartWeekday[slot]};
            EXPECT_EQ(got, want) << "slot " << slot;
        }
    }
}

TEST(IcalImport, DryRunListsAndWritesNothing) {
    Write("town.ics", Calendar());
    // Counted after town.ics is written, so the calendar itself is not taken for a new file.
    const auto before = std::distance(std::filesystem::directory_iterator("."), {});
    const auto r = KorjobAt(kNow, {"import-ics", "town.ics", "--dry-run"});
    ASSERT_EQ(r.code, 0) << r.err;
    // One tab-separated line per job, with both weekly starts joined by a comma in a single field.
    EXPECT_NE(r.out.find("add\t0\tmessage\tsave,auto,timer\t[曜日] --/-- 月曜 07:30, [曜日] --/-- "
                         "木曜 07:30\tweekly\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("skip\tpast\t"), std::string::npos);
    EXPECT_NE(r.out.find("11 to add, 12 skipped; nothing written (dry run)\n"), std::string::npos)
        << r.out;
    // Neither the job file nor a file for the default job may appear as a side effect.
    EXPECT_FALSE(std::filesystem::exists("KOR2JOB.DAT"));
    EXPECT_FALSE(std::filesystem::exists("KOR2DEF.DAT"));
    // Only the two files of the run's caught output are new.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), before + 2);
}

TEST(IcalImport, ABrokenFileIsRefusedWithItsLineAndColumn) {
    JOBRECORD kept = testsupport::NewJob(JOB_MESSAGE, "kept");
    // A job that is there beforehand, so that the count at the end can show the file was neither
    // extended nor emptied.
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &kept), 1);
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:2027013T0900\r\n"
         "SUMMARY:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "broken.ics:4:9: Can't parse as DATE-TIME value in DTSTART property"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270105T090000\r\n"
         "RRULE:FREQ=WEEKLY;BYDAY=XX\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "broken.ics:4:7: Can't parse as RECUR value in RRULE property"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUM MARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         "broken.ics:3:1: Parse error in property name"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VCALENDAR\r\n",
         "broken.ics:4:5: END:VCALENDAR where BEGIN:VEVENT of line 2 is open"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\n",
         "broken.ics:3:1: the file ends inside"},
        {"hello\r\n", "broken.ics:1:1: the file does not begin with BEGIN:VCALENDAR"},
    };
    for (const auto& c : cases) {
        Write("broken.ics", c.text);
        const auto r = KorjobAt(kNow, {"import-ics", "broken.ics"});
        EXPECT_EQ(r.code, 1) << c.error;
        // Searching backwards from position 0 tests for a prefix; more text may follow, such as
        // the note that nothing was added.
        EXPECT_EQ(r.err.rfind(std::string("korjob: ") + c.error, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("nothing was added"), std::string::npos) << r.err;
    }
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 1);
}

TEST(IcalImport, AKorvanFileComesBackOnceOnly) {
    JOBRECORD job = testsupport::NewJob(JOB_MESSAGE, "once only");
    testsupport::SetStart(job, 0, {START_DAILY, 0, 0, 8, 0, 0});
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &job), 1);
    // The export leaves the job in the file, so importing the backup into the same folder meets
    // the job it was made from.
    ASSERT_EQ(KorjobAt(kNow, {"export-ics", "backup.ics"}).code, 0);
    const auto r = KorjobAt(kNow, {"import-ics", "backup.ics"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Gives the number of the job already there, and the exit code stays 0 although nothing was
    // added.
    EXPECT_EQ(r.out, "skip\tonce only\talready in the job file as job 0\n0 added, 1 skipped\n");
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 1);
}

TEST(IcalImport, ARunningSchedulerTakesTheNewJobs) {
    static char name[] = "icalimport-test";
    // Writable and static, as the call takes plain char pointers, and these stay valid for the
    // rest of the process.
    static char* argv[] = {name, nullptr};
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
    // Owns the started kormain, which ends with this object even when an ASSERT leaves the test
    // early.
    testsupport::Programs programs;
    programs.Start("kormain");
    HWND main = 0;
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return (main = FindWindow("Korva2MainClass", nullptr)); }));
    SendMessage(main, WM_NULL, 0, 0); // answered once its creation is over
    constexpr UINT kTimeAt = WM_USER + 107;
    // No job is waiting before the import, so a handle that turns up later must come from it.
    ASSERT_EQ(SendMessage(main, kTimeAt, 0, 0), 0);

    Write("one.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@test\r\n"
                     "SUMMARY:later\r\nDTSTART:20270301T120000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const auto r = KorjobAt(kNow, {"import-ics", "one.ics"});
    ASSERT_EQ(r.code, 0) << r.err;
    HGLOBAL waiting = 0;
    // The scheduler takes the new job in its own time, so the question is repeated until the
    // answer is not 0.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (waiting = HGLOBAL(SendMessage(main, kTimeAt, 0, 0))) != 0; }));
    // The answer is the handle of a block holding a whole record. It is locked for reading and
    // unlocked again, but not freed here.
    const auto* job = static_cast<const JOBRECORD*>(GlobalLock(waiting));
    ASSERT_NE(job, nullptr);
    EXPECT_STREQ(job->MessageText, "later");
    // The imported job is the first in the file, hence record 0.
    EXPECT_EQ(job->RecordNo, 0); // its later saves go to its own record
    GlobalUnlock(waiting);
}

} // namespace
