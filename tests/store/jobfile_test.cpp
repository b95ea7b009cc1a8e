// The job file: creation, header check, cursor modes, appending, overwriting and its errors.
#include "store_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace storetest;
namespace fs = std::filesystem;

// Every flush the library asks for, by the path of what it flushes; this program's fsync
// stands in for the system's.
std::vector<std::string> g_flushed;

// Calls to fsync in this program land here by its name. The path is looked up at the moment of the
// flush, so a temporary file is recorded under its temporary name if the rename has not happened
// yet. readlink adds no terminator, hence the explicit length, and a failed lookup still leaves an
// empty entry.
extern "C" int fsync(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path);
    g_flushed.push_back(n > 0 ? std::string(path, size_t(n)) : std::string());
    // Goes straight to the kernel, because calling fsync here would call this function again.
    return int(syscall(SYS_fsync, fd));
}

namespace {

constexpr const char* kJobs = "KOR2JOB.DAT";

// Fills in the first %s only. The format must contain one, or replace throws.
std::string Text(const char* utf8Format, const std::string& name) {
    std::string text = utf8Format;
    text.replace(text.find("%s"), 2, name);
    return text;
}

TEST(JobFile, MissingFileIsCreatedWithAnEmptyHeader) {
    EXPECT_EQ(GETRECORDCOUNT(kJobs), 0);
    const auto bytes = ReadBytes(kJobs);
    // The 37 bytes hold the name from 0, the version at 13, the record count at 15 and zeros from
    // 17 on. The name takes 11 characters, so the zero at byte 11 also ends the string read in the
    // next check.
    ASSERT_EQ(bytes.size(), 37u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "KOR2JOB.DAT");
    for (size_t i = 11; i < 13; ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(Le16(bytes, 13), 201);
    EXPECT_EQ(Le16(bytes, 15), 0);
    for (size_t i = 17; i < 37; ++i)
        EXPECT_EQ(bytes[i], 0);

    fs::remove(kJobs);
    JOBRECORD record = Job("x");
    // Reading a missing file creates it and then reports -1, the result for no record there, not
    // the -2 of a failure.
    EXPECT_EQ(KORFILEREAD(kJobs, &record, KORFILE_FIRST), -1);
    EXPECT_EQ(fs::file_size(kJobs), 37u);
}

TEST(JobFile, AppendPutsTheRecordAfterTheLastAndNumbersIt) {
    ASSERT_TRUE(AppendJobs(kJobs, 3));
    JOBRECORD record = Job("fourth");
    EXPECT_EQ(KORFILESAVE(kJobs, &record), 1);
    // Numbers count from 0, so the fourth record gets 3, and the caller's own record is updated.
    EXPECT_EQ(record.RecordNo, 3);
    const auto bytes = ReadBytes(kJobs);
    ASSERT_EQ(bytes.size(), 37u + 915 * 4);
    EXPECT_EQ(Le16(bytes, 15), 4);
    // The fourth record starts at 37 + 3 * 915 = 2782, and its message text 264 bytes into it.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2782 + 264), "fourth");
}

TEST(JobFile, SaveClearsReservedAreasAndReadRestoresTheRecord) {
    JOBRECORD record = Job("kept");
    // Each area gets its own non-zero fill, so one that the save leaves alone shows up in the
    // comparison.
    std::memset(record.Reserved1, 1, sizeof record.Reserved1);
    std::memset(record.Reserved2, 2, sizeof record.Reserved2);
    std::memset(record.Reserved3, 3, sizeof record.Reserved3);
    std::memset(record.Reserved4, 4, sizeof record.Reserved4);
    record.JobType = JOB_PROGRAM; // message settings stay with a program job
    std::strcpy(record.ProgramName, "xterm -e top");
    record.TimerFlag = 0; // conditions kept while the job does not wait
    record.StartKind[0] = START_WEEKLY;
    record.StartWeekday[0] = 5;
    record.StartHour[0] = 12;
    ASSERT_EQ(KORFILESAVE(kJobs, &record), 1);
    JOBRECORD cleared = Job("kept");
    // The copy is made after the save, so the comparison below is about the reserved areas alone:
    // the save must have zeroed them in the caller's record too, not just in the file.
    std::memcpy(&cleared, &record, sizeof record);
    std::memset(cleared.Reserved1, 0, sizeof cleared.Reserved1);
    std::memset(cleared.Reserved2, 0, sizeof cleared.Reserved2);
    std::memset(cleared.Reserved3, 0, sizeof cleared.Reserved3);
    std::memset(cleared.Reserved4, 0, sizeof cleared.Reserved4);
    EXPECT_EQ(std::memcmp(&record, &cleared, sizeof record), 0);

    JOBRECORD back;
    // Fills the target with a value the record is not made of, so a field the read skips would
    // differ.
    std::memset(&back, 0x77, sizeof back);
    ASSERT_EQ(KORFILEREAD(kJobs, &back, KORFILE_FIRST), 1);
    EXPECT_EQ(std::memcmp(&back, &record, sizeof back), 0);
}

TEST(JobFile, CursorModesWalkTheFile) {
    ASSERT_TRUE(AppendJobs(kJobs, 3));
    JOBRECORD r;
    std::vector<std::string> walked;
    for (int16_t result = KORFILEREAD(kJobs, &r, KORFILE_FIRST); result == 1;
         result = KORFILEREAD(kJobs, &r, KORFILE_NEXT))
        walked.push_back(std::to_string(r.RecordNo) + ":" + r.MessageText);
    EXPECT_EQ(walked, (std::vector<std::string>{"0:job 0", "1:job 1", "2:job 2"}));

    // Reading the current record leaves the cursor where it is, while the first and next modes
    // move it.
    korva2::SetReadCursor(1);
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), 1);
    EXPECT_STREQ(r.MessageText, "job 1");
    EXPECT_EQ(korva2::ReadCursor(), 1);

