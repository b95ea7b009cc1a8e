// Japan's national holidays: computed by the law's rules, or taken from the data folder's list.
#pragma once

#include "jobrecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korva2 {

// The optional list in the Cabinet Office's format, in the data folder.
inline constexpr char kHolidayFileName[] = "holidays.csv";
// The years the computed days cover.
inline constexpr int kHolidayFirstYear = 1973;
inline constexpr int kHolidayLastYear = 2099;

enum class HolidaySource : uint8_t { Computed, File };

struct Holiday {
    int month = 0; // 1-12
    int day = 0;
    std::string name; // CP932
    HolidaySource source = HolidaySource::Computed;
};

// The holidays the law gives year (振替休日 and 国民の休日 included), in date order; none
// outside the computed years.
WINAPI_EXPORT std::vector<Holiday> ComputedHolidays(int year);

// A list of holidays read from "YYYY/M/D,名称" lines.
struct HolidayFile {
    std::map<int, std::vector<Holiday>> years; // each year's days in date order
    std::vector<int> badLines;                 // numbers (from 1) of the lines that are no day
};

// The list's text, CP932 or UTF-8; names become CP932. A first line that is no date is its
// heading.
WINAPI_EXPORT HolidayFile ParseHolidayFile(std::string_view text);
// The list at path; a missing or unreadable file lists nothing.
WINAPI_EXPORT HolidayFile ReadHolidayFile(const std::string& path);

// The year's holidays: the list's when it has any day of year, else the computed ones.
WINAPI_EXPORT std::vector<Holiday> HolidaysOfYear(int year, const HolidayFile& file);

// Whether the date is a national holiday by the list at path and the law. A year's days are
// kept until the list changes, so the timer scan can ask every minute.
WINAPI_EXPORT bool IsNationalHoliday(int year, int month, int day,
                                     const char* path = kHolidayFileName);

} // namespace korva2
