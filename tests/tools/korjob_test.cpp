// korjob run as a program over job files made by the library, its errors, and beside a
// running scheduler.
#include "history.h"
#include "korjob_run.h"
#include "jobextension.h"
#include "programs.h"
#include "records.h"
#include "jobrecord.h"

#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>

// Runs the built korjob as a child process and checks its exit code, its output and the files it
// leaves. Records are written by the library and read by korjob, or the other way round, so both
// sides must agree on the record layout. They meet through relative names such as KOR2JOB.DAT in
// the current folder, and the expected record numbers and counts need a folder without job files
// at the start of each test. The fixture tests at the end run a real kormain in the same folder
// and watch it through its main window.
extern char** environ;

namespace {

using Result = testsupport::KorjobResult;

// The full path goes first because RunCaught hands argv[0] to posix_spawn, which does not search
// PATH. Each run overwrites korjob.out and korjob.err, so a Result holds the output of its own run
// alone. A code of -1 means korjob did not start or did not exit normally.
Result Korjob(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(BIN_DIR) + "/korjob");
    return testsupport::RunCaught(args);
}

// FillNewRecord comes first, so the text and SaveFlag land on an otherwise new record. Converted
// to code page 932, the text must fit MessageText with its terminator, as strcpy checks no length.
JOBRECORD Message(const char* utf8) {
    JOBRECORD r;
    korva2::FillNewRecord(&r);
    std::strcpy(r.MessageText, win16::Utf8ToCp932(utf8).c_str());
    r.SaveFlag = 1;
    return r;
}

// Saves three records whose order gives them the numbers 0, 1 and 2; the tests below rely on these
// numbers and on the exact fields. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void SaveJobs() {
    JOBRECORD yearly = Message("会議です");
    // The values are kind, month, day, hour, minute and weekday. {START_YEARLY, 1, 15, 12, 30, 0}
    // is listed as 01/15 12:30, and the weekly start with weekday 1 as 月曜 09:00.
    testsupport::SetStart(yearly, 0, {START_YEARLY, 1, 15, 12, 30, 0});
    testsupport::SetStart(yearly, 1, {START_WEEKLY, 0, 0, 9, 0, 1});
    testsupport::SetStart(yearly, 2, {START_HOURLY, 0, 0, 0, 5, 0});
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &yearly), 1);
    JOBRECORD program = Message("unused");
    program.JobType = JOB_PROGRAM;
    program.AutoStart = 1;
    std::strcpy(program.ProgramName, "xterm -e top");
    // Written field by field instead of through SetStart: list then shows this record as
    // "save,auto" without "timer", while the records filled by SetStart show "timer".
    program.StartKind[0] = START_MONTHLY; // kept, but the job does not wait
    program.StartDay[0] = 3;
    program.StartHour[0] = 8;
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &program), 1);
    JOBRECORD daily = Message("Lunch");
    // The one record without SaveFlag and with TimeSignal, so its flags column must read
    // "timer,signal" with no "save".
    daily.SaveFlag = 0;
    daily.TimeSignal = 1;
    testsupport::SetStart(daily, 0, {START_DAILY, 0, 0, 12, 0, 0});
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &daily), 1);
}