    // Going to the end reads nothing: it puts the cursor one past the last record, here 3, and
    // reports -1. A further step forward finds nothing either.
    EXPECT_EQ(KORFILEREAD(kJobs, &r, KORFILE_END), -1);
    EXPECT_EQ(korva2::ReadCursor(), 3);
    EXPECT_EQ(KORFILEREAD(kJobs, &r, KORFILE_NEXT), -1);

    // A cursor before the first record counts as no record there, not as an error.
    korva2::SetReadCursor(-5);
    EXPECT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), -1);
}

TEST(JobFile, InvalidModeFailsWithoutTouchingCursorOrText) {
    ASSERT_TRUE(AppendJobs(kJobs, 2));
    GETRECORDCOUNT("missing-dir/X.DAT"); // leaves an error text behind
    // Taken after a failed call, so an error text that was merely cleared would be noticed as
    // well.
    const std::string before = ErrorText();
    korva2::SetReadCursor(1);
    JOBRECORD r = Job("untouched");
    for (int16_t mode : {4, -1, 100}) {
        // A bad mode gives -2 like other failures but writes no text of its own, so a caller
        // cannot rely on the error text to explain it.
        EXPECT_EQ(KORFILEREAD(kJobs, &r, mode), -2) << mode;
        EXPECT_EQ(korva2::ReadCursor(), 1);
        EXPECT_EQ(ErrorText(), before);
        EXPECT_STREQ(r.MessageText, "untouched");
    }
}

TEST(JobFile, RecordsBeyondTheFirst64KiBReadAndOverwrite) {
    ASSERT_TRUE(AppendJobs(kJobs, 80));
    const auto bytes = ReadBytes(kJobs);
    // Record 72 starts at 37 + 72 * 915 = 65917 and is the first to lie wholly past 65536. Record
    // 71 starts at 65002 and straddles that border. Offsets kept in 16 bits would wrap here.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 65917 + 264), "job 72");
    JOBRECORD r;
    korva2::SetReadCursor(75);
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), 1);
    EXPECT_STREQ(r.MessageText, "job 75");
    std::strcpy(r.MessageText, "changed");
    // The record still carries the number 75 from the read, so the save overwrites in place and
    // the count stays 80.
    ASSERT_EQ(KORFILESAVE(kJobs, &r), 1);
    EXPECT_EQ(r.RecordNo, 75);
    EXPECT_EQ(GETRECORDCOUNT(kJobs), 80);
    // Reading another record in between makes sure that the text checked next comes from the file
    // and not from what r still held.
    korva2::SetReadCursor(0);
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), 1);
    korva2::SetReadCursor(75);
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), 1);
    EXPECT_STREQ(r.MessageText, "changed");
    // The neighbour shows that the overwrite did not run past its own 915 bytes.
    korva2::SetReadCursor(76);
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_CURRENT), 1);
    EXPECT_STREQ(r.MessageText, "job 76");
}

