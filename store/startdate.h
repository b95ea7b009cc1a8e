// Start dates of yearly jobs: whether a month and day ever come round on the calendar.
#pragma once

namespace korva2 {

// True when some year has the day: month 1-12, day within that month, 29 February included.
bool StartDatePossible(int month, int day);

} // namespace korva2
