// korjob holidays: reads the holiday list and prints a year's days over the computed ones.
#include "holidaytable.h"

#include "jobtext.h"
#include "korva2.h"

#include "win16/codepage.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace korjob {

namespace {

// The exit status tells a script what happened: 1 when no day is known for the year, 2 when the
// arguments are refused.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage(const std::string& problem) {
    std::fprintf(stderr, "korjob: %s\nsee korjob --help\n", problem.c_str());
    return kUsage;
}

// c_encoding() counts from Sunday as 0, so the order of the names must stay as it is: 2024-01-01
// is a Monday, gives 1 and prints "Mon".
const char* WeekdayName(int year, int month, int day) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month(unsigned(month)) /
                        std::chrono::day(unsigned(day))};
    return names[weekday{date}.c_encoding()];
}

} // namespace

std::string FormatHolidayTable(int year, const std::vector<korva2::Holiday>& days,
                               const char* fileName) {
    // The buffer holds only the columns before the name, and snprintf bounds them. The name has no
    // fixed length, so it is appended to the string instead.
    char row[96];
    std::snprintf(row, sizeof row, "%-10s  %-3s  %-12s  %s\n", "DATE", "DAY", "SOURCE", "NAME");
    std::string out = row;
    for (const korva2::Holiday& h : days) {
        const char* source =
            h.source == korva2::HolidaySource::File ? fileName : "computed";
        std::snprintf(row, sizeof row, "%04d-%02d-%02d  %-3s  %-12s  ", year, h.month, h.day,
                      WeekdayName(year, h.month, h.day), source);
        // The names are code page 932 bytes and become UTF-8 only here, on output.
        out += row + win16::Cp932ToUtf8(h.name) + "\n";
    }
    return out;
}

int Holidays(const std::vector<std::string>& args) {
    if (args.size() > 1)
        return Usage("holidays takes at most a year");
    int year = 0;
    if (args.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900, so 125 means 2025.
        year = local.tm_year + 1900;
    } else if (const auto n = ParseNumber(args[0], 1, 9999)) {
        year = *n;
    } else {
        return Usage("holidays takes a year 1-9999");
    }
    // The calendar file the settings name, "holidays.csv" unless changed.
    char fileName[korva2::kHolidaysFileBytes] = {};
    korva2::GetHolidaysFile(fileName, sizeof fileName);
    const korva2::HolidayFile file = korva2::ReadHolidayFile(fileName);
    // A bad line does not stop the command. The warnings go to stderr, so stdout carries the table
    // alone.
    for (const int line : file.badLines)
        std::fprintf(stderr, "korjob: %s line %d is no \"YYYY/M/D,name\" day; it is left out\n",
                     fileName, line);
    const std::vector<korva2::Holiday> days = korva2::HolidaysOfYear(year, file);
    // ParseNumber lets through years outside the computed range. Only an empty result is refused,
    // after the file has been taken into account, so a year that only the file lists still prints.
    if (days.empty()) {
        std::fprintf(stderr,
                     "korjob: no holidays are known for %d: they are computed for %d to %d, "
                     "and %s does not list the year\n",
                     year, korva2::kHolidayFirstYear, korva2::kHolidayLastYear,
                     fileName);
        return kFailed;
    }
    std::printf("%s", FormatHolidayTable(year, days, fileName).c_str());
    return kOk;
}

} // namespace korjob
