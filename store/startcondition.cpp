// Start conditions: one written out as a start-list line and read back, and the ranges the
// clock can reach.
#include "startcondition.h"

#include "korva2.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace korva2 {
namespace {

// The width is a minimum: 5 gives "05" and 123 gives "123". Callers pass 16-bit fields, so the
// longest text is "-32768", seven bytes with its NUL, which fits the buffer.
std::string TwoDigits(bool used, int value) {
    if (!used)
        return "--";
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Tried in order: "--" for a kind without a weekday, the name for 0-6, then the style's text or
// the number. A weekly condition with weekday 9 is written as "9" by default, and WeekdayOf reads
// that back as 9.
std::string WeekdayText(const StartCondition& c, const StartLineStyle& style) {
    if (!StartFieldsOf(c.kind).weekday)
        return "--";
    if (c.weekday >= 0 && c.weekday < 7)
        return kWeekdayNames[c.weekday];
    return style.outsideWeek ? style.outsideWeek : std::to_string(c.weekday);
}

// Names are matched whole. Any other text goes to ParseDecimal, which gives 0 when it does not
// begin with a digit.
int16_t WeekdayOf(const char* text) {
    for (int16_t i = 0; i < 7; ++i)
        if (std::strcmp(text, kWeekdayNames[i]) == 0)
            return i;
    return ParseDecimal(text);
}

// The month is tested before it indexes the table, so month 0 or 13 never reads outside it. 2/29
// passes; 2/30 and 4/31 do not.
bool DatePossible(int month, int day) {
    // February has its 29th in leap years, and a yearly job waits for one.
    static const int longest[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 && day >= 1 && day <= longest[month - 1];
}

} // namespace

std::string FormatStartLine(const StartCondition& c, const StartLineStyle& style) {
    // Also guards the label table below, which is indexed by kind only when the kind is known.
    const bool known = StartKindKnown(c.kind);
    if (!known && !style.unknownKind)
        return {};
    // An unknown kind gets the all-false entry, so its month, day, weekday and hour columns are
    // written as "--".
    const StartFields used = StartFieldsOf(c.kind);
    const char tab = style.separator;
    // The minute is always written: every kind has one, and a stored unknown kind keeps its.
    return std::string(known ? kStartKindLabels[c.kind] : style.unknownKind) + tab +
           TwoDigits(used.month, c.month) + "/" + TwoDigits(used.day, c.day) + tab +
           WeekdayText(c, style) + tab + TwoDigits(used.hour, c.hour) + ":" +
           TwoDigits(true, c.minute);
}

StartCondition ParseStartLine(const char* line) {
    StartCondition c;
    const size_t length = std::strlen(line);
    const char* tab = std::strchr(line, '\t');
    const std::string label(line, tab ? size_t(tab - line) : length);
    for (int16_t kind = START_YEARLY; kind <= START_HOURLY; ++kind)
        if (label == kStartKindLabels[kind])
            c.kind = kind;
    // Without a known label the other columns have no meaning, so the slot stays empty with every
    // field 0.
    if (c.kind == START_NONE)
        return c;

    std::vector<char> copy(line, line + length + 1);
    // STRINGSPLIT is given no buffer size. A token can be as long as the whole line when its
    // delimiter is missing, so each buffer has room for the line and its NUL.
    std::vector<char> month(length + 1), day(length + 1), weekday(length + 1), hour(length + 1);
    std::vector<char> skip(length + 1);
    char* cursor = copy.data();
    // Each call moves cursor past the delimiter it found, so the calls must follow the column
    // order. After a monthly label, "--/15", "--" and "09:05" give day "15" and hour "09" and
    // leave "05" as the minute. A missing delimiter puts the rest of the line into that token and
    // leaves the later ones empty, which parse as 0.
    STRINGSPLIT(&cursor, skip.data(), "\t");
    STRINGSPLIT(&cursor, month.data(), "/");
    STRINGSPLIT(&cursor, day.data(), "\t");
    STRINGSPLIT(&cursor, weekday.data(), "\t");
    STRINGSPLIT(&cursor, hour.data(), ":");
    const char* minute = cursor;

    const StartFields used = StartFieldsOf(c.kind);
    if (used.month)
        c.month = ParseDecimal(month.data());
    if (used.day)
        c.day = ParseDecimal(day.data());
    if (used.weekday)
        c.weekday = WeekdayOf(weekday.data());
    if (used.hour)
        c.hour = ParseDecimal(hour.data());
    if (used.minute)
        c.minute = ParseDecimal(minute);
    return c;
}

bool StartConditionPossible(const StartCondition& c) {
    if (!StartKindKnown(c.kind))
        return false;
    // Yearly conditions go through both day tests. A monthly day is checked against 1-31 alone, so
    // 31 passes although some months lack it.
    const StartFields used = StartFieldsOf(c.kind);
    const auto within = [](int16_t v, int lo, int hi) { return v >= lo && v <= hi; };
    // A yearly date no year has, such as 2/30, would never start the job.
    return (!used.month || DatePossible(c.month, c.day)) && (!used.day || within(c.day, 1, 31)) &&
           (!used.weekday || within(c.weekday, 0, 6)) && (!used.hour || within(c.hour, 0, 23)) &&
           (!used.minute || within(c.minute, 0, 59));
}

} // namespace korva2
