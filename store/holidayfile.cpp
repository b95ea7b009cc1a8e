// The holiday list of the data folder, read over the computed days, and the cached day test.
#include "holidays.h"
#include "korva2.h"

#include "store_private.h"

#include "win16/codepage.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace korva2 {

namespace {

// Whether text is well-formed UTF-8; a CP932 text with any two-byte character hardly ever is.
bool IsUtf8(std::string_view text) {
    // Goes from character to character: each lead byte tells how many bytes follow, and those must
    // all be continuation bytes. Plain ASCII passes, as does an empty text.
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits choose the length: 0xE5 >> 4 is 14, so three bytes. A
        // continuation byte such as 0x81 in this place fits no row and gives 0.
        const size_t length = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Quotes go with the blanks, so a quoted column loses them. A '\r' goes from the end alone, where
// a CRLF line keeps it after the split at '\n'. No second byte of a CP932 character has one of
// these values, so names stay whole.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '"'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '"' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> Number(std::string_view text) {
    return ParseDigits(text, 4);
}

// "YYYY/M/D" as a date that exists.
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text) {
    const size_t first = text.find('/');
    const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto y = Number(text.substr(0, first));
    const auto m = Number(text.substr(first + 1, second - first - 1));
    const auto d = Number(text.substr(second + 1));
    // The upper bounds come before the casts below because chrono's month and day hold small
    // values only. A zero month or day gets past here and fails in ok(), as 2023/2/29 does.
    if (!y || !m || !d || *y < 1 || *m > 12 || *d > 31)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month(unsigned(*m)),
                                           std::chrono::day(unsigned(*d))};
    if (!date.ok())
        return std::nullopt;
    return date;
}

} // namespace

// The Cabinet Office's list as holidays by year.
HolidayFile ParseHolidayFile(std::string_view text) {
    // With the byte order mark left on, a first line holding a date would not begin with a digit
    // and would be dropped as a heading.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const bool utf8 = IsUtf8(text);
    HolidayFile file;
    bool seenLine = false;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines count too, so that badLines gives a line's place in the text.
        ++number;
        if (line.empty())
            continue;
        const bool first = !seenLine;
        seenLine = true;
        const size_t comma = line.find(',');
        const auto date =
            comma == std::string_view::npos ? std::nullopt : ParseDate(Trim(line.substr(0, comma)));
        // Columns after the name are not the list's; they are left alone.
        const std::string_view rest =
            comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        const std::string_view name = Trim(rest.substr(0, rest.find(',')));
        if (!date || name.empty()) {
            // The published list begins with a heading; a first line that looks like a date is
            // a broken day.
            if (!first || (line[0] >= '0' && line[0] <= '9'))
                file.badLines.push_back(number);
            continue;
        }
        Holiday day{int(unsigned(date->month())), int(unsigned(date->day())),
                    utf8 ? win16::Utf8ToCp932(name) : std::string(name), HolidaySource::File};
        // The year's entry is made only once a line has proved good, so a year found in the map
        // has at least one day; HolidaysOfYear relies on that.
        std::vector<Holiday>& year = file.years[int(date->year())];
        const auto same = [&day](const Holiday& h) {
            return h.month == day.month && h.day == day.day;
        };
        // When a date comes twice, the first line wins.
        if (std::none_of(year.begin(), year.end(), same))
            year.push_back(std::move(day));
    }
    for (auto& [year, days] : file.years)
        std::sort(days.begin(), days.end(), [](const Holiday& a, const Holiday& b) {
            return a.month != b.month ? a.month < b.month : a.day < b.day;
        });
    return file;
}

// The list at path, empty without one.
HolidayFile ReadHolidayFile(const std::string& path) {
    std::string text;
    if (!detail::ReadRegularFile(win16::SystemPath(path), &text))
        return {};
    return ParseHolidayFile(text);
}

// The year's days, the list's over the law's.
std::vector<Holiday> HolidaysOfYear(int year, const HolidayFile& file) {
    // The two sources are not merged: a list with only 2030/1/1 leaves 2030 with that one holiday.
    const auto listed = file.years.find(year);
    if (listed != file.years.end())
        return listed->second;
    return ComputedHolidays(year);
}

// The date tested against one cached year.
bool IsNationalHoliday(int year, int month, int day, const char* path) {
    struct Cache {
        std::string path;
        bool present = false;
        struct stat status {};
        HolidayFile file;
        int year = 0;
        std::vector<int> days; // month * 32 + day
    };
    // One cache serves all threads. The lock is held to the end, so a caller may wait while
    // another reads the list.
    static std::mutex lock;
    static Cache cache;
    const std::lock_guard<std::mutex> guard(lock);

    // The status is taken before the list is read: a change between the two differs from the kept
    // status, and the next call reads again.
    struct stat status {};
    const bool present = stat(win16::SystemPath(path).c_str(), &status) == 0;
    // Inode and device tell a file put in place by rename, size and time one edited in place.
    // While the file stays missing there is no status to compare.
    const bool same = cache.path == path && cache.present == present &&
                      (!present || (status.st_ino == cache.status.st_ino &&
                                    status.st_dev == cache.status.st_dev &&
                                    status.st_size == cache.status.st_size &&
                                    status.st_mtim.tv_sec == cache.status.st_mtim.tv_sec &&
                                    status.st_mtim.tv_nsec == cache.status.st_mtim.tv_nsec));
    if (!same) {
        cache.path = path;
        cache.present = present;
        cache.status = status;
        cache.file = present ? ReadHolidayFile(path) : HolidayFile{};
        // Makes the test below rebuild the days from the new list even when the year asked for is
        // the same.
        cache.year = 0;
    }
    if (cache.year != year) {
        cache.days.clear();
        // Times 32 leaves room for a day up to 31, so each date has its own number: 3 May is 5 *
        // 32 + 3 = 163.
        for (const Holiday& h : HolidaysOfYear(year, cache.file))
            cache.days.push_back(h.month * 32 + h.day);
        cache.year = year;
    }
    return std::find(cache.days.begin(), cache.days.end(), month * 32 + day) != cache.days.end();
}

} // namespace korva2
