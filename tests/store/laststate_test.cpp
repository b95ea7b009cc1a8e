// KORLAST.DAT: the minute written and read back, malformed first lines, later lines kept.
#include "laststate.h"
#include "store_testing.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 9, 50, 41)));
    EXPECT_EQ(FileText(), "2026-12-21 09:50\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    EXPECT_FALSE(std::filesystem::exists(std::string(korva2::kLastStateFile) + ".tmp"));
}

TEST(LastState, AFirstLineThatIsNoMinuteReadsAsNone) {
    for (const char* text :
         {"", "\n", "2026-12-21 09:50:00\n", "2026-12-21 9:50\n", "2026/12/21 09:50\n",
          "2026-02-30 09:50\n", "2026-12-21 24:00\n", "2026-13-01 09:50\n", "2026-12-21 09:60\n",
          "x026-12-21 09:50\n", "next\n2026-12-21 09:50\n"}) {
        WriteText(text);
        EXPECT_EQ(korva2::ReadLastScan(), std::nullopt) << text;
    }
    WriteText("2026-12-21 09:50"); // without its line break
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    WriteText("2026-12-21 09:50\r\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
}

TEST(LastState, LaterLinesAreLeftToTheirReadersAndKept) {
    WriteText("2026-12-21 09:50\nsnoozed 3 10:05\nsnoozed 7 10:15\n");
    EXPECT_EQ(korva2::ReadLastScan(), LocalTime(21, 9, 50, 0));
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 10, 2, 0)));
    EXPECT_EQ(FileText(), "2026-12-21 10:02\nsnoozed 3 10:05\nsnoozed 7 10:15\n");
    WriteText("broken");
    ASSERT_TRUE(korva2::WriteLastScan(LocalTime(21, 10, 3, 0)));
    EXPECT_EQ(FileText(), "2026-12-21 10:03\n");
}

TEST(LastState, APipeInItsPlaceIsNoState) {
    ASSERT_EQ(mkfifo(korva2::kLastStateFile, 0600), 0);
    EXPECT_EQ(korva2::ReadLastScan(), std::nullopt);
}

} // namespace