TEST(Korjob, ListsEveryRecordOfALibraryFile) {
    SaveJobs();
    const Result r = Korjob({"list"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The tab-separated columns are number, type, flags, starts and text. Parts that a kind does
    // not use are printed as dashes: the hourly start at minute 5 becomes "--/-- -- --:05".
    // Several starts are joined by a comma. The whole output is compared, so an extra line fails
    // too.
    EXPECT_EQ(r.out, "0\tmessage\tsave,timer\t[月] 01/15 -- 12:30, [曜日] --/-- 月曜 09:00, "
                     "[分] --/-- -- --:05\t会議です\n"
                     "1\tprogram\tsave,auto\t[日] --/03 -- 08:00\txterm -e top\n"
                     "2\tmessage\ttimer,signal\t[時間] --/-- -- 12:00\tLunch\n");
}

// A short command must not pay for the window system's libraries as it starts.
TEST(Korjob, LoadsQtCoreButNoWindowSystemLibrary) {
    setenv("LD_TRACE_LOADED_OBJECTS", "1", 1); // the loader lists what it maps and stops
    const testsupport::KorjobResult r = testsupport::RunCaught({std::string(BIN_DIR) + "/korjob"});
    // RunCaught passes this process's environment on, so the variable has to go before the first
    // ASSERT can leave the test; otherwise later korjob runs would only list their libraries.
    unsetenv("LD_TRACE_LOADED_OBJECTS");
    // Without arguments korjob itself would print its usage and exit with 2, so 0 also shows that
    // the loader stopped before korjob's own code ran.
    ASSERT_EQ(r.code, 0) << r.err;
    // Proves that the listing is really there; with empty output the checks for absent libraries
    // below would pass without testing anything.
    EXPECT_NE(r.out.find("libQt6Core"), std::string::npos) << r.out;
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libwin16.so",
                                "libkorva2.so", "libGL", "libfontconfig", "libxcb"})
        EXPECT_EQ(r.out.find(library), std::string::npos) << library << "\n" << r.out;
}

