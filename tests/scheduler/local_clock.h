// The local time of a civil date as the timer scan reads it (month 0-11, weekday 0 = Sunday).
#pragma once

#include <chrono>
#include <ctime>

namespace schedtest {

inline std::tm Clock(int year, unsigned month, unsigned day, int hour, int minute,
                     int second = 42) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                              std::chrono::day{day}};
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = static_cast<int>(month) - 1;
    tm.tm_mday = static_cast<int>(day);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_wday = static_cast<int>(weekday{sys_days{date}}.c_encoding());
    tm.tm_isdst = -1;
    return tm;
}

} // namespace schedtest
