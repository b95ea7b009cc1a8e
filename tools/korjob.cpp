// korjob: lists, shows, adds and removes the jobs of a job file, prints their history and the
// holidays, exchanges them with calendars and sets Korvan's own settings.
#include "addedjob.h"
#include "autostart.h"
#include "calendarmodule.h"
#include "config.h"
#include "historytable.h"
#include "holidaytable.h"
#include "jobextension.h"
#include "jobtext.h"

#include "common/datalock.h"
#include "common/protocol.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs one job file command per call: main picks it, and the handler's return value becomes the
// exit status. Arguments arrive as UTF-8; texts and file names are checked against code page 932
// and converted before they reach the store. Bad arguments leave through Usage and store failures
// through StoreError, both writing to stderr. Add builds the whole record in memory and saves it
// only after every option has parsed, so a bad option leaves the file unchanged.
constexpr int kOk = 0;
constexpr int kFailed = 1; // the store refused, or no such record
constexpr int kUsage = 2;

// The limits in this text are typed by hand: 10 starts, 0-999 passes and scroll types 0-8 are
// enforced in Add, and a change there or in the constants it uses must be repeated here.
const char kUsageText[] =
    "usage: korjob list [FILE]\n"
    "       korjob show N [FILE]\n"
    "       korjob add-message TEXT [OPTION]...\n"
    "       korjob add-program CMDLINE [OPTION]...\n"
    "       korjob remove N [FILE]\n"
    "       korjob history [--since YYYY-MM-DD] [--job N]\n"
    "       korjob holidays [YEAR]\n"
    "       korjob autostart on|off|status\n"
    "       korjob config [KEY [VALUE]]\n"
    "       korjob export-ics [ICSFILE] [--job N] [--file FILE]\n"
    "       korjob import-ics ICSFILE [--dry-run] [--file FILE]\n"
    "\n"
    "Start options (up to 10, any mix):\n"
    "  --at HH:MM             a yearly start on the date of the next time the clock shows\n"
    "                         HH:MM (today or tomorrow)\n"
    "  --daily HH:MM          every day\n"
    "  --weekday D HH:MM      every week; D is 0-6 (0 = Sunday) or sun..sat\n"
    "  --monthly DD HH:MM     every month on day DD\n"
    "  --yearly MM/DD HH:MM   every year on that date\n"
    "  --hourly MM            every hour at minute MM\n"
    "Other options:\n"
    "  --auto                 start the job whenever the scheduler starts; a job with start\n"
    "                         options is started so by default, since the scheduler waits\n"
    "                         only for the jobs it starts\n"
    "  --no-auto              keep the job out of the scheduler's start\n"
    "  --repeat N             close the message after N passes (0-999, 0 = never)\n"
    "  --effect T             scroll type 0-8\n"
    "  --late RULE            a missed start: default (the [LATE] window of korva2.ini for\n"
    "                         its type), always (late within 24 hours) or never\n"
    "  --once                 switch the job's timer off after its first start by time\n"
    "  --holidays RULE        the national holidays: none (start on any day), skip (not on\n"
    "                         a holiday), workdays (Monday to Friday but no holiday) or only\n"
    "                         (on holidays alone)\n"
    "  --file FILE            the job file to add to\n"
    "\n"
    "FILE defaults to KOR2JOB.DAT in the current directory. New jobs start from the\n"
    "default job in KOR2DEF.DAT there. Texts are UTF-8 and must fit code page 932.\n"
    "While the scheduler runs on this desktop, a job added here takes effect at once. While\n"
    "it runs on the file's folder, jobs are removed in its job book instead (remove renumbers\n"
    "the jobs after it).\n"
    "history prints every start and end of a job that KORHIST.LOG and KORHIST.LOG.1 in the\n"
    "current directory hold, oldest first.\n"
    "holidays lists the national holidays of YEAR (this year by default): computed by the\n"
    "law for 1973 to 2099, or those of holidays.csv in the current directory for every\n"
    "year it lists (lines YYYY/M/D,name in code page 932 or UTF-8).\n"
    "config lists, prints or writes Korvan's own settings in korva2.ini in the current\n"
    "directory: late.message and late.program (minutes a missed start may come late),\n"
    "notify, notify.only and tray (0 or 1, also off or on), snooze (minutes) and\n"
    "holidays.file.\n"
    "\n"
    "export-ics writes the jobs (or job N) as iCalendar to ICSFILE or standard output: one\n"
    "event per start condition, repeating from its next start in the system's time zone, a\n"
    "to-do for a job without start times. A job without an identity is given one, so that\n"
    "its events keep their UIDs. import-ics appends the jobs a calendar file describes: the\n"
    "ones korjob wrote come back as they were; other calendars' events become message jobs\n"
    "when their rules fit the five start kinds, and are listed as skipped with the reason\n"
    "otherwise. --dry-run lists what would be added and skipped and writes nothing.\n";

