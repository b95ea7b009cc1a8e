// The five kinds of start condition as RRULEs, the rules of other calendars as conditions.
#include "icalrules.h"

#include <algorithm>

namespace korjob {

namespace {

using korva2::StartCondition;

// Translates start conditions to recurrence rules and back, and finds when a condition next comes
// due. RuleText writes just the date pattern, plus the minute of an hourly start, so the time of
// day has to come from the event's own start. ConditionsOfRule goes the other way and returns
// either conditions or a text saying why the rule does not fit; MoveBy shifts such a list by
// minutes and can refuse in the same manner. Weekdays count as in tm_wday, with Sunday as 0, and
// nothing is kept between calls.
const char* const kDays[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

bool DateMatches(const StartCondition& c, const std::tm& day) {
    switch (c.kind) {
    case START_YEARLY:
        return day.tm_mon + 1 == c.month && day.tm_mday == c.day;
    case START_MONTHLY:
        return day.tm_mday == c.day;
    case START_WEEKLY:
        return day.tm_wday == c.weekday;
    default:
        return true;
    }
}

// libical ends its BY arrays with ICAL_RECURRENCE_ARRAY_MAX. The fallback stands in for a BY part
// the rule leaves out, so the list is never empty and the nested loops of ConditionsOfRule run at
// least once.
std::vector<int> Listed(const short* values, int size, int fallback) {
    std::vector<int> list;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        list.push_back(values[i]);
    if (list.empty())
        list.push_back(fallback);
    return list;
}

bool Any(const short* values) {
    return values[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// C++ division rounds toward zero, which would leave 20 minutes before midnight on the same day:
// -20 / 1440 is 0, while FloorDiv(-20, 1440) is -1. b must be positive.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int MonthLength(int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

} // namespace

std::optional<std::time_t> NextStart(const StartCondition& c, std::time_t from) {
    if (!korva2::StartConditionPossible(c))
        return std::nullopt;
    // Rounds up to a whole minute, so that a start exactly at from still counts: 120 stays 120 and
    // 121 becomes 180.
    from = (from + 59) / 60 * 60;
    std::tm today{};
    localtime_r(&from, &today);
    // A yearly 29 February can be eight years away (2096 to 2104).
    const int days = c.kind == START_YEARLY ? 366 * 8 + 2 : 400;
    for (int offset = 0; offset <= days; ++offset) {
        std::tm day = today;
        day.tm_mday += offset;
        // Noon keeps the date right when the clocks change. mktime then carries a day such as the
        // 32nd into the next month and sets tm_wday, which DateMatches needs for weekly starts.
        day.tm_hour = 12;
        day.tm_isdst = -1;
        std::mktime(&day);
        if (!DateMatches(c, day))
            continue;
        for (int hour = 0; hour < 24; ++hour) {
            if (c.kind != START_HOURLY && hour != c.hour)
                continue;
            std::tm at = day;
            at.tm_hour = hour;
            at.tm_min = c.minute;
            at.tm_sec = 0;
            at.tm_isdst = -1;
            const std::time_t t = std::mktime(&at);
            if (t >= from)
                return t;
        }
    }
    return std::nullopt;
}

std::string RuleText(const StartCondition& c) {
    switch (c.kind) {
    case START_YEARLY:
        return "FREQ=YEARLY;BYMONTH=" + std::to_string(c.month) +
               ";BYMONTHDAY=" + std::to_string(c.day);
    case START_MONTHLY:
        return "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(c.day);
    case START_WEEKLY:
        return std::string("FREQ=WEEKLY;BYDAY=") + kDays[c.weekday];
    case START_DAILY:
        return "FREQ=DAILY";
    default:
        return "FREQ=HOURLY;BYMINUTE=" + std::to_string(c.minute);
    }
}

// Refuses what conditions cannot hold, picks one kind from FREQ and the BY parts, then combines
// the listed values, taking missing ones from start. FREQ=WEEKLY;BYDAY=MO,WE with a start at 9:30
// gives two weekly conditions, weekdays 1 and 3 at 9:30.
Conditions ConditionsOfRule(const icalrecurrencetype& rule, const std::tm& start) {
    if (rule.interval > 1)
        return "INTERVAL=" + std::to_string(rule.interval) + " (only every one of its period)";
    if (Any(rule.by_set_pos))
        return std::string("BYSETPOS");
    if (Any(rule.by_year_day) || Any(rule.by_week_no))
        return std::string(Any(rule.by_year_day) ? "BYYEARDAY" : "BYWEEKNO");
    for (const int second : Listed(rule.by_second, ICAL_BY_SECOND_SIZE, 0))
        if (second != 0)
            return std::string("BYSECOND (starts are whole minutes)");
    const bool months = Any(rule.by_month), monthDays = Any(rule.by_month_day),
               days = Any(rule.by_day), hours = Any(rule.by_hour);
    std::vector<int> weekdays;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
            return std::string("BYDAY with a position (such as 2MO)");
        weekdays.push_back(int(icalrecurrencetype_day_day_of_week(rule.by_day[i])) - 1);
    }
    if (weekdays.empty())
        weekdays.push_back(start.tm_wday);
    // The 1 just lets a rule without BYMONTHDAY pass this check; the day used below is then
    // start.tm_mday.
    for (const int day : Listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, 1))
        if (day < 1)
            return std::string("BYMONTHDAY counted from the month's end");

    int16_t kind = START_NONE;
    switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE:
        kind = days ? START_NONE : START_YEARLY;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        // BYMONTH turns a monthly rule into dates of the year: BYMONTH=3,9;BYMONTHDAY=1 gives
        // yearly conditions for 1 March and 1 September. In the same way DAILY with BYDAY becomes
        // weekly and HOURLY with BYHOUR daily.
        kind = days ? START_NONE : months ? START_YEARLY : START_MONTHLY;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        kind = months || monthDays ? START_NONE : START_WEEKLY;
        break;
    case ICAL_DAILY_RECURRENCE:
        kind = months || monthDays ? START_NONE : days ? START_WEEKLY : START_DAILY;
        break;
    case ICAL_HOURLY_RECURRENCE:
        kind = months || monthDays || days ? START_NONE : hours ? START_DAILY : START_HOURLY;
        break;
    default:
        return std::string("FREQ more often than hourly");
    }
    if (kind == START_NONE)
        return std::string("a combination of BY parts that no start kind holds");

