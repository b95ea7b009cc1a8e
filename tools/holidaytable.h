// korjob holidays: a year's national holidays as a table, with where each day came from.
#pragma once

#include "holidays.h"

#include <string>
#include <vector>

namespace korjob {

// A heading and one row per day: date, weekday, source ("computed" or the list's name), name.
std::string FormatHolidayTable(int year, const std::vector<korva2::Holiday>& days,
                               const char* fileName);

// [YEAR] (this year by default) by holidays.csv in the current folder and the law. Returns
// korjob's exit status.
int Holidays(const std::vector<std::string>& args);

} // namespace korjob
