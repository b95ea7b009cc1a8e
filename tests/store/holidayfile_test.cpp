// The data folder's holiday list over the computed days: both code pages, the years it covers,
// broken lines, and the cached test seeing a changed list.
#include "holidays.h"

#include "win16/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A list in the published form: heading, then a few days of 2026 that differ from the law's.
const char kList2026[] = "国民の祝日・休日月日,国民の祝日・休日名称\r\n"
                         "2026/1/1,元日\r\n"
                         "2026/5/7,臨時の休日\r\n"
                         "2026/5/5,こどもの日\r\n"
                         "\r\n";

void WriteList(const std::string& bytes) {
    std::ofstream(korva2::kHolidayFileName, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Days(const std::vector<korva2::Holiday>& days) {
    std::vector<std::string> out;
    for (const korva2::Holiday& h : days)
        out.push_back(std::to_string(h.month) + "/" + std::to_string(h.day) + " " +
                      win16::Cp932ToUtf8(h.name) +
                      (h.source == korva2::HolidaySource::File ? " file" : " computed"));
    return out;
}

} // namespace

TEST(HolidayFile, TheListReplacesEveryYearItCoversInEitherCodePage) {
    const std::vector<std::string> listed = {"1/1 元日 file", "5/5 こどもの日 file",
                                             "5/7 臨時の休日 file"};
    const struct {
        const char* what;
        std::string bytes;
    } lists[] = {
        {"CP932", win16::Utf8ToCp932(kList2026)},
        {"UTF-8", kList2026},
        {"UTF-8 with a byte-order mark", std::string("\xEF\xBB\xBF") + kList2026},
    };
    for (const auto& list : lists) {
        const korva2::HolidayFile file = korva2::ParseHolidayFile(list.bytes);
        EXPECT_TRUE(file.badLines.empty()) << list.what;
        EXPECT_EQ(Days(korva2::HolidaysOfYear(2026, file)), listed) << list.what;
        // Years the list does not name keep the law's days.
        EXPECT_EQ(Days(korva2::HolidaysOfYear(2027, file)), Days(korva2::ComputedHolidays(2027)))
            << list.what;

        WriteList(list.bytes);
        EXPECT_EQ(
            Days(korva2::HolidaysOfYear(2026, korva2::ReadHolidayFile(korva2::kHolidayFileName))),
            listed)
            << list.what;
    }
}

TEST(HolidayFile, LinesThatAreNoDayAreNamedAndTheRestKept) {
    const korva2::HolidayFile file = korva2::ParseHolidayFile("2100/1/1,元日\n"
                                                              "2100/2/30,無い日\n"
                                                              "2100/13/1,無い月\n"
                                                              "2100/3/1\n"
                                                              "2100/3/2,\n"
                                                              "三月三日,ひな祭り\n"
                                                              "2100/1/1,重複\n"
                                                              "2100/4/1, \"前後の空白\" ,備考\n"
                                                              "2100/5/5,こどもの日");
    EXPECT_EQ(file.badLines, (std::vector<int>{2, 3, 4, 5, 6}));
    // A year beyond the computed ones is known from the list alone; a date listed twice keeps
    // its first name.
    EXPECT_EQ(
        Days(korva2::HolidaysOfYear(2100, file)),
        (std::vector<std::string>{"1/1 元日 file", "4/1 前後の空白 file", "5/5 こどもの日 file"}));
    EXPECT_EQ(korva2::ParseHolidayFile("2100/2/30,無い日\n").badLines, std::vector<int>{1});
    EXPECT_TRUE(korva2::ParseHolidayFile("").years.empty());
    EXPECT_TRUE(korva2::ReadHolidayFile("no-such-list.csv").years.empty());
}

TEST(HolidayFile, TheDayTestFollowsTheListAsItChanges) {
    // No list: the law's days.
    EXPECT_TRUE(korva2::IsNationalHoliday(2026, 5, 6));
    EXPECT_FALSE(korva2::IsNationalHoliday(2026, 5, 7));
    WriteList(kList2026);
    EXPECT_FALSE(korva2::IsNationalHoliday(2026, 5, 6));
    EXPECT_TRUE(korva2::IsNationalHoliday(2026, 5, 7));
    EXPECT_TRUE(korva2::IsNationalHoliday(2027, 3, 22));
    WriteList("2026/5/6,振替休日\n");
    EXPECT_TRUE(korva2::IsNationalHoliday(2026, 5, 6));
    EXPECT_FALSE(korva2::IsNationalHoliday(2026, 5, 7));
    std::remove(korva2::kHolidayFileName);
    EXPECT_TRUE(korva2::IsNationalHoliday(2026, 5, 5));
    EXPECT_FALSE(korva2::IsNationalHoliday(2026, 5, 7));
}
