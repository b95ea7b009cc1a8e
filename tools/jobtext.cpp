// Records as UTF-8 text for korjob, and start options parsed into start conditions.
#include "jobtext.h"

#include "jobextension.h"
#include "korva2.h"
#include "recordtext.h"

#include "win16/codepage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace korjob {

namespace {

// Turns job records, whose texts are in code page 932, into UTF-8 lines, and option words into
// start conditions and rule numbers. The list line and the field dump both render a start
// condition through FormatStart and pass free text through Utf8 and then OneLine. In the other
// direction ParseStart fills the fields its option calls for and leaves ranges and impossible
// dates to one check at its end. Rule names use one table per rule for both directions, and
// nothing is kept between calls.
std::string Utf8(std::string_view text) {
    return win16::Cp932ToUtf8(text);
}

// A char array matches this overload better than the string_view one, so record fields reach
// FieldText as arrays instead of being measured up to a terminating zero.
template <size_t N> std::string Utf8(const char (&field)[N]) {
    return Utf8(korva2::FieldText(field));
}

// A text on one line: control characters would break the list's lines and columns.
std::string OneLine(std::string text) {
    // The cast matters: where char is signed, UTF-8 bytes from 0x80 up are negative, would compare
    // below 0x20 and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// A plain decimal number; whether it fits its field is the start condition's rule.
std::optional<int> Number(const std::string& text) {
    // The upper bound is the largest int16_t, so the casts in ParseStart lose nothing.
    return ParseNumber(text, 0, 32767);
}

// Splits at the first colon: "12:30" gives 12 and 30. Ranges are not looked at, so "25:70" comes
// back as a pair and is left to the check at the end of ParseStart.
std::optional<std::pair<int, int>> ParseTime(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto hour = Number(text.substr(0, colon));
    const auto minute = Number(text.substr(colon + 1));
    if (!hour || !minute)
        return std::nullopt;
    return std::pair{*hour, *minute};
}

// The position in the table is the weekday number, Sunday being 0. Case is ignored; what is no
// name is tried as a number, again without a range check.
std::optional<int> ParseWeekday(const std::string& text) {
    static const char* const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int i = 0; i < 7; ++i)
        if (strcasecmp(text.c_str(), names[i]) == 0)
            return i;
    return Number(text);
}

// The options' words for the job's own rules, by the rule's value.
constexpr const char* kLateRuleNames[] = {"default", "always", "never"};
// A name's position is the value stored in the record, so the words must keep the order of the
// constants; the assertion stops the build if the first or last one moves.
static_assert(korva2::LATE_PROFILE == 0 && korva2::LATE_NEVER == 2);
constexpr const char* kHolidayRuleNames[] = {"none", "skip", "workdays", "only"};
static_assert(korva2::HOLIDAY_ANY == 0 && korva2::HOLIDAY_ONLY == 3);

// The rule can come straight from a record, so a value beyond the table gives "unknown" instead of
// an index past its end.
template <size_t N> const char* RuleName(const char* const (&names)[N], int rule) {
    return rule >= 0 && size_t(rule) < N ? names[rule] : "unknown";
}

// The index found is the rule's value. The comparison is exact, so "Never" is not taken for
// "never", unlike the weekday names.
template <size_t N>
std::optional<int> ParseRule(const char* const (&names)[N], const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return int(i);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FirstUnstorable(const std::string& utf8) {
    return win16::FirstUnmappable(utf8);
}

// Both bounds are included: with 0 and 999, "999" passes and "1000" gives nothing.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
    const std::optional<int> value = korva2::ParseDigits(text, 6);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// The line is put together in code page 932 and converted once, as a whole. The slot is not
// checked here; the callers keep it below JOB_MAX_STARTS.
std::string FormatStart(const JOBRECORD& r, int slot) {
    static constexpr korva2::StartLineStyle kListing{' ', "[?]", "?"};
    const std::string line = korva2::FormatStartLine(korva2::ReadStartCondition(r, slot), kListing);
    return Utf8(line);
}

// Empty flags and starts become "-" so that every line has the same five columns. The text goes
// through OneLine because a tab or line break in it would add a column or a line.
std::string FormatListLine(const JOBRECORD& r) {
    std::string flags;
    const auto flag = [&flags](bool on, const char* name) {
        if (on)
            flags += (flags.empty() ? "" : ",") + std::string(name);
    };
    flag(r.SaveFlag, "save");
    // Only the value 1 counts as automatic; the other flags count when they are not zero.
    flag(r.AutoStart == 1, "auto");
    flag(r.TimerFlag, "timer");
    flag(r.TimeSignal, "signal");
    std::string starts;
    // Stops at the first empty slot, so the conditions must fill the slots from 0 without gaps;
    // one behind a gap shows only in FormatFields.
    for (int i = 0; i < JOB_MAX_STARTS && r.StartKind[i] != START_NONE; ++i)
        starts += (starts.empty() ? "" : ", ") + FormatStart(r, i);
    const std::string text = Utf8(korva2::RecordText(r));
    const char* type = r.JobType == JOB_MESSAGE   ? "message"
                       : r.JobType == JOB_PROGRAM ? "program"
                                                  : "unknown";
    return std::to_string(r.RecordNo) + "\t" + type + "\t" + (flags.empty() ? "-" : flags) + "\t" +
           (starts.empty() ? "-" : starts) + "\t" + OneLine(text);
}

std::string FormatFields(const JOBRECORD& r) {
    std::string out;
    const auto line = [&out](const char* name, const std::string& value) {
        out += std::string(name) + ": " + value + "\n";
    };
    const auto number = [&line](const char* name, long value) {
        line(name, std::to_string(value));
    };
    // Eight digits with leading zeros, so 0xFF prints as 0x000000FF.
    const auto color = [&line](const char* name, uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", value);
        line(name, text);
    };
    number("RecordNo", r.RecordNo);
    number("JobType", r.JobType);
    number("SaveFlag", r.SaveFlag);
    number("AutoStart", r.AutoStart);
    number("RepeatCount", r.RepeatCount);
    line("Note", OneLine(Utf8(r.Note)));
    number("TimeSignal", r.TimeSignal);
    line("MessageText", OneLine(Utf8(r.MessageText)));
    number("Speed", r.Speed);
    number("Fineness", r.Fineness);
    number("Position", r.Position);
    number("ScrollType", r.ScrollType);
    number("FontHeight", r.FontHeight);
    number("FontWeight", r.FontWeight);
    number("FontItalic", r.FontItalic);
    line("FontFace", OneLine(Utf8(r.FontFace)));
    color("TextColor", r.TextColor);
    color("BackColor", r.BackColor);
    number("WindowWidth", r.WindowWidth);
    number("WindowHeight", r.WindowHeight);
    number("TimerFlag", r.TimerFlag);
    // Every slot gets a line, empty ones too, with its raw numbers; the readable notation follows
    // only when the slot has a kind.
    for (int i = 0; i < JOB_MAX_STARTS; ++i) {
        char values[96];
        std::snprintf(values, sizeof values, "kind %d month %d day %d hour %d minute %d weekday %d",
                      r.StartKind[i], r.StartMonth[i], r.StartDay[i], r.StartHour[i],
                      r.StartMinute[i], r.StartWeekday[i]);
        std::string value = values;
        if (r.StartKind[i] != START_NONE)
            value += "  " + FormatStart(r, i);
        line(("Start" + std::to_string(i)).c_str(), value);
    }
    line("ProgramName", OneLine(Utf8(r.ProgramName)));
    // The settings below are printed whether or not the record has an extension; the Extension
    // line tells the two cases apart.
    const korva2::JobExtension e = korva2::JobExtension::Read(r);
    line("Extension", korva2::JobExtension::Has(r) ? "1" : "none");
    line("HolidayRule",
         std::to_string(e.holidayRule) + " (" + HolidayRuleName(e.holidayRule) + ")");
    number("Once", e.once);
    line("LateRule", std::to_string(e.lateRule) + " (" + LateRuleName(e.lateRule) + ")");
    number("SnoozeMinutes", e.snoozeMinutes);
    std::string identity;
    // Two digits per byte, so 0x0A gives "0a"; the buffer holds these and the terminating zero.
    for (const uint8_t b : e.identity) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        identity += hex;
    }
    line("Identity", e.HasIdentity() ? identity : "-");
    return out;
}

const char* LateRuleName(int rule) {
    return RuleName(kLateRuleNames, rule);
}

std::optional<int> ParseLateRule(const std::string& name) {
    return ParseRule(kLateRuleNames, name);
}

const char* HolidayRuleName(int rule) {
    return RuleName(kHolidayRuleNames, rule);
}

std::optional<int> ParseHolidayRule(const std::string& name) {
    return ParseRule(kHolidayRuleNames, name);
}

// The count serves two callers: Add consumes that many arguments, and ParseStart learns from it
// which argument holds the time.
int StartOptionValues(const std::string& option) {
    if (option == "at" || option == "daily" || option == "hourly")
        return 1;
    if (option == "weekday" || option == "monthly" || option == "yearly")
        return 2;
    return 0;
}

std::optional<korva2::StartCondition> ParseStart(const std::string& option,
                                                 const std::string& value, const std::string& time,
                                                 const std::tm& now) {
    korva2::StartCondition c;
    // The hourly option alone has a bare minute instead of HH:MM, so it is handled before
    // ParseTime.
    if (option == "hourly") {
        const auto minute = Number(value);
        if (!minute)
            return std::nullopt;
        c.kind = START_HOURLY;
        c.minute = int16_t(*minute);
    } else {
        // With one value ("at", "daily") the time is the value itself; with two it is the second,
        // the first being the day or date.
        const auto hm = ParseTime(StartOptionValues(option) == 1 ? value : time);
        if (!hm)
            return std::nullopt;
        c.hour = int16_t(hm->first);
        c.minute = int16_t(hm->second);
        if (option == "daily") {
            c.kind = START_DAILY;
        } else if (option == "at") {
            // The next time the clock shows HH:MM, as a date of the year.
            std::tm when = now;
            // The current minute counts as past: at 12:30 (minute 750 of the day), "12:30" means
            // tomorrow and "12:31" (751) still today.
            if (hm->first * 60 + hm->second <= now.tm_hour * 60 + now.tm_min)
                when.tm_mday += 1;
            when.tm_hour = 12; // normalise the date away from daylight-saving edges
            // With -1, mktime works out daylight saving for the new date instead of keeping the
            // flag of now.
            when.tm_isdst = -1;
            // Carries a day past the month's end: 31 December plus one is day 32, which becomes 1
            // January. tm_mon counts from 0, hence the + 1 below.
            std::mktime(&when);
            // The condition holds no year, so it matches again on the same date next year.
            c.kind = START_YEARLY;
            c.month = int16_t(when.tm_mon + 1);
            c.day = int16_t(when.tm_mday);
        } else if (option == "weekday") {
            const auto weekday = ParseWeekday(value);
            if (!weekday)
                return std::nullopt;
            c.kind = START_WEEKLY;
            c.weekday = int16_t(*weekday);
        } else if (option == "monthly") {
            const auto day = Number(value);
            if (!day)
                return std::nullopt;
            c.kind = START_MONTHLY;
            c.day = int16_t(*day);
        } else if (option == "yearly") {
            // Month first: "01/15" is month 1, day 15.
            const size_t slash = value.find('/');
            if (slash == std::string::npos)
                return std::nullopt;
            const auto month = Number(value.substr(0, slash));
            const auto day = Number(value.substr(slash + 1));
            if (!month || !day)
                return std::nullopt;
            c.kind = START_YEARLY;
            c.month = int16_t(*month);
            c.day = int16_t(*day);
        } else {
            return std::nullopt;
        }
    }
    // Out of range, or a date that no year has such as 02/30: the job would never start.
    if (!korva2::StartConditionPossible(c))
        return std::nullopt;
    return c;
}

} // namespace korjob
