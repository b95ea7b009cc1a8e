// Next start of a condition: the days from today on, each with its first matching minute.
#include "scheduler/NextStart.h"

#include <chrono>
#include <tuple>

namespace scheduler {

using korva2::StartCondition;
namespace chrono = std::chrono;

namespace {

// A yearly 29 February waits at most eight years (no leap day from 2097 to 2103).
constexpr int kDaysAhead = 8 * 366 + 1;

// Converts to the ranges of std::tm: years count from 1900, months from 0, and c_encoding gives
// Sunday as 0 like tm_wday.
std::tm MinuteOn(chrono::sys_days day, int hour, int minute) {
    const chrono::year_month_day date(day);
    std::tm t{};
    t.tm_year = int(date.year()) - 1900;
    t.tm_mon = int(unsigned(date.month())) - 1;
    t.tm_mday = int(unsigned(date.day()));
    t.tm_wday = int(chrono::weekday(day).c_encoding());
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// A field the kind does not use lets every day pass. The stored values are compared as unsigned,
// so a negative one equals no calendar field and the condition never matches.
bool DayMatches(const StartCondition& c, chrono::sys_days day) {
    const korva2::StartFields used = korva2::StartFieldsOf(c.kind);
    const chrono::year_month_day date(day);
    return (!used.month || unsigned(date.month()) == unsigned(c.month)) &&
           (!used.day || unsigned(date.day()) == unsigned(c.day)) &&
           (!used.weekday || chrono::weekday(day).c_encoding() == unsigned(c.weekday));
}

} // namespace

std::optional<std::tm> NextStart(const StartCondition& c, const std::tm& now) {
    const korva2::StartFields used = korva2::StartFieldsOf(c.kind);
    // Dates no year has are found out by the days running out.
    if (!korva2::StartKindKnown(c.kind) || c.minute < 0 || c.minute > 59 ||
        (used.hour && (c.hour < 0 || c.hour > 23)))
        return std::nullopt;
    // Counting in whole days lets the loop cross month and year ends without date arithmetic of
    // its own; now must hold a real calendar date.
    const chrono::sys_days today{chrono::year(now.tm_year + 1900) /
                                 chrono::month(unsigned(now.tm_mon + 1)) /
                                 chrono::day(unsigned(now.tm_mday))};
    // Day 0 is today. From 29 February 2096, once its minute has passed, the next one is 2921 days
    // ahead, within the 2929 tried.
    for (int ahead = 0; ahead <= kDaysAhead; ++ahead) {
        const chrono::sys_days day = today + chrono::days(ahead);
        if (!DayMatches(c, day))
            continue;
        // Without an hour field the condition holds hourly: for minute 30 at 10:45, hour 10 is
        // skipped and 11:30 returned; at 23:45 it is 00:30 tomorrow.
        const int firstHour = used.hour ? c.hour : 0;
        const int lastHour = used.hour ? c.hour : 23;
        for (int hour = firstHour; hour <= lastHour; ++hour) {
            // Today only the minutes after now's count.
            if (ahead == 0 &&
                (hour < now.tm_hour || (hour == now.tm_hour && c.minute <= now.tm_min)))
                continue;
            // Days and hours are tried in ascending order, so the first hit is the earliest.
            return MinuteOn(day, hour, c.minute);
        }
    }
    return std::nullopt;
}

std::optional<std::tm> NextStart(const JOBRECORD& record, const std::tm& now) {
    std::optional<std::tm> first;
    // std::tm has no ordering; the tied fields compare from year down to minute. They are
    // references, so both times must outlive the comparison.
    const auto key = [](const std::tm& t) {
        return std::tie(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min);
    };
    for (int slot = 0; slot < JOB_MAX_STARTS; ++slot) {
        // A slot of unknown kind yields nothing and is passed over; with no usable slot, first
        // stays empty.
        const std::optional<std::tm> next =
            NextStart(korva2::ReadStartCondition(record, slot), now);
        if (next && (!first || key(*next) < key(*first)))
            first = next;
    }
    return first;
}

} // namespace scheduler