// A bad argument: one line and where to read more.
int Usage(const std::string& problem) {
    // Returns the status so that a caller can end with one return statement; stderr keeps stdout
    // for a command's own output.
    std::fprintf(stderr, "korjob: %s\nsee korjob --help\n", problem.c_str());
    return kUsage;
}

// A text that would not survive the job file's code page, or nothing when it fits.
std::optional<std::string> Unstorable(const std::string& what, const std::string& utf8) {
    // The caller's words begin the sentence, so they must read as its subject, such as "the file
    // name".
    if (const auto character = korjob::FirstUnstorable(utf8))
        return what + " holds " + *character + ", which code page 932 cannot store";
    return std::nullopt;
}

// GETFILEERRORSTRING is told nothing about the failed call, so use this right after it, before
// another store call. The message is in code page 932 and is converted for the terminal.
int StoreError() {
    char text[256];
    GETFILEERRORSTRING(text);
    std::fprintf(stderr, "korjob: %s\n", win16::Cp932ToUtf8(text).c_str());
    return kFailed;
}

int List(const std::string& file) {
    // Each line is written as its record is read: a long file is never held whole.
    const int16_t result = korva2::ReadJobFile(file.c_str(), [](const JOBRECORD& record) {
        std::string line = korjob::FormatListLine(record);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    // Only -2 is a failure. Lines written before it stay on stdout, so a caller has to look at the
    // exit status to know that the list is complete.
    return result == -2 ? StoreError() : kOk;
}

// The record is chosen in two steps: the cursor is set, then KORFILE_CURRENT reads there. No other
// read may come between them. A result of 1 is a record, -2 a store failure, and the rest is
// reported as no such record.
int Show(int16_t index, const std::string& file) {
    JOBRECORD record;
    korva2::SetReadCursor(index);
    const int16_t result = KORFILEREAD(file.c_str(), &record, KORFILE_CURRENT);
    if (result == -2)
        return StoreError();
    if (result != 1) {
        std::fprintf(stderr, "korjob: %s has no record %d\n", win16::Cp932ToUtf8(file).c_str(),
                     index);
        return kFailed;
    }
    // The text goes through "%s" because a percent sign in a job's message would otherwise be read
    // as a format.
    std::printf("%s", korjob::FormatFields(record).c_str());
    return kOk;
}

// Deletes one record while holding the folder's lock. The lock is a named local so that it lasts
// until the function returns, past RemoveRecord.
int Remove(int16_t index, const std::string& file) {
    // Removing renumbers the records after it, and the scheduler and its boards keep record
    // numbers: their next save would land in another job's record. The scheduler's lock on
    // the folder tells, whatever desktop it runs on; ours keeps one from starting meanwhile.
    const common::DataFolderLock lock(common::FolderOf(win16::SystemPath(file)), 0);
    if (lock.state() == common::DataFolderLock::State::Busy) {
        std::fprintf(stderr, "korjob: Korvan is running on this data folder; delete the job in "
                             "its job book, or end Korvan first.\n");
        return kFailed;
    }
    // The results are read as in Show: -2 for a store failure, 1 for done, others for a number the
    // file does not have.
    const int16_t result = korva2::RemoveRecord(file.c_str(), index);
    if (result == -2)
        return StoreError();
    if (result != 1) {
        std::fprintf(stderr, "korjob: %s has no record %d\n", win16::Cp932ToUtf8(file).c_str(),
                     index);
        return kFailed;
    }
    return kOk;
}

// Builds a job from the default one: text first, then options, then the fields that depend on
// them, and last the save and the handover. The first argument is the text or command line, even
// when it begins with "--"; options start at the second.
int Add(bool program, const std::vector<std::string>& args) {
    if (args.empty())
        return Usage(program ? "add-program needs a command line" : "add-message needs a text");
    if (const auto problem = Unstorable(program ? "the command line" : "the text", args[0]))
        return Usage(*problem);
    JOBRECORD record;
    // Comes before any field is set, since it fills the record; what no option mentions keeps the
    // default job's value.
    korjob::StartFromDefault(&record);
    const std::string text = win16::Utf8ToCp932(args[0]);
    char* field = program ? record.ProgramName : record.MessageText;
    const size_t size = program ? sizeof record.ProgramName : sizeof record.MessageText;
    // Counted in code page 932 bytes after conversion, where a kanji takes two. Equal is already
    // too long, as one byte is kept for the terminating zero: a field of 100 bytes takes 99.
    if (text.size() >= size)
        return Usage((program ? "the command line" : "the text") + std::string(" is longer than ") +
                     std::to_string(size - 1) + " bytes");
    if (text.empty())
        return Usage(program ? "the command line is empty" : "the text is empty");
    // The whole field is cleared because memcpy brings no terminating zero, and the end of a
    // longer default text would otherwise remain behind the new one.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    record.JobType = program ? JOB_PROGRAM : JOB_MESSAGE;
    record.SaveFlag = 1;
    int autoStart = -1; // -1: as the start options decide
    // The default job's own settings carry over; its identity is its own.
    korva2::JobExtension::ClearIdentity(&record);
    // Read only after the identity is cleared: this copy is written back below, and one taken
    // earlier would still hold the default job's identity.
    korva2::JobExtension extension = korva2::JobExtension::Read(record);
    // The default job's starts are dropped, so the options fill the slots from 0.
    korva2::ClearStartConditions(&record);

    std::string file = kJobFileName;
    int starts = 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The clock is read once, so several --at options are judged against the same moment.
    localtime_r(&now, &local);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Option values are skipped by the branches below and do not get here.
        if (arg.rfind("--", 0) != 0)
            return Usage("unexpected argument '" + arg + "'");
        const std::string option = arg.substr(2);
        const int values = korjob::StartOptionValues(option);
        const bool takesValue = values || option == "repeat" || option == "effect" ||
                                option == "file" || option == "late" || option == "holidays";
        // The last value's index must lie inside args: with four arguments, --weekday at 1 needs
        // index 3 and passes, at 2 it needs 4 and is refused. The maximum with 1 covers options
        // such as --repeat, for which StartOptionValues gives 0. The unchecked ++i below rely on
        // this test.
        if (takesValue && i + std::max(values, 1) >= args.size())
            return Usage(arg + " needs " + (values == 2 ? "two values" : "a value"));
        if (values) {
            const std::string& value = args[++i];
            const std::string time = values == 2 ? args[++i] : "";
            const auto condition = korjob::ParseStart(option, value, time, local);
            if (!condition)
                return Usage("bad value for " + arg);
            if (starts == JOB_MAX_STARTS)
                return Usage("a job holds at most 10 start conditions");
            // Slots are filled in the order of the options and without gaps, which FormatListLine
            // relies on. Start options add up, whereas a repeated option of another sort replaces
            // its earlier value.
            korva2::WriteStartCondition(&record, starts++, *condition);
        } else if (option == "auto" || option == "no-auto") {
            autoStart = option == "auto" ? 1 : 0;
        } else if (option == "repeat") {
            const auto n = korjob::ParseNumber(args[++i], 0, 999);
            if (!n)
                return Usage("--repeat takes 0 to 999");
            record.RepeatCount = int16_t(*n);
        } else if (option == "effect") {
            const auto n = korjob::ParseNumber(args[++i], 0, SCROLL_TYPE_COUNT - 1);
            if (!n)
                return Usage("--effect takes 0 to 8");
            record.ScrollType = int16_t(*n);
        } else if (option == "late") {
            const auto rule = korjob::ParseLateRule(args[++i]);
            if (!rule)
                return Usage("--late takes default, always or never");
            // Kept in the copy, not in the record; it reaches the record with JobExtension::Write
            // after the loop.
            extension.lateRule = uint8_t(*rule);
        } else if (option == "holidays") {
            const auto rule = korjob::ParseHolidayRule(args[++i]);
            if (!rule)
                return Usage("--holidays takes none, skip, workdays or only");
            extension.holidayRule = uint8_t(*rule);
        } else if (option == "once") {
            extension.once = true;
        } else if (option == "file") {
            // Stays UTF-8 here because the check expects that; the conversion follows just before
            // the save.
            file = args[++i];
            if (const auto problem = Unstorable("the file name", file))
                return Usage(*problem);
        } else {
            return Usage("unknown option '" + arg + "'");
        }
    }
    // Set from the starts given, so the default job's flag does not carry over.
    record.TimerFlag = starts > 0 ? 1 : 0;
    // Needs TimerFlag from the line above. One --daily gives 1, no start option gives 0, and
    // --auto or --no-auto overrides either.
    record.AutoStart = int16_t(autoStart >= 0 ? autoStart : record.TimerFlag);
    // Must come before EnsureIdentity: the copy has no identity, and writing it afterwards could
    // wipe out the new one.
    korva2::JobExtension::Write(&record, extension);
    // Not fatal: the job is saved all the same, only without an identity.
    if (!korva2::JobExtension::EnsureIdentity(&record))
        std::fprintf(stderr, "korjob: the system gave no random bytes; the job has no identity\n");
    const std::string name = win16::Utf8ToCp932(file);
    if (KORFILESAVE(name.c_str(), &record) != 1)
        return StoreError();
    // Printed after the save, with the record as the store left it; this is the number that show
    // and remove take.
    std::printf("%d\n", record.RecordNo);
    // Output to a pipe is buffered, so without the flush a waiting program would not see the
    // number until the handover is over.
    std::fflush(stdout);
    // The job is in the file by now, so the command reports success whatever comes of the
    // handover.
    korjob::HandToScheduler(record, name);
    return kOk;
}

// The optional FILE after a command's own arguments, as CP932; a problem when it is not one.
std::string FileArgument(const std::string& command, const std::vector<std::string>& args,
                         size_t at, std::string* file) {
    // The position at is also the number of arguments before FILE: 0 for list, 1 for show and
    // remove. So "show 3 A B" has three arguments, more than two, and is refused.
    if (args.size() > at + 1)
        return command + (at ? " takes a record number and at most a file name"
                             : " takes at most a file name");
    const std::string name = args.size() == at + 1 ? args[at] : kJobFileName;
    if (const auto problem = Unstorable("the file name", name))
        return *problem;
    *file = win16::Utf8ToCp932(name);
    // An empty string means no problem, and only then has *file been set.
    return "";
}

} // namespace

