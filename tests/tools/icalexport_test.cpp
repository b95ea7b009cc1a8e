// korjob export-ics: a job file through iCalendar and back into an empty folder, and what
// another reader sees of the file.
#include "korjob_run.h"
#include "jobextension.h"
#include "jobfile_commit.h"
#include "records.h"

#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

namespace {

using testsupport::KorjobAt;
using testsupport::NewJob;
using testsupport::SetStart;

// Builds a job file with a wide spread of records, lets korjob export it as iCalendar text under a
// fixed clock, and checks the result three ways: imported again and compared byte by byte,
// searched with regular expressions, and read by Python's icalendar module. The tests share the
// record set of EveryKindOfJob, and several expectations name jobs by their position in it, so its
// order matters. The expected dates are counted from this moment.
constexpr char kNow[] = "2027-01-04 10:00:00"; // a Monday

// Every kind, effect, colour, font and per-job setting, and the odd records a file may hold.
std::vector<JOBRECORD> EveryKindOfJob() {
    // The position in the list is the job number the tests use: the effects come first as jobs 0
    // to 8, then the program job as 9, the idle one as 10 and the one with its timer off as 11.
    // New records belong at the end, or the numbers passed to --job must follow.
    std::vector<JOBRECORD> jobs;
    for (int effect = 0; effect < SCROLL_TYPE_COUNT; ++effect) {
        JOBRECORD r = NewJob(JOB_MESSAGE, win16::Utf8ToCp932("効果 " + std::to_string(effect)));
        r.ScrollType = int16_t(effect);
        r.TextColor = kColorTable[effect];
        // Walks the table backwards while the text colour walks it forwards, from index 8 for
        // effect 0 down to index 0 for effect 8; effect 4 gets the same colour for both.
        r.BackColor = kColorTable[8 - effect];
        // The different remainders here and below mix the settings, so that neighbouring jobs
        // differ in several fields at once.
        r.Fineness = int16_t(effect % 3);
        r.Position = int8_t(effect % 4);
        r.Speed = int16_t(10 * effect + 5);
        r.RepeatCount = int16_t(effect);
        r.TimeSignal = effect % 2;
        r.SaveFlag = effect % 2 ? 1 : 0;
        r.AutoStart = effect % 3 == 0 ? 1 : 0;
        r.WindowWidth = int16_t(300 + effect);
        r.WindowHeight = int16_t(effect);
        r.FontHeight = int16_t(12 + effect);
        r.FontWeight = int16_t(effect % 2 ? 700 : 400);
        r.FontItalic = uint8_t(effect % 2);
        std::strcpy(r.FontFace,
                    win16::Utf8ToCp932(effect % 2 ? "ＭＳ ゴシック" : "標準明朝").c_str());
        // Comma, semicolon, line break and backslash are the characters iCalendar escapes in text
        // values, so the note comes back unchanged only if escaping and unescaping agree.
        std::strcpy(r.Note, win16::Utf8ToCp932("行1, 行2;\n\\ 終わり").c_str());
        SetStart(r, 0, {START_YEARLY, 12, 24, 18, 0, 0});
        // The 31st is missing from some months, and the rule must still keep the day as 31.
        SetStart(r, 1, {START_MONTHLY, 0, 31, 0, 0, 0});
        SetStart(r, 2, {START_WEEKLY, 0, 0, 23, 59, 6});
        SetStart(r, 3, {START_DAILY, 0, 0, 7, 5, 0});
        SetStart(r, 4, {START_HOURLY, 0, 0, 0, 45, 0});
        // These settings live in the record's extension, and the ranges run through holiday rules
        // 0 to 3, late rules 0 to 2 and snooze times from 0 to 40 minutes.
        korva2::JobExtension e;
        e.holidayRule = uint8_t(effect % 4);
        e.once = effect % 2;
        e.lateRule = uint8_t(effect % 3);
        e.snoozeMinutes = uint16_t(effect * 5);
        korva2::JobExtension::Write(&r, e);
        if (effect != 4) // one job is given its identity by the export
            korva2::JobExtension::EnsureIdentity(&r);
        jobs.push_back(r);
    }
    JOBRECORD program = NewJob(JOB_PROGRAM, "xterm -e top");
    // A program job whose message field is not empty: the leftover text has to survive the round
    // trip too.
    std::strcpy(program.MessageText, "left from a message");
    // Slots 0, 3 and 5 are filled and the ones between stay empty, so the import must put each
    // condition back into its own slot.
    SetStart(program, 0, {START_YEARLY, 2, 29, 9, 0, 0});
    SetStart(program, 3, {START_YEARLY, 2, 30, 9, 0, 0}); // never comes; kept all the same
    SetStart(program, 5, {9, 1, 2, 3, 4, 5});             // a kind no version knows
    jobs.push_back(program);
    JOBRECORD idle = NewJob(JOB_MESSAGE, "no start times");
    jobs.push_back(idle);
    JOBRECORD off = NewJob(JOB_MESSAGE, "timer off");
    SetStart(off, 0, {START_DAILY, 0, 0, 8, 0, 0});
    // Has to follow SetStart, which switches the timer on.
    off.TimerFlag = 0;
    jobs.push_back(off);
    return jobs;
}

// Takes the records by value because the commit wants pointers to non-const records; the pointers
// stay valid as the vector does not grow afterwards. A failed ASSERT_EQ leaves this helper only,
// and the calling test goes on.
void SaveAll(const char* file, std::vector<JOBRECORD> jobs) {
    std::vector<JOBRECORD*> pointers;
    for (JOBRECORD& r : jobs)
        pointers.push_back(&r);
    ASSERT_EQ(korva2::CommitJobFile(file, pointers.data(), int16_t(pointers.size())), 1);
}

// Returns the first capture group of each match in the order of the text, so a pattern needs a
// group around the part wanted. The regex is a named variable because the iterator keeps a pointer
// to it.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST(IcalExport, RoundTripGivesBackTheSameRecords) {
    std::filesystem::create_directory("a");
    std::filesystem::create_directory("b");
    SaveAll("a/KOR2JOB.DAT", EveryKindOfJob());
    const auto r = KorjobAt(kNow, {"export-ics", "out.ics", "--file", "a/KOR2JOB.DAT"});
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<JOBRECORD> exported, imported;
    // Read after the export, since the export itself writes an identity into the job file and the
    // import is to match that state.
    ASSERT_EQ(korva2::ReadJobFile("a/KOR2JOB.DAT", exported), 1);
    for (const JOBRECORD& job : exported) // the one without an identity was given one
        EXPECT_TRUE(korva2::JobExtension::Read(job).HasIdentity()) << job.MessageText;

