// The national holidays of Japan for a year, from the law's rules and its one-off days.
#include "holidays.h"

#include "win16/codepage.h"

#include <algorithm>
#include <chrono>

namespace korva2 {

namespace {

using namespace std::chrono;

sys_days Date(int year, int month, int day) {
    return sys_days{std::chrono::year{year} / std::chrono::month(unsigned(month)) /
                    std::chrono::day(unsigned(day))};
}

unsigned Weekday(sys_days date) {
    return weekday{date}.c_encoding(); // 0 = Sunday
}

// The nth Monday of month.
int NthMonday(int year, int month, int n) {
    const unsigned first = Weekday(Date(year, month, 1));
    return 1 + int((8 - first) % 7) + 7 * (n - 1);
}

// The standard formula in millionths of a day, so that no rounding moves a day:
// base + 0.242194 (y - 1980) - (y - leapBase) / 4, each division cut towards zero, as the
// formula's tables were made (for 1973-1979 the quotient is negative).
int EquinoxDay(int year, int base1980, int base1900) {
    const bool early = year < 1980;
    const int micro = (early ? base1900 : base1980) + 242194 * (year - 1980) -
                      1000000 * ((year - (early ? 1983 : 1980)) / 4);
    return micro / 1000000;
}

struct Day {
    int month, day;
    const char* name; // UTF-8 here, CP932 in what the caller gets
};

// The days the law names (国民の祝日), without the days that follow from them.
std::vector<Day> NamedDays(int y) {
    std::vector<Day> list;
    const auto add = [&list](int month, int day, const char* name) {
        list.push_back({month, day, name});
    };
    add(1, 1, "元日");
    add(1, y >= 2000 ? NthMonday(y, 1, 2) : 15, "成人の日");
    add(2, 11, "建国記念の日");
    if (y >= 2020)
        add(2, 23, "天皇誕生日");
    if (y == 1989)
        add(2, 24, "大喪の礼");
    add(3, EquinoxDay(y, 20843100, 20835700), "春分の日");
    add(4, 29, y <= 1988 ? "天皇誕生日" : y <= 2006 ? "みどりの日" : "昭和の日");
    if (y == 2019)
        add(5, 1, "即位の日");
    add(5, 3, "憲法記念日");
    if (y >= 2007)
        add(5, 4, "みどりの日");
    add(5, 5, "こどもの日");
    if (y == 1993)
        add(6, 9, "結婚の儀");
    // The law moved three days in 2020 and 2021.
    if (y == 2020 || y == 2021)
        add(7, y == 2020 ? 23 : 22, "海の日");
    else if (y >= 2003)
        add(7, NthMonday(y, 7, 3), "海の日");
    else if (y >= 1996)
        add(7, 20, "海の日");
    if (y == 2020 || y == 2021)
        add(7, y == 2020 ? 24 : 23, "スポーツの日");
    if (y == 2020 || y == 2021)
        add(8, y == 2020 ? 10 : 8, "山の日");
    else if (y >= 2016)
        add(8, 11, "山の日");
    add(9, y >= 2003 ? NthMonday(y, 9, 3) : 15, "敬老の日");
    add(9, EquinoxDay(y, 23248800, 23258800), "秋分の日");
    if (y < 2000)
        add(10, 10, "体育の日");
    else if (y != 2020 && y != 2021)
        add(10, NthMonday(y, 10, 2), y >= 2020 ? "スポーツの日" : "体育の日");
    if (y == 2019)
        add(10, 22, "即位礼正殿の儀");
    add(11, 3, "文化の日");
    if (y == 1990)
        add(11, 12, "即位礼正殿の儀");
    add(11, 23, "勤労感謝の日");
    if (y >= 1989 && y <= 2018)
        add(12, 23, "天皇誕生日");
    return list;
}

const sys_days kSubstituteFrom = Date(1973, 4, 12);
const sys_days kCitizensFrom = Date(1985, 12, 27);
const sys_days kCascadeFrom = Date(2007, 1, 1);

} // namespace

// The year's national holidays by the law.
std::vector<Holiday> ComputedHolidays(int year) {
    if (year < kHolidayFirstYear || year > kHolidayLastYear)
        return {};
    std::map<sys_days, const char*> all;
    for (const Day& d : NamedDays(year))
        all[Date(year, d.month, d.day)] = d.name;
    const auto named = all; // the substitutes and the days between look at these alone
    const auto isNamed = [&named](sys_days d) { return named.count(d) != 0; };
    // A named day on a Sunday gives the next day that is no named day; before 2007 only the
    // Monday, and only when it was free.
    for (const auto& [date, name] : named) {
        if (Weekday(date) != 0 || date < kSubstituteFrom)
            continue;
        sys_days next = date + days{1};
        if (date >= kCascadeFrom)
            while (isNamed(next))
                next += days{1};
        if (!isNamed(next))
            all.emplace(next, "振替休日");
    }
    // A day between two named days is a day off of its own; before 2007 not on a Sunday or a
    // substitute day.
    for (const auto& [date, name] : named) {
        const sys_days between = date + days{1};
        if (between < kCitizensFrom || all.count(between) || !isNamed(between + days{1}))
            continue;
        if (between < kCascadeFrom && Weekday(between) == 0)
            continue;
        all.emplace(between, "国民の休日");
    }
    std::vector<Holiday> out;
    for (const auto& [date, name] : all) {
        const year_month_day ymd{date};
        if (int(ymd.year()) != year)
            continue; // a substitute for 31 December would fall in the next year
        out.push_back({int(unsigned(ymd.month())), int(unsigned(ymd.day())), SJ(name),
                       HolidaySource::Computed});
    }
    return out;
}

} // namespace korva2
