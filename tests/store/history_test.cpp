// The history file: its lines, their order, the rotation at its limit and reading both files.
#include "history.h"
#include "store_testing.h"

#include <gtest/gtest.h>

#include <filesystem>

using korva2::HistoryEvent;
using namespace storetest;

namespace {

// Job supplies the other fields, including the record number -1 that the expected lines show. The
// command line is copied unchecked, so it must fit ProgramName with its terminating zero. The text
// "unused" must not turn up in a history line, because a program job is logged by its command
// line.
JOBRECORD Program(const char* commandLine) {
    JOBRECORD record = Job("unused");
    record.JobType = JOB_PROGRAM;
    std::strcpy(record.ProgramName, commandLine);
    return record;
}

// Returns the bytes unconverted, so a comparison also covers line ends and the UTF-8 encoding.
std::string FileText(const char* name) {
    const std::vector<uint8_t> bytes = ReadBytes(name);
    return std::string(bytes.begin(), bytes.end());
}

// The records hold CP932 while the expected lines are UTF-8, so the formatter has to convert. The
// long text is 38 letters plus three kana and comes back with two kana, 40 characters in all, with
// no character cut in half. In the broken text the tab, the CR and the LF each become one space,
// hence the two spaces before "three"; otherwise they would add a field or split the line.
TEST(History, LinesHoldTimeEventNumberTypeAndTheTextsStart) {
    JOBRECORD message = Job(win16::Utf8ToCp932("会議です"));
    message.RecordNo = 3;
    JOBRECORD longText = Job(win16::Utf8ToCp932(std::string(38, 'a') + "あいう"));
    longText.RecordNo = 12;
    const JOBRECORD broken = Job("one\ttwo\r\nthree");
    const struct {
        HistoryEvent event;
        JOBRECORD record;
        std::string line;
    } cases[] = {
        {HistoryEvent::StartTime, message, "2026-12-21 09:55:07\tstart-time\t3\tmessage\t会議です"},
        {HistoryEvent::StartLate, Program("xterm -e top"),
         "2026-12-21 09:55:07\tstart-late\t-1\tprogram\txterm -e top"},
        {HistoryEvent::StartAuto, longText,
         "2026-12-21 09:55:07\tstart-auto\t12\tmessage\t" + std::string(38, 'a') + "あい"},
        {HistoryEvent::StartUser, broken,
         "2026-12-21 09:55:07\tstart-user\t-1\tmessage\tone two  three"},
        {HistoryEvent::EndCount, message, "2026-12-21 09:55:07\tend-count\t3\tmessage\t会議です"},
        {HistoryEvent::EndUser, message, "2026-12-21 09:55:07\tend-user\t3\tmessage\t会議です"},
        {HistoryEvent::EndExit, message, "2026-12-21 09:55:07\tend-exit\t3\tmessage\t会議です"},
        {HistoryEvent::EndDied, message, "2026-12-21 09:55:07\tend-died\t3\tmessage\t会議です"},
    };
    // The formatted line carries no newline; the file's lines get theirs when they are appended.
    for (const auto& c : cases)
        EXPECT_EQ(korva2::FormatHistoryLine(c.event, c.record, LocalTime(21, 9, 55, 7)), c.line);
}

// Compares the whole file, so no history may exist when the test starts. The raw text is checked
// first, then the same two lines as parsed fields, where the record number is a number again.
TEST(History, AppendedLinesReadBackInOrder) {
    JOBRECORD job = Job("tea");
    job.RecordNo = 4;
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::StartTime, job, LocalTime(21, 9, 55, 0)));
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndUser, job, LocalTime(21, 9, 56, 30)));
    EXPECT_EQ(FileText(korva2::kHistoryFile), "2026-12-21 09:55:00\tstart-time\t4\tmessage\ttea\n"
                                              "2026-12-21 09:56:30\tend-user\t4\tmessage\ttea\n");
    const auto entries = korva2::ReadHistory();
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].time, "2026-12-21 09:55:00");
    EXPECT_EQ(entries[0].event, "start-time");
    EXPECT_EQ(entries[1].event, "end-user");
    EXPECT_EQ(entries[1].record, 4);
    EXPECT_EQ(entries[1].type, "message");
    EXPECT_EQ(entries[1].text, "tea");
}