    std::vector<StartCondition> conditions;
    for (const int month : Listed(rule.by_month, ICAL_BY_MONTH_SIZE, start.tm_mon + 1))
        for (const int day : Listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, start.tm_mday))
            for (const int weekday : weekdays)
                for (const int hour : Listed(rule.by_hour, ICAL_BY_HOUR_SIZE, start.tm_hour))
                    for (const int minute :
                         Listed(rule.by_minute, ICAL_BY_MINUTE_SIZE, start.tm_min)) {
                        const korva2::StartFields used = korva2::StartFieldsOf(kind);
                        // Fields the kind does not use become 0, so combinations that differ in
                        // those alone are equal and the search below keeps one of them.
                        const StartCondition c{kind,
                                               int16_t(used.month ? month : 0),
                                               int16_t(used.day ? day : 0),
                                               int16_t(used.hour ? hour : 0),
                                               int16_t(minute),
                                               int16_t(used.weekday ? weekday : 0)};
                        // A date no year has (30 February) never comes, as in the rule.
                        if (korva2::StartConditionPossible(c) &&
                            std::find_if(conditions.begin(), conditions.end(), [&](auto& o) {
                                return o.kind == c.kind && o.month == c.month && o.day == c.day &&
                                       o.hour == c.hour && o.minute == c.minute &&
                                       o.weekday == c.weekday;
                            }) == conditions.end())
                            conditions.push_back(c);
                        if (conditions.size() > JOB_MAX_STARTS)
                            return "more than " + std::to_string(JOB_MAX_STARTS) +
                                   " start conditions";
                    }
    if (conditions.empty())
        return std::string("no date that a year has");
    return conditions;
}

Conditions MoveBy(const std::vector<StartCondition>& conditions, int minutes) {
    std::vector<StartCondition> moved;
    for (StartCondition c : conditions) {
        if (c.kind == START_HOURLY) {
            // The % of a negative number is negative in C++, hence the added 60: minute 5 moved by
            // -10 gives -5 and then 55.
            c.minute = int16_t(((c.minute + minutes) % 60 + 60) % 60);
            moved.push_back(c);
            continue;
        }
        const int total = c.hour * 60 + c.minute + minutes;
        // Monday 00:10 moved by -30 has total -20, carry -1 and time 1420, which is 23:40 on
        // Sunday. A daily start needs no carry, as it comes on every date.
        const int carry = FloorDiv(total, 1440);
        const int time = total - carry * 1440;
        c.hour = int16_t(time / 60);
        c.minute = int16_t(time % 60);
        if (c.kind == START_WEEKLY) {
            c.weekday = int16_t(((c.weekday + carry) % 7 + 7) % 7);
        } else if (c.kind == START_MONTHLY && carry != 0) {
            const int day = c.day + carry;
            // Past the 28th the next day is the 1st in some months and not in others.
            if (day < 1 || day > 28 || c.day > 28)
                return std::string("the start moves over the end of a month");
            c.day = int16_t(day);
        } else if (c.kind == START_YEARLY && carry != 0) {
            int month = c.month, day = c.day + carry;
            while (day < 1 || day > MonthLength(month)) {
                // The end of February moves with leap years: no fixed date of the year.
                if ((month == 2 && day > 28) || (month == 3 && day < 1))
                    return std::string("the start moves over the end of February");
                // Going back adds the length of the month entered, going forward subtracts that of
                // the month left, so the order of the two steps differs. 1 January with carry -1
                // is day 0, then month 12 and day 31; 31 December with carry 1 is day 32, then day
                // 1 of month 1.
                if (day < 1) {
                    month = month == 1 ? 12 : month - 1;
                    day += MonthLength(month);
                } else {
                    day -= MonthLength(month);
                    month = month == 12 ? 1 : month + 1;
                }
            }
            c.month = int16_t(month);
            c.day = int16_t(day);
        }
        moved.push_back(c);
    }
    return moved;
}

} // namespace korjob