TEST(JobFile, HeaderNameIsComparedCaseSensitively) {
    ASSERT_TRUE(AppendJobs(kJobs, 1));
    // Both copies keep KOR2JOB.DAT in their headers, so they no longer match their own file names.
    // The first differs only in case and needs a file system that tells cases apart.
    fs::copy_file(kJobs, "kor2job.dat");
    fs::copy_file(kJobs, "KOR2DEF.DAT");
    uint8_t header[37];
    EXPECT_EQ(READHEADER(kJobs, header), 1);
    EXPECT_EQ(READHEADER("kor2job.dat", header), -2);
    EXPECT_EQ(ErrorText(), "kor2job.dat が壊れているか、古いVERSIONのﾌｧｲﾙです");

    // A job file under another name (refused by every function) can still be deleted.
    JOBRECORD r = Job("new");
    EXPECT_EQ(KORFILEREMOVE("KOR2DEF.DAT"), 1);
    EXPECT_FALSE(fs::exists("KOR2DEF.DAT"));
    // Removing a file that is already gone also reports 1.
    EXPECT_EQ(KORFILEREMOVE("KOR2DEF.DAT"), 1);
    // With the mismatched file gone, the save creates a new one whose header carries the right
    // name.
    EXPECT_EQ(KORFILESAVE("KOR2DEF.DAT", &r), 1);
}

TEST(JobFile, OlderVersionsReadTheSame) {
    ASSERT_TRUE(AppendJobs(kJobs, 1));
    auto bytes = ReadBytes(kJobs);
    // Bytes 13 and 14 hold the version, low byte first. This makes it 200, one below the 201 that
    // new files get.
    bytes[13] = 200;
    bytes[14] = 0;
    WriteBytes(kJobs, bytes);
    JOBRECORD r;
    EXPECT_EQ(KORFILEREAD(kJobs, &r, KORFILE_FIRST), 1);
}

TEST(JobFile, PlausibilityCorrectionFollowsTheDumpFlag) {
    struct Case {
        int16_t width, height;
        int16_t dump;
        int16_t readWidth, readHeight;
    };
    // With the dump flag off, a width above 10000 reads as 400 and a height above 10000 as 0, each
    // judged by itself: -20000 by 10001 reads as -20000 by 0. The limit 10000 itself passes, and
    // there is no lower limit. With the flag on, the values come back as stored.
    const Case cases[] = {
        {20000, 20000, 0, 400, 0},
        {10000, 10000, 0, 10000, 10000},
        {20000, 20000, 1, 20000, 20000},
        {-20000, 10001, 0, -20000, 0},
    };
    for (const Case& c : cases) {
        // Starts a new file for each case, so the first record read is the one just saved.
        KORFILEREMOVE(kJobs);
        JOBRECORD r = Job("size");
        r.WindowWidth = c.width;
        r.WindowHeight = c.height;
        ASSERT_EQ(KORFILESAVE(kJobs, &r), 1);
        EXPECT_EQ(SETDUMPMODE(c.dump), c.dump);
        ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_FIRST), 1);
        EXPECT_EQ(r.WindowWidth, c.readWidth) << c.width << " dump " << c.dump;
        EXPECT_EQ(r.WindowHeight, c.readHeight) << c.height << " dump " << c.dump;
    }
    // The flag outlives the call, so it is put back for whatever reads next.
    SETDUMPMODE(0);
}

