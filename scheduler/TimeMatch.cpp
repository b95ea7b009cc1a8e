// Start-condition test of the timer scan, on a clock the caller reads.
#include "scheduler/TimeMatch.h"

#include "store/holidays.h"
#include "store/korva2.h"
#include "store/jobextension.h"

namespace scheduler {

using korva2::StartCondition;

bool ConditionMatches(const StartCondition& c, const std::tm& now) {
    if (!korva2::StartKindKnown(c.kind))
        return false;
    // Each field the kind uses must equal the clock's; stored months count from 1, the
    // clock's from 0.
    const korva2::StartFields used = korva2::StartFieldsOf(c.kind);
    return (!used.month || c.month - now.tm_mon == 1) && (!used.day || c.day == now.tm_mday) &&
           (!used.weekday || c.weekday == now.tm_wday) && (!used.hour || c.hour == now.tm_hour) &&
           (!used.minute || c.minute == now.tm_min);
}

bool IsTimeMatched(std::span<const StartCondition> conditions, const std::tm& now) {
    for (const StartCondition& c : conditions) {
        if (ConditionMatches(c, now))
            return true;
    }
    return false;
}

bool HolidayRuleAllows(int rule, const std::tm& now) {
    if (rule != korva2::HOLIDAY_SKIP && rule != korva2::HOLIDAY_WORKDAYS &&
        rule != korva2::HOLIDAY_ONLY)
        return true;
    // The calendar file named in the settings; asked only when a rule needs it.
    char file[korva2::kHolidaysFileBytes] = {};
    korva2::GetHolidaysFile(file, sizeof file);
    const bool holiday =
        korva2::IsNationalHoliday(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, file);
    if (rule == korva2::HOLIDAY_ONLY)
        return holiday;
    const bool weekend = now.tm_wday == 0 || now.tm_wday == 6;
    return !holiday && !(rule == korva2::HOLIDAY_WORKDAYS && weekend);
}

bool SlotsMatch(const JOBRECORD& record, const std::tm& now) {
    // Every kind that can match uses the minute: the other fields are read only when it holds.
    for (int i = 0; i < JOB_MAX_STARTS; ++i)
        if (record.StartMinute[i] == now.tm_min &&
            ConditionMatches(korva2::ReadStartCondition(record, i), now))
            return true;
    return false;
}

bool IsTimeMatched(const JOBRECORD& record, const std::tm& now) {
    // The holiday list is looked at only for a job that matched and has a rule.
    return SlotsMatch(record, now) &&
           HolidayRuleAllows(korva2::JobExtension::Read(record).holidayRule, now);
}

bool HasStartTimes(const JOBRECORD& record) {
    for (const int16_t kind : record.StartKind)
        if (korva2::StartKindKnown(kind))
            return true;
    return false;
}

} // namespace scheduler