TEST(Korjob, ShowsEveryField) {
    SaveJobs();
    // Names the job file after the record number; other tests leave it out and get KOR2JOB.DAT
    // from the current folder.
    const Result r = Korjob({"show", "1", "KOR2JOB.DAT"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Each line is searched for on its own, so fields may be added or moved without breaking the
    // test. A used start shows its raw numbers and then the form that list prints; an unused one,
    // such as Start9, ends after the numbers.
    for (const char* line :
         {"RecordNo: 1\n", "JobType: 1\n", "AutoStart: 1\n", "ProgramName: xterm -e top\n",
          "FontFace: 標準明朝\n", "BackColor: 0x00C0C0C0\n", "WindowWidth: 400\n",
          "Start0: kind 2 month 0 day 3 hour 8 minute 0 weekday 0  [日] "
          "--/03 -- 08:00\n",
          "Start9: kind 0 month 0 day 0 hour 0 minute 0 weekday 0\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST(Korjob, AddedJobsStartFromTheDefaultJobAndReadBack) {
    JOBRECORD defaults = Message("default");
    // No option below sets the speed or the colour, so finding these two values in the added job
    // shows that it was built from KOR2DEF.DAT.
    defaults.Speed = 120;
    defaults.BackColor = kColorTable[5];
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &defaults), 1);

    // The starts fill the slots in the order they are given, so --daily must end up in slot 0 and
    // --hourly in slot 4. 8 is the highest effect tried here; the error test has 9 refused.
    Result r =
        Korjob({"add-message", "ようこそ", "--daily",  "07:05",    "--weekday", "sat",   "23:59",
                "--monthly",   "31",       "00:00",    "--yearly", "12/24",     "18:00", "--hourly",
                "45",          "--auto",   "--repeat", "2",        "--effect",  "8"});
    ASSERT_EQ(r.code, 0) << r.err;
    // A successful add prints the number of the new record, which is 0 in a new file.
    EXPECT_EQ(r.out, "0\n");
    r = Korjob({"add-program", "xterm", "--at", "06:30"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(Korjob({"add-message", "kept off", "--hourly", "10", "--no-auto"}).code, 0);
    ASSERT_EQ(Korjob({"add-message", "no start times"}).code, 0);
    // A yearly start has no year, so 29 February is accepted although most years lack it; the
    // error test has 02/30 refused.
    ASSERT_EQ(Korjob({"add-message", "29th", "--yearly", "02/29", "09:00"}).code, 0);

    JOBRECORD m;
    // KORFILE_FIRST starts a walk that the KORFILE_NEXT reads below continue in the order of the
    // add calls. Another read of a job file in between could upset which record comes next.
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &m, KORFILE_FIRST), 1);
    EXPECT_EQ(win16::Cp932ToUtf8(m.MessageText), "ようこそ");
    EXPECT_EQ(m.JobType, JOB_MESSAGE);
    EXPECT_EQ(m.SaveFlag, 1);
    EXPECT_EQ(m.AutoStart, 1);
    EXPECT_EQ(m.RepeatCount, 2);
    EXPECT_EQ(m.ScrollType, 8);
    EXPECT_EQ(m.Speed, 120);
    EXPECT_EQ(m.BackColor, kColorTable[5]);
    EXPECT_EQ(m.TimerFlag, 1);
    // Fields that a kind does not use must stay 0: "--weekday sat 23:59" becomes {START_WEEKLY, 0,
    // 0, 23, 59, 6}. The sixth row checks that the slot after the last given start is left empty.
    const int16_t expected[6][6] = {
        // kind, month, day, hour, minute, weekday
        {START_DAILY, 0, 0, 7, 5, 0},    {START_WEEKLY, 0, 0, 23, 59, 6},
        {START_MONTHLY, 0, 31, 0, 0, 0}, {START_YEARLY, 12, 24, 18, 0, 0},
        {START_HOURLY, 0, 0, 0, 45, 0},  {START_NONE, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        // Gathers one slot from the record's parallel arrays in the column order of the table.
        // Both sides are plain int16_t arrays without padding, so memcmp compares just the values.
        const int16_t got[6] = {m.StartKind[i], m.StartMonth[i],  m.StartDay[i],
                                m.StartHour[i], m.StartMinute[i], m.StartWeekday[i]};
        EXPECT_EQ(std::memcmp(got, expected[i], sizeof got), 0) << "slot " << i;
    }

    JOBRECORD p;
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &p, KORFILE_NEXT), 1);
    EXPECT_EQ(p.JobType, JOB_PROGRAM);
    EXPECT_STREQ(p.ProgramName, "xterm");
    EXPECT_EQ(p.AutoStart, 1); // the scheduler waits only for the jobs it starts
    // "--at 06:30" names no date and is stored as a yearly start with a month and day filled in.
    // These depend on when the test runs, so they are only checked to be set.
    EXPECT_EQ(p.StartKind[0], START_YEARLY);
    EXPECT_GE(p.StartMonth[0], 1);
    EXPECT_GE(p.StartDay[0], 1);
    EXPECT_EQ(p.StartHour[0], 6);
    EXPECT_EQ(p.StartMinute[0], 30);

    // TimerFlag follows from having a start time, and AutoStart goes with it unless --no-auto is
    // given. The first entry spells out std::tuple because the loop takes the element type of the
    // list from it.
    for (const auto& [text, autoStart, timer] :
         {std::tuple{"kept off", 0, 1}, {"no start times", 0, 0}, {"29th", 1, 1}}) {
        JOBRECORD next;
        ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &next, KORFILE_NEXT), 1);
        EXPECT_STREQ(next.MessageText, text);
        EXPECT_EQ(next.AutoStart, autoStart) << text;
        EXPECT_EQ(next.TimerFlag, timer) << text;
    }
}