TEST(JobFile, EachFailureLeavesItsOwnText) {
    fs::create_symlink("LOOP.DAT", "LOOP.DAT"); // opening fails, and it is not missing
    struct Case {
        const char* name;
        const char* text;
    };
    // The first name is missing and its folder is too, so the attempt to create it fails. The link
    // that points to itself exists but cannot be opened, so no creation is tried and the text is
    // the one for opening.
    const Case cases[] = {
        {"no-such-dir/KOR2JOB.DAT", "%s のCREATEに失敗しました"},
        {"LOOP.DAT", "%s のｵｰﾌﾟﾝに失敗しました"},
    };
    for (const Case& c : cases) {
        uint8_t header[37];
        EXPECT_EQ(READHEADER(c.name, header), -2) << c.name;
        EXPECT_EQ(ErrorText(), Text(c.text, c.name));
    }
}

TEST(JobFile, LaterErrorReplacesALongerOne) {
    // The first name alone has 216 characters. If the shorter text were written over it without a
    // proper end, the rest of the long one would show behind it.
    const std::string longName = "no-such-dir/" + std::string(200, 'L') + ".DAT";
    EXPECT_EQ(GETRECORDCOUNT(longName.c_str()), 0);
    EXPECT_EQ(GETRECORDCOUNT("nodir/B.DAT"), 0);
    EXPECT_EQ(ErrorText(), "nodir/B.DAT のCREATEに失敗しました");

    // A name longer than the text holds is cut, never overrun, and never inside a character.
    const std::string huge = "no-such-dir/" + std::string(300, 'x') + SJ("あ");
    GETRECORDCOUNT(huge.c_str());
    // The call takes no size, so the caller's buffer must hold the longest text: up to 255 bytes
    // and the terminator.
    char buffer[256];
    GETFILEERRORSTRING(buffer);
    EXPECT_LE(std::strlen(buffer), 255u);
}

// What a call returns and the error text it leaves, run in a child process that is killed
// when it has not answered by the deadline; nothing when it hung.
std::optional<std::string> CallWithDeadline(const std::function<int16_t()>& call) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // Runs in the child, so whatever the call changes in records or vectors is lost to the
        // parent. Only the result and the error text come back.
        const int16_t result = call();
        const std::string answer = std::to_string(result) + " " + ErrorText();
        (void)!write(pipeFds[1], answer.data(), answer.size());
        // Leaves without the parent's exit handlers and without flushing output buffers copied by
        // the fork, which would print things twice.
        _exit(0);
    }
    // The end of the pipe is only seen once no process holds its write end, so the parent has to
    // give up its own copy.
    close(pipeFds[1]);
    std::string answer;
    bool done = false;
    pollfd fd{pipeFds[0], POLLIN, 0};
    // The 20 seconds apply to each wait for data, not to the whole call.
    while (!done && poll(&fd, 1, 20000) > 0) {
        char buffer[512];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            answer.append(buffer, size_t(n));
        // A read of 0 bytes means the child has ended. If it crashed before answering, the answer
        // is an empty string, which matches no expected text.
        done = n == 0;
    }
    close(pipeFds[0]);
    // Harmless for a child that has already ended: its process number stays taken until the wait
    // below collects it.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!done)
        return std::nullopt;
    return answer;
}

TEST(JobFile, PipesAndDevicesAreRefusedWithoutWaiting) {
    // Opening a pipe to read normally waits for a writer, and none ever comes here. That is the
    // hang the deadline is for.
    ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
    fs::create_symlink("/dev/null", "DEVICE.DAT");
    fs::create_directory("FOLDER.DAT");
    for (const char* name : {"PIPE.DAT", "DEVICE.DAT", "FOLDER.DAT"}) {
        JOBRECORD r = Job("x");
        uint8_t header[37];
        std::vector<JOBRECORD> all;
        // The lambdas use this round's name, record and vector by reference and so must run within
        // it. GETRECORDCOUNT gives 0 on failure, which is turned into -2 so that one expected
        // answer fits all the calls.
        const std::pair<const char*, std::function<int16_t()>> calls[] = {
            {"READHEADER", [&] { return READHEADER(name, header); }},
            {"KORFILEREAD", [&] { return KORFILEREAD(name, &r, KORFILE_FIRST); }},
            {"KORFILESAVE", [&] { return KORFILESAVE(name, &r); }},
            {"GETRECORDCOUNT", [&] { return GETRECORDCOUNT(name) == 0 ? -2 : 1; }},
            {"ReadJobFile", [&] { return korva2::ReadJobFile(name, all); }},
            {"RemoveRecord", [&] { return korva2::RemoveRecord(name, 0); }},
        };
        for (const auto& [function, call] : calls) {
            const auto answer = CallWithDeadline(call);
            ASSERT_TRUE(answer) << function << " on " << name << " did not return";
            EXPECT_EQ(*answer, "-2 " + Text("%s のｵｰﾌﾟﾝに失敗しました", name))
                << function << " on " << name;
        }
    }
    // Refusing must also not replace: the pipe and the link to the device are still what they
    // were.
    EXPECT_TRUE(fs::is_fifo("PIPE.DAT"));
    EXPECT_TRUE(fs::is_character_file("DEVICE.DAT"));
}