    const auto in = KorjobAt(kNow, {"import-ics", "out.ics", "--file", "b/KOR2JOB.DAT"});
    ASSERT_EQ(in.code, 0) << in.err;
    ASSERT_EQ(korva2::ReadJobFile("b/KOR2JOB.DAT", imported), 1);
    ASSERT_EQ(imported.size(), exported.size());
    for (size_t i = 0; i < exported.size(); ++i) {
        const auto* a = reinterpret_cast<const uint8_t*>(&exported[i]);
        const auto* b = reinterpret_cast<const uint8_t*>(&imported[i]);
        // Compares raw bytes from offset 2 on, leaving out the first two, so that a field the
        // export forgets shows up without being listed here. Only the first difference of a job is
        // reported.
        for (size_t at = 2; at < JOBRECORD_SIZE; ++at)
            if (a[at] != b[at]) {
                ADD_FAILURE() << "job " << i << " differs at byte " << at;
                break;
            }
    }
}

TEST(IcalExport, EventsStartAtTheNextStartInTheSystemZone) {
    SaveAll("KOR2JOB.DAT", EveryKindOfJob());
    // Without a file name the calendar goes to standard output, where the patterns can search it.
    const auto r = KorjobAt(kNow, {"export-ics", "--job", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    // One event per condition, each from its next start after Monday 10:00, with its alarm.
    EXPECT_EQ(Matches(r.out, "DTSTART;TZID=Asia/Tokyo:(\\w+)"),
              (std::vector<std::string>{"20271224T180000", "20270131T000000", "20270109T235900",
                                        "20270105T070500", "20270104T104500"}));
    // The zone's own rules (its past summer times) end with UNTIL; the events' do not.
    EXPECT_EQ(Matches(r.out, "RRULE:((?:(?!UNTIL)\\S)+)\r"),
              (std::vector<std::string>{"FREQ=YEARLY;BYMONTHDAY=24;BYMONTH=12",
                                        "FREQ=MONTHLY;BYMONTHDAY=31", "FREQ=WEEKLY;BYDAY=SA",
                                        "FREQ=DAILY", "FREQ=HOURLY;BYMINUTE=45"}));
    // The five events share a single time zone definition.
    EXPECT_EQ(Matches(r.out, "(TZID:Asia/Tokyo)").size(), 1u);
    EXPECT_EQ(Matches(r.out, "(ACTION:DISPLAY)").size(), 5u);
    // 32 hexadecimal digits, a dash and a digit from 0 to 4 keep the five events of one job apart.
    EXPECT_EQ(Matches(r.out, "UID:([0-9a-f]{32}-[0-4])@korvan").size(), 5u);
    EXPECT_EQ(Matches(r.out, "SUMMARY:(.*)\r").front(), "効果 0");
    EXPECT_EQ(Matches(r.out, "(BEGIN:VTODO)").size(), 0u);

    // Without start times, or with the timer off, a job is a to-do without a due date.
    for (const char* job : {"10", "11"}) {
        const auto todo = KorjobAt(kNow, {"export-ics", "--job", job});
        EXPECT_EQ(Matches(todo.out, "(BEGIN:VTODO)").size(), 1u) << job;
        EXPECT_EQ(Matches(todo.out, "(BEGIN:VEVENT|DUE)").size(), 0u) << job;
    }
    // Job 12 is one past the last record.
    EXPECT_EQ(KorjobAt(kNow, {"export-ics", "--job", "12"}).code, 1);
}

// A job that skips the national holidays shows the coming year's as left-out days, so that
// other calendars leave out the same days.
TEST(IcalExport, AJobThatSkipsHolidaysListsTheComingYearsAsLeftOut) {
    JOBRECORD r = NewJob(JOB_MESSAGE, win16::Utf8ToCp932("ごみの日"));
    // Monday 07:30 has already passed at Monday 10:00, so the event begins a week later, on
    // 2027-01-11, which is itself among the left-out days.
    SetStart(r, 0, {START_WEEKLY, 0, 0, 7, 30, 1});
    korva2::JobExtension e;
    e.holidayRule = korva2::HOLIDAY_SKIP;
    korva2::JobExtension::Write(&r, e);
    SaveAll("KOR2JOB.DAT", {r});
    const auto r1 = KorjobAt(kNow, {"export-ics"});
    ASSERT_EQ(r1.code, 0) << r1.err;
    // The days carry the event's own time of day, as an EXDATE must equal a start to remove it.
    // Holidays on other weekdays are listed as well, such as Thursday 2027-02-11.
    EXPECT_EQ(Matches(r1.out, "EXDATE;TZID=Asia/Tokyo:(\\d{8})T073000"),
              (std::vector<std::string>{"20270111", "20270211", "20270223", "20270321",
                                        "20270322", "20270429", "20270503", "20270504",
                                        "20270505", "20270719", "20270811", "20270920",
                                        "20270923", "20271011", "20271103", "20271123",
                                        "20280101", "20280110"}))
        << "the year from the event's first start, 2027-01-11";
}

TEST(IcalExport, UidsStayTheSameFromOneExportToTheNext) {
    SaveAll("KOR2JOB.DAT", EveryKindOfJob());
    const auto first = KorjobAt(kNow, {"export-ics"});
    // Four weeks later several next starts have moved, for example the monthly one from 31 January
    // to 31 March, yet the UIDs must not follow them.
    const auto second = KorjobAt("2027-02-01 09:00:00", {"export-ics"});
    ASSERT_EQ(first.code, 0) << first.err;
    const auto uids = Matches(first.out, "UID:(\\S+)");
    // A set drops duplicates, so equal sizes mean that no two entries of the file share a UID.
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
    EXPECT_EQ(uids, Matches(second.out, "UID:(\\S+)"));
}

TEST(IcalExport, AnotherReaderReadsTheFile) {
    SaveAll("KOR2JOB.DAT", EveryKindOfJob());
    ASSERT_EQ(KorjobAt(kNow, {"export-ics", "jobs.ics"}).code, 0);
    // Needs the icalendar module for the system's Python; without it the script ends with an error
    // and the test fails.
    const auto r = testsupport::RunCaught(
        {"/usr/bin/python3", "-c",
         "import icalendar\n"
         "c = icalendar.Calendar.from_ical(open('jobs.ics', 'rb').read())\n"
         "for e in c.walk('VEVENT'):\n"
         "    print(e['SUMMARY'], e['DTSTART'].dt.isoformat(), e['RRULE'].to_ical().decode())\n"
         "print(len(list(c.walk('VTODO'))), 'todo')\n"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("効果 0 2027-01-31T00:00:00+09:00 FREQ=MONTHLY;BYMONTHDAY=31\n"),
              std::string::npos)
        << r.out;
    // The program job's 29 February comes in 2028; its 30 February never does.
    EXPECT_NE(r.out.find("xterm -e top 2028-02-29T09:00:00+09:00 "), std::string::npos) << r.out;
    // The two are jobs 10 and 11. The leading line break keeps a count such as 12 from matching.
    EXPECT_NE(r.out.find("\n2 todo\n"), std::string::npos) << r.out;
}

} // namespace