TEST(Korjob, AddedJobsGetTheirOwnIdentityAndSettings) {
    // A default job that has an extension of its own: its settings carry over, its identity not.
    JOBRECORD defaults = Message("default");
    korva2::JobExtension own;
    own.snoozeMinutes = 5;
    korva2::JobExtension::Write(&defaults, own);
    // Done after Write, so that the default job is saved with an identity that the added jobs
    // could wrongly inherit.
    ASSERT_TRUE(korva2::JobExtension::EnsureIdentity(&defaults));
    ASSERT_EQ(KORFILESAVE("KOR2DEF.DAT", &defaults), 1);

    ASSERT_EQ(Korjob({"add-message", "a", "--late", "always", "--once"}).code, 0);
    ASSERT_EQ(Korjob({"add-program", "xterm", "--late", "never"}).code, 0);
    ASSERT_EQ(Korjob({"add-message", "c", "--late", "default"}).code, 0);
    std::vector<JOBRECORD> jobs;
    ASSERT_EQ(korva2::ReadJobFile("KOR2JOB.DAT", jobs), 1);
    ASSERT_EQ(jobs.size(), 3u);
    // One row for each add call above, in file order. Without --once the flag stays false, and
    // "--late default" is stored as LATE_PROFILE.
    const struct {
        uint8_t late;
        bool once;
    } expected[] = {
        {korva2::LATE_ALWAYS, true}, {korva2::LATE_NEVER, false}, {korva2::LATE_PROFILE, false}};
    // EnsureIdentity changed the local record in place, so it holds the same identity as the saved
    // default job.
    const auto defaultIdentity = korva2::JobExtension::Read(defaults).identity;
    for (size_t i = 0; i < jobs.size(); ++i) {
        ASSERT_TRUE(korva2::JobExtension::Has(jobs[i])) << i;
        const korva2::JobExtension e = korva2::JobExtension::Read(jobs[i]);
        EXPECT_EQ(e.lateRule, expected[i].late) << i;
        EXPECT_EQ(e.once, expected[i].once) << i;
        EXPECT_EQ(e.snoozeMinutes, 5) << i;
        EXPECT_TRUE(e.HasIdentity()) << i;
        EXPECT_NE(e.identity, defaultIdentity) << i;
        // Compares with the earlier jobs only, which still covers every pair: job 1 is held
        // against 0, and job 2 against 0 and 1.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(e.identity, korva2::JobExtension::Read(jobs[j]).identity) << i << j;
    }

    const Result r = Korjob({"show", "0"});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* line : {"Extension: 1\n", "HolidayRule: 0 (none)\n", "Once: 1\n",
                             "LateRule: 1 (always)\n", "SnoozeMinutes: 5\n", "Identity: "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // The identity's value is not known to the test, so the loop above looks only for the label.
    // This check rules out the dash that show prints when there is none.
    EXPECT_EQ(r.out.find("Identity: -"), std::string::npos);
}

TEST(Korjob, ShowsAPlainRecordAsHavingNoExtension) {
    SaveJobs();
    // SaveJobs writes no extension, so show must fall back to the default settings instead of
    // failing or leaving the lines out.
    const Result r = Korjob({"show", "0"});
    for (const char* line :
         {"Extension: none\n", "Once: 0\n", "LateRule: 0 (default)\n", "Identity: -\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST(Korjob, AddedJobsKeepTheirHolidayRuleAndShowItByName) {
    const struct {
        const char* option;
        uint8_t rule;
    } rules[] = {{"none", korva2::HOLIDAY_ANY},
                 {"skip", korva2::HOLIDAY_SKIP},
                 {"workdays", korva2::HOLIDAY_WORKDAYS},
                 {"only", korva2::HOLIDAY_ONLY}};
    // The option word serves as the message text too, and the rules are added in table order, so
    // record i belongs to rules[i] below.
    for (const auto& r : rules)
        ASSERT_EQ(
            Korjob({"add-message", r.option, "--daily", "09:00", "--holidays", r.option}).code, 0)
            << r.option;
    std::vector<JOBRECORD> jobs;
    ASSERT_EQ(korva2::ReadJobFile("KOR2JOB.DAT", jobs), 1);
    ASSERT_EQ(jobs.size(), std::size(rules));
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(korva2::JobExtension::Read(jobs[i]).holidayRule, rules[i].rule) << i;
        const Result r = Korjob({"show", std::to_string(i)});
        EXPECT_NE(r.out.find("HolidayRule: " + std::to_string(rules[i].rule) + " (" +
                             rules[i].option + ")\n"),
                  std::string::npos)
            << r.out;
    }
}

TEST(Korjob, HolidaysListsAYearAndWhereEachDayCameFrom) {
    const std::string heading = "DATE        DAY  SOURCE        NAME\n";
    Result r = Korjob({"holidays", "2026"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, heading.size()), heading);
    // One row for each way a day is found. 3 May 2026 is a Sunday and 4 and 5 May are holidays
    // themselves, so the substitute falls on 6 May. 22 September lies between two holidays and
    // becomes one itself.
    for (const char* row : {"2026-05-03  Sun  computed      憲法記念日\n",
                            "2026-05-06  Wed  computed      振替休日\n",
                            "2026-09-22  Tue  computed      国民の休日\n"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row;
    // The heading and 18 days: the 16 named holidays, one substitute day and one day between two
    // holidays.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 19);

    // A list in code page 932 that covers 2026 replaces its days, and its broken line is named.
    std::ofstream("holidays.csv", std::ios::binary)
        << win16::Utf8ToCp932("国民の祝日・休日月日,国民の祝日・休日名称\r\n"
                              "2026/1/1,元日\r\n"
                              "2026/5/7,臨時の休日\r\n"
                              "2026/5/32,無い日\r\n");
    // The temporary stream above is closed at the end of its statement, so korjob reads a complete
    // file.
    r = Korjob({"holidays", "2026"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, heading + "2026-01-01  Thu  holidays.csv  元日\n"
                               "2026-05-07  Thu  holidays.csv  臨時の休日\n");
    // Lines are counted from the column heading, which is skipped without a message: heading 1, 元日
    // 2, 5/7 3 and 5/32 4. A broken line is reported, but the exit code stays 0.
    EXPECT_EQ(r.err, "korjob: holidays.csv line 4 is no \"YYYY/M/D,name\" day; it is left out\n");
    // The list has no day in 2027, so that year is still computed. 21 March 2027, the equinox, is
    // a Sunday, which makes Monday the 22nd the substitute.
    r = Korjob({"holidays", "2027"});
    EXPECT_NE(r.out.find("2027-03-22  Mon  computed      振替休日\n"), std::string::npos);
}

TEST(Korjob, HistoryPrintsBothFilesOldFirstThroughItsFilters) {
    std::ofstream(korva2::kHistoryOldFile)
        << "2026-12-20 09:55:00\tstart-time\t0\tmessage\t会議です\n";
    std::ofstream(korva2::kHistoryFile)
        << "2026-12-21 09:58:02\tstart-late\t0\tmessage\t会議です\n"
        << "2026-12-21 10:00:00\tstart-auto\t12\tprogram\txterm -e top\n";
    const std::string heading = "TIME                 EVENT         JOB  TYPE     TEXT\n";
    const std::string rows[] = {
        "2026-12-20 09:55:00  start-time      0  message  会議です\n",
        "2026-12-21 09:58:02  start-late      0  message  会議です\n",
        "2026-12-21 10:00:00  start-auto     12  program  xterm -e top\n",
    };
    // --since includes the day it names, so 2026-12-21 keeps both rows of that date. --job and
    // --since together must both match. When nothing is left, the heading still comes and the exit
    // code is 0.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"history"}, heading + rows[0] + rows[1] + rows[2]},
        {{"history", "--since", "2026-12-21"}, heading + rows[1] + rows[2]},
        {{"history", "--job", "0"}, heading + rows[0] + rows[1]},
        {{"history", "--job", "12", "--since", "2026-12-20"}, heading + rows[2]},
        {{"history", "--since", "2026-12-22"}, heading},
    };
    for (const auto& c : cases) {
        const Result r = Korjob(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.size();
    }
}

TEST(Korjob, RemoveRewritesTheFileWithoutTheRecord) {
    SaveJobs();
    EXPECT_EQ(Korjob({"remove", "0"}).code, 0);
    const Result r = Korjob({"list"});
    // The records behind the removed one move up: the program goes from 1 to 0 and the lunch
    // message from 2 to 1. A number noted before a removal may therefore name another job
    // afterwards.
    EXPECT_EQ(r.out, "0\tprogram\tsave,auto\t[日] --/03 -- 08:00\txterm -e top\n"
                     "1\tmessage\ttimer,signal\t[時間] --/-- -- 12:00\tLunch\n");
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 2);
}

TEST(Korjob, ErrorsSayWhatFailedAndExitNonZero) {
    SaveJobs();
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // One start more than the ten a job can hold. The minutes 0 to 10 are all valid, so only the
    // count can be the reason for the refusal.
    const std::vector<std::string> elevenStarts = [] {
        std::vector<std::string> args{"add-message", "many"};
        for (int i = 0; i < 11; ++i)
            args.insert(args.end(), {"--hourly", std::to_string(i)});
        return args;
    }();
    // Code 2 stands for arguments korjob cannot accept, 1 for a well-formed request that cannot be
    // met. Several values lie just past a limit: record 3 of a file holding 0 to 2, effect 9, a
    // text of 256 bytes.
    const Case cases[] = {
        {{}, 2, "usage:"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"show", "7"}, 1, "has no record 7"},
        {{"show", "x"}, 2, "needs a record number"},
        {{"remove", "3"}, 1, "has no record 3"},
        {{"add-message"}, 2, "needs a text"},
        {{"add-message", "hi", "--daily", "25:00"}, 2, "bad value for --daily"},
        {{"add-message", "hi", "--weekday", "7", "10:00"}, 2, "bad value for --weekday"},
        {{"add-message", "hi", "--yearly", "13/01", "10:00"}, 2, "bad value for --yearly"},
        {{"add-message", "hi", "--yearly", "02/30", "10:00"}, 2, "bad value for --yearly"},
        {{"add-message", "hi", "--yearly", "04/31", "10:00"}, 2, "bad value for --yearly"},
        {{"add-message", "予定 😀 と ☃"}, 2, "the text holds 😀, which code page 932 cannot"},
        {{"add-program", "xterm -T ☃"}, 2, "the command line holds ☃"},
        {{"add-message", "hi", "--file", "J😀.DAT"}, 2, "the file name holds 😀"},
        {{"list", "\xFF.DAT"}, 2, "the file name holds \\xFF"},
        {{"add-message", "hi", "--repeat", "1000"}, 2, "--repeat"},
        {{"add-message", "hi", "--effect", "9"}, 2, "--effect"},
        {{"add-message", "hi", "--hourly"}, 2, "needs a value"},
        {{"add-message", "hi", "--bogus"}, 2, "unknown option"},
        {{"add-message", std::string(256, 'x')}, 2, "longer than 255 bytes"},
        {elevenStarts, 2, "at most 10"},
        {{"add-message", "hi", "--late", "sometimes"}, 2, "--late takes default, always or never"},
        {{"add-message", "hi", "--late"}, 2, "needs a value"},
        {{"history", "--since", "2026-13-01"}, 2, "--since takes a date"},
        {{"history", "--since", "21.12.2026"}, 2, "--since takes a date"},
        {{"history", "--job", "x"}, 2, "--job takes a job number"},
        {{"history", "--job"}, 2, "needs a value"},
        {{"history", "KOR2JOB.DAT"}, 2, "history takes --since"},
        {{"add-message", "hi", "--holidays", "never"},
         2,
         "--holidays takes none, skip, workdays or only"},
        {{"add-message", "hi", "--holidays"}, 2, "needs a value"},
        {{"holidays", "next"}, 2, "holidays takes a year"},
        {{"holidays", "2026", "2027"}, 2, "holidays takes at most a year"},
        {{"holidays", "2100"}, 1, "no holidays are known for 2100"},
    };
    for (const Case& c : cases) {
        const Result r = Korjob(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.code, c.code) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << ": " << r.err;
        // A bad argument gets one line and a pointer to the help, not the whole usage.
        if (c.code == 2 && !c.args.empty()) {
            // "korjob: " is 8 characters long. With the first newline at index 20, the substring
            // starts at 8 and takes 13 characters, up to and including that newline. The
            // comparison thus allows one message line, then the pointer to the help and nothing
            // else.
            EXPECT_EQ(r.err,
                      "korjob: " + r.err.substr(8, r.err.find('\n') - 7) + "see korjob --help\n")
                << shown;
        }
    }
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 3); // nothing was added by a refused call
}

// korjob beside a real scheduler on the same desktop, in the same data directory.
class KorjobWithScheduler : public testing::Test {
  protected:
    // Makes the test process a Win16 program of its own, so that it can find the scheduler's
    // window and send it messages. The name and argv are static and outlive this call.
    void SetUp() override {
        static char name[] = "korjob-test";
        static char* argv[] = {name, nullptr};
        HINSTANCE instance = 0, previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance, &previous, &cmdLine);
    }
    // Runs also when an ASSERT ends a test early, so no scheduler is left for the next one. After
    // an earlier StopScheduler the pointer is already empty and the reset does nothing.
    void TearDown() override { StopScheduler(); }

    // Returns the scheduler's main window, or 0 if none appeared in time, so callers check the
    // result before they use it. The process id is kept for the test that stops the process with a
    // signal.
    HWND StartScheduler() {
        scheduler_ = std::make_unique<testsupport::Programs>();
        schedulerPid_ = scheduler_->Start("kormain").Pid();
        HWND main = 0;
        WaitUntil([&] { return (main = FindWindow("Korva2MainClass", nullptr)) != 0; });
        if (main)
            SendMessage(main, WM_NULL, 0, 0); // answered once its creation is over
        return main;
    }
    void StopScheduler() { scheduler_.reset(); }
    static bool WaitUntil(const std::function<bool()>& done) {
        return testsupport::WaitUntil(done);
    }

    // Held by pointer so that a test can end the scheduler halfway through and go on without it.
    std::unique_ptr<testsupport::Programs> scheduler_;
    pid_t schedulerPid_ = 0;
};

TEST_F(KorjobWithScheduler, RemoveIsRefusedWhileTheSchedulerRuns) {
    JOBRECORD kept = Message("kept");
    ASSERT_EQ(KORFILESAVE("KOR2JOB.DAT", &kept), 1);
    ASSERT_NE(StartScheduler(), 0);
    // The scheduler's lock on the folder tells, whatever desktop or display korjob sees.
    const std::string own = std::getenv("KORVAN_DESKTOP");
    const std::string other = (std::filesystem::current_path() / "other-desktop").string();
    const char* display = std::getenv("DISPLAY");
    // A copy, because setenv may invalidate the pointer that getenv returned. After the loop,
    // display itself is only tested for null, to tell an unset variable from an empty one.
    const std::string shown = display ? display : "";
    // Moves korjob further from the scheduler's surroundings step by step: another display, then
    // another desktop too, then no display, and last the job file by its absolute path. A file of
    // "0" means that no file is named.
    const struct {
        const char* desktop;
        const char* display; // nullptr: unset
        std::string file;
    } cases[] = {
        {own.c_str(), ":63.0", "0"},
        {other.c_str(), ":63.0", "0"},
        {other.c_str(), nullptr, "0"},
        {other.c_str(), nullptr, std::filesystem::absolute("KOR2JOB.DAT").string()},
    };
    for (const auto& c : cases) {
        // Set in this process, because korjob inherits its environment; the scheduler was started
        // before and keeps the old values.
        setenv("KORVAN_DESKTOP", c.desktop, 1);
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        const Result r = c.file == "0" ? Korjob({"remove", "0"}) : Korjob({"remove", "0", c.file});
        EXPECT_EQ(r.code, 1) << c.desktop << " " << c.file;
        EXPECT_EQ(r.err, "korjob: Korvan is running on this data folder; delete the job in its "
                         "job book, or end Korvan first.\n");
        EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 1);
    }
    // Puts the surroundings back before the scheduler is ended, so that the last removal runs
    // under the settings the test began with.
    setenv("KORVAN_DESKTOP", own.c_str(), 1);
    if (display)
        setenv("DISPLAY", shown.c_str(), 1);
    else
        unsetenv("DISPLAY");
    Result r;

    StopScheduler();
    // Waits until the window is gone, so that the second removal is not tried while the scheduler
    // is still shutting down.
    ASSERT_TRUE(WaitUntil([] { return FindWindow("Korva2MainClass", nullptr) == 0; }));
    r = Korjob({"remove", "0"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 0);
}

TEST_F(KorjobWithScheduler, AddedJobsTakeEffectInTheRunningScheduler) {
    const HWND main = StartScheduler();
    ASSERT_NE(main, 0);
    // Two hours from now: the job waits and does not fire while the test runs.
    const std::time_t later = std::time(nullptr) + 2 * 3600;
    std::tm local{};
    localtime_r(&later, &local);
    char at[8];
    // Only the time of day is passed on, so crossing midnight does no harm: at 23:10 this gives
    // 01:10, which a daily job next reaches on the following day.
    std::snprintf(at, sizeof at, "%02d:%02d", local.tm_hour, local.tm_min);
    // Asks the scheduler for the waiting job at the index in wParam. The reply is a memory handle
    // to its record, or 0 when there is no such job.
    constexpr UINT kTimeAt = WM_USER + 107;
    // Another job file's record numbers mean nothing to the scheduler: that job is not taken.
    std::filesystem::create_directory("elsewhere");
    Result r =
        Korjob({"add-message", "other file", "--daily", at, "--file", "elsewhere/KOR2JOB.DAT"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(SendMessage(main, kTimeAt, 0, 0), 0);

    r = Korjob({"add-message", "later", "--daily", at});
    ASSERT_EQ(r.code, 0) << r.err;
    HGLOBAL waiting = 0;
    // Polls, so the test does not depend on the job already waiting when korjob exits. The
    // assignment inside the condition keeps the handle for the checks below.
    ASSERT_TRUE(WaitUntil([&] { return (waiting = HGLOBAL(SendMessage(main, kTimeAt, 0, 0))); }));
    {
        // The handle comes from the scheduler, so the test only reads the record and unlocks it
        // again; it must not free it.
        const auto* job = static_cast<const JOBRECORD*>(GlobalLock(waiting));
        ASSERT_NE(job, nullptr);
        EXPECT_STREQ(job->MessageText, "later");
        EXPECT_EQ(job->RecordNo, 0); // its later saves go to its own record
        GlobalUnlock(waiting);
    }

    // A job without start times is started at once.
    r = Korjob({"add-program", "touch started.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The relative name shows where the program ran: in the folder that the scheduler and this
    // test share.
    EXPECT_TRUE(WaitUntil([] { return std::filesystem::exists("started.txt"); }));
    // Index 0 is still taken by "later", so a second waiting job would show up at index 1.
    EXPECT_EQ(SendMessage(main, kTimeAt, 1, 0), 0); // and does not wait
    // "later" and the program; the job saved under elsewhere is in a file of its own and does not
    // count here.
    EXPECT_EQ(GETRECORDCOUNT("KOR2JOB.DAT"), 2);
}

TEST_F(KorjobWithScheduler, AHandOverTheSchedulerDoesNotAnswerIsLeftToItsNextStart) {
    ASSERT_NE(StartScheduler(), 0);
    // Stopped, it answers nothing, as while a message box of its own waits for the user.
    kill(schedulerPid_, SIGSTOP);
    const Result r = Korjob({"add-message", "later"});
    // Continued before any check, so that a failure cannot leave the scheduler frozen when
    // TearDown wants to end it. Getting here at all shows that korjob does not wait for an answer
    // without limit.
    kill(schedulerPid_, SIGCONT);
    EXPECT_EQ(r.code, 0) << r.err;
    // Only the end of the error output is compared, so other lines may come before it. The exit
    // code is 0 because the job itself was saved, as the read below confirms.
    EXPECT_TRUE(r.err.ends_with(
        "korjob: the job is saved; the running scheduler takes it at its next start\n"))
        << r.err;
    JOBRECORD stored{};
    ASSERT_EQ(KORFILEREAD("KOR2JOB.DAT", &stored, KORFILE_FIRST), 1);
    EXPECT_STREQ(stored.MessageText, "later");
}

} // namespace
