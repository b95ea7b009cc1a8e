// Start conditions as iCalendar recurrence rules and back, and the next time one comes.
#pragma once

#include "startcondition.h"

#include <libical/ical.h>

#include <ctime>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korjob {

// The first local time at or after from (taken up to its next whole minute) that the
// condition matches; nothing for a condition the clock never reaches.
std::optional<std::time_t> NextStart(const korva2::StartCondition& condition, std::time_t from);

// The RRULE value of a condition of a known kind: "FREQ=WEEKLY;BYDAY=MO".
std::string RuleText(const korva2::StartCondition& condition);

// Conditions, or the reason the five kinds cannot hold what was asked.
using Conditions = std::variant<std::vector<korva2::StartCondition>, std::string>;

// The conditions of one recurrence rule whose occurrences begin at start (local time).
Conditions ConditionsOfRule(const icalrecurrencetype& rule, const std::tm& start);

// The conditions moved by minutes (negative: earlier, as an alarm before the start; or the
// difference between two zones); a move onto a day that is not fixed (the day before the 1st
// of a month, the end of February) gives the reason.
Conditions MoveBy(const std::vector<korva2::StartCondition>& conditions, int minutes);

} // namespace korjob