int main(int argc, char** argv) {
    // Without a command the usage text is an error, on stderr with status 2; asked for with
    // --help, it goes to stdout with status 0.
    if (argc < 2) {
        std::fprintf(stderr, "%s", kUsageText);
        return kUsage;
    }
    const std::string command = argv[1];
    // Leaves out the program name and the command, so args[0] is the command's own first argument.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "-h" || command == "--help" || command == "help") {
        std::printf("%s", kUsageText);
        return kOk;
    }
    std::string file;
    if (command == "list") {
        if (const std::string problem = FileArgument(command, args, 0, &file); !problem.empty())
            return Usage(problem);
        return List(file);
    }
    if (command == "show" || command == "remove") {
        // The bound is the largest int16_t, so the casts below keep the number. An empty list is
        // tested first, before args[0] is touched.
        const auto index = args.empty() ? std::nullopt : korjob::ParseNumber(args[0], 0, 32767);
        if (!index)
            return Usage(command + " needs a record number");
        if (const std::string problem = FileArgument(command, args, 1, &file); !problem.empty())
            return Usage(problem);
        return command == "show" ? Show(int16_t(*index), file) : Remove(int16_t(*index), file);
    }
    if (command == "autostart")
        return korjob::Autostart(args);
    if (command == "history")
        return korjob::History(args);
    if (command == "holidays")
        return korjob::Holidays(args);
    if (command == "config")
        return korjob::Config(args);
    // One handler serves both directions, so it is given the command's name too.
    if (command == "export-ics" || command == "import-ics")
        return korjob::CalendarCommand(command, args);
    // These take the job file through --file and not as a last argument, so FileArgument has no
    // part here.
    if (command == "add-message" || command == "add-program")
        return Add(command == "add-program", args);
    // Reached when no name matched exactly; case counts, so "List" ends here.
    return Usage("unknown command '" + command + "'");
}
