// The start-time page's lines: one start condition written out, and read back into its slot.
#include "editor_private.h"

#include "korva2.h"
#include "startdate.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace editor {
namespace {

// The result points either at the shared name table or into the caller's buffer, so that buffer
// must stay alive until the line has been written.
const char* WeekdayText(int16_t weekday, char* number, size_t size) {
    if (weekday >= 0 && weekday < 7)
        return kWeekdayNames[weekday];
    // A stored value outside the week still travels through the line unchanged.
    std::snprintf(number, size, "%d", weekday);
    return number;
}

// Reverses WeekdayText: names are tried first, then a number, so a stored 9 is written as "9" and
// read back as 9.
int16_t WeekdayOf(const char* text) {
    for (int16_t i = 0; i < 7; ++i)
        if (std::strcmp(text, kWeekdayNames[i]) == 0)
            return i;
    return korva2::ParseDecimal(text);
}

} // namespace

// Columns are label, month/day, weekday and time, split by tabs; "--" fills what the kind does not
// use. Monthly on day 5 at 9:30 gives the label, then "--/05", "--" and "09:30". ParseStartLine
// relies on these separators and their order. A kind outside yearly to hourly gives an empty
// string.
std::string FormatStartLine(const StartSlot& s) {
    if (s.kind < START_YEARLY || s.kind > START_HOURLY)
        return {};
    const char* label = kStartKindLabels[s.kind];
    // Room for the longest int16_t, "-32768", and its NUL.
    char number[8];
    char line[96];
    switch (s.kind) {
    case START_YEARLY:
        std::snprintf(line, sizeof line, "%s\t%02d/%02d\t%s\t%02d:%02d", label, s.month, s.day,
                      "--", s.hour, s.minute);
        break;
    case START_MONTHLY:
        std::snprintf(line, sizeof line, "%s\t%2s/%02d\t%s\t%02d:%02d", label, "--", s.day, "--",
                      s.hour, s.minute);
        break;
    case START_WEEKLY:
        std::snprintf(line, sizeof line, "%s\t%2s/%2s\t%s\t%02d:%02d", label, "--", "--",
                      WeekdayText(s.weekday, number, sizeof number), s.hour, s.minute);
        break;
    case START_DAILY:
        std::snprintf(line, sizeof line, "%s\t%2s/%2s\t%s\t%02d:%02d", label, "--", "--", "--",
                      s.hour, s.minute);
        break;
    // Only hourly is left here, as the range check above turned other kinds away.
    default:
        std::snprintf(line, sizeof line, "%s\t%2s/%2s\t%s\t%s:%02d", label, "--", "--", "--", "--",
                      s.minute);
        break;
    }
    return line;
}

// The label alone decides the kind; with an unknown label the slot goes back as constructed, its
// other columns unread.
StartSlot ParseStartLine(const char* line) {
    StartSlot slot;
    const size_t length = std::strlen(line);
    const char* tab = std::strchr(line, '\t');
    const std::string label(line, tab ? size_t(tab - line) : length);
    for (int16_t kind = START_YEARLY; kind <= START_HOURLY; ++kind)
        if (label == kStartKindLabels[kind])
            slot.kind = kind;
    if (slot.kind == START_NONE)
        return slot;

    // The splitting moves a cursor through a writable copy, leaving the caller's line alone. Each
    // piece has room for the whole line, so a missing separator cannot make one too long for its
    // buffer.
    std::vector<char> copy(line, line + length + 1);
    std::vector<char> month(length + 1), day(length + 1), weekday(length + 1), hour(length + 1);
    std::vector<char> skip(length + 1);
    char* cursor = copy.data();
    STRINGSPLIT(&cursor, skip.data(), "\t");
    STRINGSPLIT(&cursor, month.data(), "/");
    STRINGSPLIT(&cursor, day.data(), "\t");
    STRINGSPLIT(&cursor, weekday.data(), "\t");
    STRINGSPLIT(&cursor, hour.data(), ":");
    const char* minute = cursor;

    // From here only the columns the kind uses are converted, so a "--" placeholder from
    // FormatStartLine is never parsed as a number.
    slot.minute = korva2::ParseDecimal(minute);
    if (slot.kind == START_HOURLY)
        return slot;
    slot.hour = korva2::ParseDecimal(hour.data());
    if (slot.kind == START_WEEKLY)
        slot.weekday = WeekdayOf(weekday.data());
    if (slot.kind == START_YEARLY || slot.kind == START_MONTHLY)
        slot.day = korva2::ParseDecimal(day.data());
    if (slot.kind == START_YEARLY)
        slot.month = korva2::ParseDecimal(month.data());
    return slot;
}

// Only fields the kind uses are checked: an hourly slot passes whatever its hour or day holds.
bool StartSlotPossible(const StartSlot& s) {
    const auto within = [](int16_t v, int lo, int hi) { return v >= lo && v <= hi; };
    if (!within(s.minute, 0, 59))
        return false;
    if (s.kind != START_HOURLY && !within(s.hour, 0, 23))
        return false;
    if ((s.kind == START_YEARLY || s.kind == START_MONTHLY) && !within(s.day, 1, 31))
        return false;
    // A yearly date no year has, such as 2/30, would never start the job.
    if (s.kind == START_YEARLY && !korva2::StartDatePossible(s.month, s.day))
        return false;
    // An odd weekday survives formatting and parsing, but is refused here.
    if (s.kind == START_WEEKLY && !within(s.weekday, 0, 6))
        return false;
    return true;
}

} // namespace editor
