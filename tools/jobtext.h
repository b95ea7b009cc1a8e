// korjob's text side: records and start conditions as UTF-8 lines, options parsed into slots.
#pragma once

#include "startcondition.h"

#include <ctime>
#include <optional>
#include <string>

namespace korjob {

// One start condition in the start list's notation, columns separated by spaces:
// "[月] 01/15 -- 12:30", "[分] --/-- -- --:05".
std::string FormatStart(const JOBRECORD& record, int slot);

// The one-line summary: index, type, flags, start conditions, text (tab-separated).
std::string FormatListLine(const JOBRECORD& record);

// Every field, one "Name: value" line each, Korvan's own per-job settings last.
std::string FormatFields(const JOBRECORD& record);

// The names of the job's own late rules, as --late takes them: "default", "always", "never".
const char* LateRuleName(int rule);
std::optional<int> ParseLateRule(const std::string& name);

// The names of the job's own holiday rules, as --holidays takes them: "none", "skip",
// "workdays", "only".
const char* HolidayRuleName(int rule);
std::optional<int> ParseHolidayRule(const std::string& name);

// Parses the value(s) of one start option (without the leading "--"); nothing when they do
// not fit the option or name a time the clock never reaches. now decides the date of "at".
std::optional<korva2::StartCondition> ParseStart(const std::string& option,
                                                 const std::string& value, const std::string& time,
                                                 const std::tm& now);

// How many values after the option name a start option takes (0 = not a start option).
int StartOptionValues(const std::string& option);

// The first character of a UTF-8 text that code page 932 has no code for, as UTF-8 (a byte
// that is no UTF-8 as "\xNN"); nothing when the whole text fits.
std::optional<std::string> FirstUnstorable(const std::string& utf8);

// A decimal number within [low, high], the whole text.
std::optional<int> ParseNumber(const std::string& text, int low, int high);

} // namespace korjob