TEST(JobFile, FailedAppendKeepsTheCountAndReportsIt) {
    ASSERT_TRUE(AppendJobs(kJobs, 2));
    // The file may not grow: the next record cannot be written.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is 1967 bytes: header, two records and 100 bytes more, so the third record can be
    // written in part but not in full. The signal is ignored above because its default action
    // would end the process before the write could report an error.
    rlimit limit{37 + 915 * 2 + 100, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    JOBRECORD r = Job("lost");
    EXPECT_EQ(KORFILESAVE(kJobs, &r), -2);
    EXPECT_EQ(ErrorText(), "KOR2JOB.DAT の出力に失敗しました");
    // The record keeps its new mark, so the caller can save it again as an append.
    EXPECT_EQ(r.RecordNo, -1);
    // The count still says 2, so any part of the third record that reached the file is not taken
    // for a job.
    EXPECT_EQ(GETRECORDCOUNT(kJobs), 2);
    JOBRECORD back;
    korva2::SetReadCursor(1);
    EXPECT_EQ(KORFILEREAD(kJobs, &back, KORFILE_CURRENT), 1);
    EXPECT_EQ(KORFILEREAD(kJobs, &back, KORFILE_NEXT), -1);
}

TEST(JobFile, OverwriteOutsideTheRecordsIsRefused) {
    ASSERT_TRUE(AppendJobs(kJobs, 2));
    // 2 is the first place after the last record, and an overwrite may not extend the file. -2 is
    // negative but not the -1 that marks a new record, so it does not append.
    for (int16_t index : {2, 50, -2}) {
        JOBRECORD r = Job("nowhere");
        r.RecordNo = index;
        EXPECT_EQ(KORFILESAVE(kJobs, &r), -2) << index;
        EXPECT_EQ(ErrorText(), "KOR2JOB.DAT の出力に失敗しました");
    }
    EXPECT_EQ(fs::file_size(kJobs), 37u + 915 * 2);
}

TEST(JobFile, NameWithFoldersKeepsOnlyBaseAndExtensionInTheHeader) {
    fs::create_directory("data");
    const std::string longName = std::string("data/") + "LONGERJOBNAME.DAT";
    // A backslash separates folders just as a slash does: the first name ends up as
    // data/KOR2JOB.DAT, which is read back under that name below.
    for (const std::string& name :
         {std::string("data\\KOR2JOB.DAT"), std::string("data/X.DAT"), longName}) {
        JOBRECORD r = Job(name);
        ASSERT_EQ(KORFILESAVE(name.c_str(), &r), 1) << name << ": " << ErrorText();
        JOBRECORD back;
        // Reading compares the header with the name given, so this also shows that a shortened
        // name still matches its own file.
        ASSERT_EQ(KORFILEREAD(name.c_str(), &back, KORFILE_FIRST), 1)
            << name << ": " << ErrorText();
        EXPECT_EQ(back.MessageText, name);
    }
    const auto bytes = ReadBytes("data/KOR2JOB.DAT");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "KOR2JOB.DAT");
    const auto longBytes = ReadBytes(longName);
    // The name keeps 12 characters before the version at byte 13, with a zero in between.
    // LONGERJOBNAME.DAT loses its last letter and its whole extension.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longBytes.data())), "LONGERJOBNAM");
}

