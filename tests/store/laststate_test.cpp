// KORLAST.DAT: the minute written and read back, malformed first lines, later lines kept, and
// the snoozed jobs' lines.
#include "laststate.h"
#include "store_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace storetest;

namespace {

std::string FileText() {
    const std::vector<uint8_t> bytes = ReadBytes(korva2::kLastStateFile);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& text) {
    WriteBytes(korva2::kLastStateFile, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(LastState, TheMinuteIsWrittenAsOneLineAndReadsBackAsItsStart) {
    EXPECT_EQ(korva2::ReadLastScan(), std::nullopt);
    // The 41 seconds are dropped: the file holds whole minutes, and reading gives second 0.
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 9, 50, 41)));
    EXPECT_EQ(FileText(), "2026-12-21 09:50\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    EXPECT_FALSE(std::filesystem::exists(std::string(korva2::kLastStateFile) + ".tmp"));
}

TEST(LastState, AFirstLineThatIsNoMinuteReadsAsNone) {
    // The form is strict: seconds, a one-digit hour and slashes are refused, and so are values no
    // calendar or clock has, such as February 30 or 24:00. In the last case the valid minute
    // stands on the second line, and only the first line counts.
    for (const char* text :
         {"", "\n", "2026-12-21 09:50:00\n", "2026-12-21 9:50\n", "2026/12/21 09:50\n",
          "2026-02-30 09:50\n", "2026-12-21 24:00\n", "2026-13-01 09:50\n", "2026-12-21 09:60\n",
          "x026-12-21 09:50\n", "next\n2026-12-21 09:50\n"}) {
        WriteText(text);
        EXPECT_EQ(korva2::ReadLastScan(), std::nullopt) << text;
    }
    // The line's ending is the one thing left open: none at all and a carriage return before the
    // break both read.
    WriteText("2026-12-21 09:50"); // without its line break
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    WriteText("2026-12-21 09:50\r\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
}

TEST(LastState, LaterLinesAreLeftToTheirReadersAndKept) {
    WriteText("2026-12-21 09:50\nsnoozed 3 10:05\nsnoozed 7 10:15\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    // Only the first line is replaced, and the snoozed lines follow byte for byte.
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 10, 2, 0)));
    EXPECT_EQ(FileText(), "2026-12-21 10:02\nsnoozed 3 10:05\nsnoozed 7 10:15\n");
    // A first line that names no minute is replaced all the same, not pushed down and kept.
    WriteText("broken");
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 10, 3, 0)));
    EXPECT_EQ(FileText(), "2026-12-21 10:03\n");
}

TEST(LastState, APipeInItsPlaceIsNoState) {
    // An ordinary open for reading would wait here for a writer and hang the test.
    ASSERT_EQ(mkfifo(korva2::kLastStateFile, 0600), 0);
    EXPECT_EQ(korva2::ReadLastScan(), std::nullopt);
}

// The number is set on purpose, so the round trip can show that it is not restored.
JOBRECORD Snoozable(const char* text, int16_t recordNo) {
    JOBRECORD record = Job(text);
    record.RecordNo = recordNo;
    return record;
}

TEST(LastState, SnoozedJobsRoundTripAndKeepTheFirstLine) {
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 9, 50, 0)));
    const JOBRECORD first = Snoozable("tea", 4), second = Snoozable("call", JOB_RECORD_NEW);
    // The second job is due just after midnight of the next day, so a line that kept only the time
    // would read back wrong.
    ASSERT_TRUE(korva2::WriteSnoozedJobs(
        {{LocalTime(21, 10, 5, 0), first}, {LocalTime(22, 0, 1, 0), second}}));
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    const std::vector<korva2::SnoozedJob> read = korva2::ReadSnoozedJobs();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].due, LocalTime(21, 10, 5, 0));
    EXPECT_EQ(read[1].due, LocalTime(22, 0, 1, 0));
    EXPECT_STREQ(read[0].record.MessageText, "tea");
    EXPECT_STREQ(read[1].record.MessageText, "call");
    // A restored job is a new one: nothing of it names a place in the job file.
    EXPECT_EQ(read[0].record.RecordNo, JOB_RECORD_NEW);
    // Apart from the number, every byte of the record has to survive the trip.
    JOBRECORD expected = first;
    expected.RecordNo = JOB_RECORD_NEW;
    EXPECT_EQ(std::memcmp(&read[0].record, &expected, sizeof expected), 0);
    // The scan's own line comes and goes without touching them.
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 10, 2, 0)));
    EXPECT_EQ(korva2::ReadSnoozedJobs().size(), 2u);
    // The minute takes 16 characters and the line break one more, hence 17.
    EXPECT_EQ(FileText().substr(0, 17), "2026-12-21 10:02\n");
    // An empty list takes the snoozed lines out and leaves the first line.
    ASSERT_TRUE(korva2::WriteSnoozedJobs({}));
    EXPECT_EQ(FileText(), "2026-12-21 10:02\n");
}

TEST(LastState, SnoozeLinesOfAnotherFormAreSkippedAndOtherLinesKept) {
    ASSERT_TRUE(korva2::WriteSnoozedJobs({{LocalTime(21, 10, 5, 0), Snoozable("tea", 1)}}));
    // Without a scan yet the first line names no minute.
    EXPECT_EQ(korva2::ReadLastScan(), std::nullopt);
    // Without a scan the file starts with an empty line, so skipping one character leaves the
    // snoozed line with its break. The break is cut off next.
    const std::string good = FileText().substr(1);
    const std::string line = good.substr(0, good.size() - 1);
    std::string badDigit = line;
    // The time fills characters 0 to 15, so place 30 lies in the record's part, where g does not
    // count as a digit.
    badDigit[30] = 'g';
    // Five lines follow the minute: a foreign one, one that is two characters short, one with the
    // bad digit, one with a date that does not exist, and a good one ending in a carriage return.
    // Only the last reads as a job.
    WriteText("2026-12-21 09:50\nother state\n" + line.substr(0, line.size() - 2) + "\n" +
              badDigit + "\n" + "2026-02-30 10:05" + line.substr(16) + "\n" + line + "\r\n");
    const std::vector<korva2::SnoozedJob> read = korva2::ReadSnoozedJobs();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_STREQ(read[0].record.MessageText, "tea");
    // Writing removes only lines that read as snoozed jobs, so the good one goes while the foreign
    // and malformed ones stay in their order.
    ASSERT_TRUE(korva2::WriteSnoozedJobs({}));
    EXPECT_EQ(FileText(), "2026-12-21 09:50\nother state\n" + line.substr(0, line.size() - 2) +
                              "\n" + badDigit + "\n" + "2026-02-30 10:05" + line.substr(16) + "\n");
}

} // namespace