// Rotation is decided by the size found before a line is added: a file may grow past the limit by
// one line, and the next append moves it aside.
TEST(History, PastItsLimitTheFileBecomesTheOldOneAndOnlyOneIsKept) {
    const JOBRECORD job = Job("tea");
    const std::string line =
        korva2::FormatHistoryLine(HistoryEvent::StartTime, job, LocalTime(20, 8, 0, 0)) + "\n";
    std::string full;
    // Stops at the largest number of whole lines that fits. With a limit of 100 and lines of 30
    // the sizes run 30, 60, 90: 60 is not above 70, so one more is added, and 90 ends the loop.
    while (full.size() <= size_t(korva2::kHistoryLimit) - line.size())
        full += line;
    WriteBytes(korva2::kHistoryFile, std::vector<uint8_t>(full.begin(), full.end()));
    // Exactly at the limit the file has not passed it yet.
    std::string atLimit = full + std::string(size_t(korva2::kHistoryLimit) - full.size(), 'x');
    WriteBytes(korva2::kHistoryFile, std::vector<uint8_t>(atLimit.begin(), atLimit.end()));
    // The file is exactly at the limit, so the line is still added to it and no old file appears.
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndCount, job, LocalTime(21, 9, 0, 0)));
    EXPECT_FALSE(std::filesystem::exists(korva2::kHistoryOldFile));

    WriteBytes(korva2::kHistoryFile, std::vector<uint8_t>(full.begin(), full.end()));
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndCount, job, LocalTime(21, 9, 0, 0)));
    // The end-count line has 45 bytes, one fewer than the 46 of each filler line, so for an
    // unlucky limit it would end exactly at the limit. The next append would then not rotate, and
    // this assertion shows that before the checks below fail less clearly.
    ASSERT_GT(std::filesystem::file_size(korva2::kHistoryFile), uint64_t(korva2::kHistoryLimit));
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndUser, job, LocalTime(21, 9, 1, 0)));
    EXPECT_EQ(FileText(korva2::kHistoryFile), "2026-12-21 09:01:00\tend-user\t-1\tmessage\ttea\n");
    const std::string old = FileText(korva2::kHistoryOldFile);
    // The leading newline proves that the last entry starts a line of its own.
    const std::string last = "\n2026-12-21 09:00:00\tend-count\t-1\tmessage\ttea\n";
    EXPECT_EQ(old.substr(old.size() - last.size()), last);

    // Both files read as one history, the old one first.
    const auto entries = korva2::ReadHistory();
    // The division counts the filler lines; the two extra entries are end-count, now last in the
    // old file, and end-user, alone in the new one.
    ASSERT_EQ(entries.size(), full.size() / line.size() + 2);
    EXPECT_EQ(entries.front().time, "2026-12-20 08:00:00");
    EXPECT_EQ(entries.back().event, "end-user");

    // The next rotation replaces the old file.
    WriteBytes(korva2::kHistoryFile, std::vector<uint8_t>(full.begin(), full.end()));
    // As before, the first append takes the full file past the limit and the second one rotates
    // it, this time with an old file already in place.
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndExit, job, LocalTime(21, 10, 0, 0)));
    ASSERT_TRUE(korva2::AppendHistory(HistoryEvent::EndDied, job, LocalTime(21, 10, 1, 0)));
    EXPECT_EQ(FileText(korva2::kHistoryOldFile).find("end-user"), std::string::npos);
    EXPECT_EQ(FileText(korva2::kHistoryFile), "2026-12-21 10:01:00\tend-died\t-1\tmessage\ttea\n");
}

// One good line is followed by one without fields, one whose record number is no number, and one
// that breaks off inside the type, as an interrupted write would leave it. Bad lines are dropped
// one by one and the good entry stays.
TEST(History, LinesThatAreNotWholeAreSkippedOnReading) {
    WriteBytes(korva2::kHistoryFile, [] {
        const std::string text = "2026-12-21 09:55:00\tstart-time\t4\tmessage\ttea\n"
                                 "garbage\n"
                                 "2026-12-21 09:55:00\tstart-time\tx\tmessage\ttea\n"
                                 "2026-12-21 09:55:00\tstart-time\t5\tmess";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    const auto entries = korva2::ReadHistory();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].record, 4);
}

// The append has to return false rather than throw, and reading the same unusable name gives an
// empty history.
TEST(History, AFolderThatCannotBeWrittenIsReported) {
    std::filesystem::create_directory(korva2::kHistoryFile); // no file can take its name
    EXPECT_FALSE(
        korva2::AppendHistory(HistoryEvent::StartTime, Job("tea"), LocalTime(21, 9, 0, 0)));
    EXPECT_TRUE(korva2::ReadHistory().empty());
}

} // namespace