TEST(JobFile, RemoveRecordRewritesTheFileWithoutIt) {
    ASSERT_TRUE(AppendJobs(kJobs, 3));
    // With three records the valid places are 0 to 2. Anything else gives -1 and leaves the file
    // alone, as the removal after it relies on.
    EXPECT_EQ(korva2::RemoveRecord(kJobs, 3), -1);
    EXPECT_EQ(korva2::RemoveRecord(kJobs, -1), -1);
    ASSERT_EQ(korva2::RemoveRecord(kJobs, 1), 1);
    EXPECT_EQ(fs::file_size(kJobs), 37u + 915 * 2);
    JOBRECORD r;
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_FIRST), 1);
    EXPECT_STREQ(r.MessageText, "job 0");
    ASSERT_EQ(KORFILEREAD(kJobs, &r, KORFILE_NEXT), 1);
    EXPECT_STREQ(r.MessageText, "job 2");
    // A record's number is its place, so job 2 moves up from 2 to 1.
    EXPECT_EQ(r.RecordNo, 1);
    EXPECT_EQ(KORFILEREAD(kJobs, &r, KORFILE_NEXT), -1);
    EXPECT_FALSE(fs::exists(std::string(kJobs) + ".tmp"));
}

// What reports success is on the disk: the file written, or for a removal the new file and
// the folder that holds its name.
TEST(JobFile, EveryWriteIsFlushedBeforeItReportsSuccess) {
    const std::string folder = fs::current_path().string();
    const std::string file = folder + "/" + kJobs;
    // The listed paths must be among those flushed. Further flushes are allowed, and the order
    // between them is not checked.
    const struct {
        const char* name;
        std::function<int16_t()> write;
        std::vector<std::string> flushed;
    } writes[] = {
        {"append",
         [] {
             JOBRECORD r = Job("new");
             return KORFILESAVE(kJobs, &r);
         },
         {file}},
        {"overwrite",
         [] {
             JOBRECORD r = Job("edited");
             r.RecordNo = 1;
             return KORFILESAVE(kJobs, &r);
         },
         {file}},
        {"size", [] { return korva2::SaveWindowSize(kJobs, 1, 300, 200); }, {file}},
        {"remove", [] { return korva2::RemoveRecord(kJobs, 0); }, {file + ".tmp", folder}},
    };
    // Setting up the two jobs flushes as well, so the record of flushes is cleared between the
    // setup and the write under test. For the removal, finding the .tmp path shows that the new
    // file was flushed before it took its final name.
    for (const auto& w : writes) {
        fs::remove(kJobs);
        ASSERT_TRUE(AppendJobs(kJobs, 2));
        g_flushed.clear();
        ASSERT_EQ(w.write(), 1) << w.name;
        for (const std::string& path : w.flushed)
            EXPECT_NE(std::find(g_flushed.begin(), g_flushed.end(), path), g_flushed.end())
                << w.name << " flushes " << path;
    }
}

TEST(JobFile, WindowSizeRewritesOnlyTheSizeOfItsRecord) {
    ASSERT_TRUE(AppendJobs(kJobs, 3));
    // Stored values a reader would correct stay as stored beside the new size.
    JOBRECORD odd = Job("odd");
    odd.RecordNo = 1;
    odd.WindowWidth = 20000;
    odd.TimerFlag = 1;
    ASSERT_EQ(KORFILESAVE(kJobs, &odd), 1);
    auto before = ReadBytes(kJobs);
    before[37 + 915 + 300] = 0xA5; // a byte no record codec would make up
    WriteBytes(kJobs, before);
    korva2::SetReadCursor(2);

    // A negative height is stored as given: the call does not correct sizes.
    ASSERT_EQ(korva2::SaveWindowSize(kJobs, 1, 321, -7), 1) << ErrorText();
    const auto after = ReadBytes(kJobs);
    ASSERT_EQ(after.size(), before.size());
    // Record 1 starts at 37 + 915 = 952 and its width 565 bytes further, at 1517. The height
    // follows at 1519, so just the bytes 1517 to 1520 may change.
    const size_t width = 37 + 915 + 565;
    for (size_t i = 0; i < after.size(); ++i)
        if (i < width || i >= width + 4)
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
    EXPECT_EQ(Le16(after, width), 321);
    EXPECT_EQ(Le16(after, width + 2), -7);
    EXPECT_EQ(korva2::ReadCursor(), 2);

    // No record there: refused, the file as it was; a record never stored makes no file.
    for (int16_t index : {-1, 3, 40}) {
        EXPECT_EQ(korva2::SaveWindowSize(kJobs, index, 10, 10), -1) << index;
        EXPECT_EQ(ReadBytes(kJobs), after) << index;
    }
    EXPECT_EQ(korva2::SaveWindowSize("NEW.DAT", -1, 10, 10), -1);
    EXPECT_FALSE(fs::exists("NEW.DAT"));

    // A record the header promises but the file does not hold is not written.
    auto cut = after;
    // The header still counts three records, but the third has only 100 of its 915 bytes.
    cut.resize(37 + 915 * 2 + 100);
    WriteBytes(kJobs, cut);
    // Place 2 is valid by the count, so this is the -2 of a damaged file and not the -1 for a
    // record that does not exist.
    EXPECT_EQ(korva2::SaveWindowSize(kJobs, 2, 10, 10), -2);
    EXPECT_EQ(ErrorText(), "KOR2JOB.DAT が壊れているか、古いVERSIONのﾌｧｲﾙです");
    EXPECT_EQ(ReadBytes(kJobs), cut);
}

TEST(JobFile, WholeFileReadsAsAWalkDoes) {
    ASSERT_TRUE(AppendJobs(kJobs, 150)); // more than one chunk of reading
    JOBRECORD big = Job("big");
    big.WindowWidth = 20000;
    big.WindowHeight = 20000;
    ASSERT_EQ(KORFILESAVE(kJobs, &big), 1);
    // The correction of sizes must be the same on both ways of reading, with the dump flag off and
    // on.
    for (int16_t dump : {0, 1}) {
        SETDUMPMODE(dump);
        std::vector<JOBRECORD> walked;
        JOBRECORD r;
        for (int16_t result = KORFILEREAD(kJobs, &r, KORFILE_FIRST); result == 1;
             result = KORFILEREAD(kJobs, &r, KORFILE_NEXT))
            walked.push_back(r);
        // The walk has left the cursor at the end, so a distinct place is set to show that reading
        // the whole file does not move it.
        korva2::SetReadCursor(7);
        // The three elements already there must be replaced: 151 records come back, not 154.
        std::vector<JOBRECORD> all(3);
        ASSERT_EQ(korva2::ReadJobFile(kJobs, all), 1) << ErrorText();
        ASSERT_EQ(all.size(), 151u);
        EXPECT_EQ(std::memcmp(all.data(), walked.data(), sizeof(JOBRECORD) * all.size()), 0);
        EXPECT_EQ(all[150].WindowWidth, dump ? 20000 : 400);
        EXPECT_EQ(all[150].RecordNo, 150);
        EXPECT_EQ(korva2::ReadCursor(), 7); // the cursor is the walkers' own
        std::vector<JOBRECORD> handed;
        // The form that hands over one record at a time must give the same records in the same
        // order.
        ASSERT_EQ(korva2::ReadJobFile(kJobs, [&](const JOBRECORD& r) { handed.push_back(r); }), 1);
        ASSERT_EQ(handed.size(), 151u);
        EXPECT_EQ(std::memcmp(handed.data(), walked.data(), sizeof(JOBRECORD) * handed.size()), 0);
        EXPECT_EQ(korva2::ReadCursor(), 7);
    }
    SETDUMPMODE(0);
}

TEST(JobFile, WholeFileReadCreatesAMissingFile) {
    // Starts with two elements to show that a file without records empties the vector.
    std::vector<JOBRECORD> all(2);
    EXPECT_EQ(korva2::ReadJobFile(kJobs, all), 1);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(fs::file_size(kJobs), 37u);
}

} // namespace
