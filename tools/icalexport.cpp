// korjob export-ics: one VEVENT per start condition, a VTODO for a job without start times.
#include "icalexport.h"

#include "icalcommand.h"
#include "icalfields.h"
#include "icalrules.h"
#include "holidays.h"
#include "korva2.h"
#include "jobextension.h"
#include "jobfile_commit.h"
#include "jobtext.h"

#include "common/protocol.h"
#include "win16/codepage.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace korjob {

namespace {

// A local time in the zone (named by its location), or floating when there is no zone.
icaltimetype LocalTime(std::time_t t, icaltimezone* zone) {
    if (zone)
        return icaltime_from_timet_with_zone(t, 0, zone);
    // icaltime_null_time() carries no zone, so filling in the fields gives a floating time. The
    // seconds stay 0.
    std::tm local{};
    localtime_r(&t, &local);
    icaltimetype time = icaltime_null_time();
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    return time;
}

// A date-time property in the zone: the TZID is the zone's location, which every calendar
// program knows, and the VTIMEZONE beside it is written under the same name.
icalproperty* ZonedTime(icalproperty* property, icaltimetype time, icaltimezone* zone) {
    // A UTC time is written with its own Z mark and a floating one has no zone to name, so neither
    // gets a TZID.
    if (!zone || zone == icaltimezone_get_utc_timezone()) {
        icalproperty_set_value(property, icalvalue_new_datetime(time));
        return property;
    }
    // The value keeps its wall clock and loses only the zone pointer; the TZID parameter alone
    // names the zone.
    time.zone = nullptr;
    icalproperty_set_value(property, icalvalue_new_datetime(time));
    icalproperty_add_parameter(property, icalparameter_new_tzid(ZoneName(zone).c_str()));
    return property;
}

icalcomponent* Alarm(const std::string& text) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    // A null time makes the duration count, and a duration of zero fires the alarm at the start
    // itself. AlarmMinutes in the import passes over a trigger that is not negative, so this alarm
    // moves no start.
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
    return alarm;
}

// Both kinds of component take their UID and DTSTAMP here. The stamp is in UTC whatever zone the
// events use, as iCalendar requires.
void AddCommon(icalcomponent* component, const std::string& uid, std::time_t now) {
    icalcomponent_add_property(component, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                              now, 0, icaltimezone_get_utc_timezone())));
}

// The UID joins the job's identity and the slot, so slot 2 ends in "-2@korvan" and each start
// condition stays an event of its own from one export to the next. That holds only if the job
// already has its identity, which ExportIcs sees to before it calls CalendarText.
icalcomponent* Event(const JOBRECORD& job, int place, int slot, std::time_t start,
                     icaltimezone* zone, std::time_t now) {
    const korva2::StartCondition c = korva2::ReadStartCondition(job, slot);
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    AddCommon(event, IdentityHex(job) + "-" + std::to_string(slot) + "@korvan", now);
    const icaltimetype at = LocalTime(start, zone);
    icalcomponent_add_property(event, ZonedTime(icalproperty_new(ICAL_DTSTART_PROPERTY), at, zone));
    icalcomponent_add_property(
        event, icalproperty_new_rrule(icalrecurrencetype_from_string(RuleText(c).c_str())));
    const int rule = korva2::JobExtension::Read(job).holidayRule;
    for (const std::tm& day : HolidayExclusions(rule, start)) {
        // An EXDATE removes an occurrence only when it equals that occurrence's full start, so the
        // clock time and zone are copied from DTSTART. For a start at 09:00, a holiday on 20 March
        // becomes 20 March 09:00. A holiday the rule does not fall on removes nothing.
        icaltimetype skipped = at;
        skipped.year = day.tm_year + 1900;
        skipped.month = day.tm_mon + 1;
        skipped.day = day.tm_mday;
        icalcomponent_add_property(
            event, ZonedTime(icalproperty_new(ICAL_EXDATE_PROPERTY), skipped, zone));
    }
    AddJobProperties(event, job, place);
    icalproperty* slotProperty = icalproperty_new_x(std::to_string(slot).c_str());
    icalproperty_set_x_name(slotProperty, "X-KORVAN-SLOT");
    icalcomponent_add_property(event, slotProperty);
    // The summary can be read only after AddJobProperties, since nothing added before it sets one.
    // Without a summary the alarm gets an empty text.
    const char* summary = icalcomponent_get_summary(event);
    icalcomponent_add_component(event, Alarm(summary ? summary : ""));
    return event;
}

// There is one to-do per job, so its UID needs no slot. The job properties let PlanImport read the
// job back from it, although it refuses other to-dos.
icalcomponent* Todo(const JOBRECORD& job, int place, std::time_t now) {
    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    AddCommon(todo, IdentityHex(job) + "@korvan", now);
    AddJobProperties(todo, job, place);
    return todo;
}

// True for anything found at the path, a folder included.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

std::vector<std::tm> HolidayExclusions(int holidayRule, std::time_t from) {
    // Other calendars know no holiday rule: a job that skips the national holidays shows the
    // coming year's as left-out days.
    if (holidayRule != korva2::HOLIDAY_SKIP)
        return {};
    std::tm first{};
    localtime_r(&from, &first);
    char name[korva2::kHolidaysFileBytes] = {};
    korva2::GetHolidaysFile(name, sizeof name);
    const korva2::HolidayFile file = korva2::ReadHolidayFile(name);
    const int year = first.tm_year + 1900;
    // Dates become numbers that sort like dates: 2025-03-20 gives 20250320. A bound need not be a
    // real day: from 2024-02-29 the end is 20250229, which still takes in 2025-02-28 and leaves
    // out 2025-03-01.
    const auto key = [](int y, int m, int d) { return (y * 100 + m) * 100 + d; };
    const int begin = key(year, first.tm_mon + 1, first.tm_mday);
    const int end = key(year + 1, first.tm_mon + 1, first.tm_mday);
    std::vector<std::tm> days;
    // The window runs from the start's date up to, but not including, the same date a year later,
    // so it usually crosses into a second year. From 2025-03-03, the list for 2025 gives the days
    // from 3 March on and the one for 2026 those up to 2 March.
    for (const int y : {year, year + 1})
        for (const korva2::Holiday& h : korva2::HolidaysOfYear(y, file)) {
            const int at = key(y, h.month, h.day);
            if (at < begin || at >= end)
                continue;
            // Only the date fields are filled, which are all that Event reads.
            std::tm day{};
            day.tm_year = y - 1900;
            day.tm_mon = h.month - 1;
            day.tm_mday = h.day;
            days.push_back(day);
        }
    return days;
}

// jobs and places run in parallel: places[i] is the position of jobs[i] in the job file, so both
// need the same length.
std::string CalendarText(const std::vector<JOBRECORD>& jobs, const std::vector<int>& places,
                         std::time_t now) {
    icaltimezone* zone = SystemZone();
    icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar, icalproperty_new_prodid("-//Korvan//korjob//JA"));
    icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
    // The components wait here because only the finished loop tells whether a VTIMEZONE has to go
    // in ahead of them.
    std::vector<icalcomponent*> components;
    bool zoned = false;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const JOBRECORD& job = jobs[i];
        bool events = false;
        // With TimerFlag at 0 no slot is visited, so the job falls through to a to-do. So does a
        // timed job whose slots all lack a next start.
        for (int slot = 0; job.TimerFlag && slot < JOB_MAX_STARTS; ++slot) {
            // A condition the clock never reaches has no start: X-KORVAN-STARTS keeps it.
            const auto start = NextStart(korva2::ReadStartCondition(job, slot), now);
            if (!start)
                continue;
            components.push_back(Event(job, places[i], slot, *start, zone, now));
            events = zoned = true;
        }
        if (!events)
            components.push_back(Todo(job, places[i], now));
    }
    // The zone before the events, as readers that resolve a TZID at once expect.
    if (zoned && zone && zone != icaltimezone_get_utc_timezone()) {
        // The component belongs to libical's own zone data, while the calendar frees whatever is
        // added to it. The clone can therefore be renamed and freed without touching the shared
        // zone.
        icalcomponent* vtimezone = icalcomponent_new_clone(icaltimezone_get_component(zone));
        if (icalproperty* tzid = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY))
            icalproperty_set_tzid(tzid, ZoneName(zone).c_str());
        icalcomponent_add_component(calendar, vtimezone);
    }
    for (icalcomponent* c : components)
        icalcomponent_add_component(calendar, c);
    // libical owns the returned buffer and may reuse it, so the text is copied. Freeing the
    // calendar then frees the components added to it as well.
    const std::string text = icalcomponent_as_ical_string(calendar);
    icalcomponent_free(calendar);
    return text;
}

int ExportIcs(const std::vector<std::string>& args) {
    std::string output, file = kJobFileName;
    std::optional<int> only;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--job" || args[i] == "--file") {
            if (i + 1 == args.size())
                return CommandUsage(args[i] + " needs a value");
            const std::string& value = args[++i];
            // The index already stands on the value, so the option's name is one place back.
            if (args[i - 1] == "--file") {
                if (const auto bad = FirstUnstorable(value))
                    return CommandUsage("the file name holds " + *bad +
                                        ", which code page 932 cannot store");
                file = win16::Utf8ToCp932(value);
            } else if (!(only = ParseNumber(value, 0, 32767))) {
                // Only an empty optional leads here; record 0 is a valid choice, since the test is
                // for a value being present and not for its being nonzero.
                return CommandUsage("--job needs a record number");
            }
        } else if (args[i].rfind("--", 0) == 0 || !output.empty()) {
            // A lone "-" does not start with "--", so it passes as the output name and later
            // selects stdout.
            return CommandUsage("unexpected argument '" + args[i] + "'");
        } else {
            output = args[i];
        }
    }
    if (!Exists(win16::SystemPath(file)))
        return CommandUsage("there is no job file " + win16::Cp932ToUtf8(file));

    std::vector<JOBRECORD> records;
    {
        // A job without an identity gets one now and keeps it, so that the next export gives
        // it the same UID and calendars update the event instead of adding another.
        korva2::JobFileUpdate update(file.c_str());
        if (update.Read(records) != 1)
            return CommandStoreError();
        // Only the records to be exported get an identity: with --job 3 the others stay as they
        // are. The |= keeps an earlier true when a later record reports false, and the file is
        // written only if some record changed.
        bool given = false;
        for (size_t i = 0; i < records.size(); ++i)
            if ((!only || int(i) == *only) && !korva2::JobExtension::Read(records[i]).HasIdentity())
                given |= korva2::JobExtension::EnsureIdentity(&records[i]);
        if (given) {
            // Commit receives every record, not just the changed ones. The pointers refer into
            // records, so that vector must not grow before the call.
            std::vector<JOBRECORD*> pointers;
            for (JOBRECORD& r : records)
                pointers.push_back(&r);
            // A failed commit does not stop the export. The calendar is still built with the
            // identities in memory, but the job file does not keep them for the next run.
            if (update.Commit(pointers.data(), int16_t(pointers.size())) != 1) {
                char text[256];
                GETFILEERRORSTRING(text);
                std::fprintf(stderr, "korjob: %s; the new identities are not kept\n",
                             win16::Cp932ToUtf8(text).c_str());
            }
        }
    }
    // Records count from 0, so a file of five takes 0 to 4. The check comes before the output is
    // opened, so a wrong number leaves an existing calendar file alone.
    if (only && size_t(*only) >= records.size()) {
        std::fprintf(stderr, "korjob: %s has no record %d\n", win16::Cp932ToUtf8(file).c_str(),
                     *only);
        return kCommandFailed;
    }
    std::vector<JOBRECORD> jobs;
    std::vector<int> places;
    for (size_t i = 0; i < records.size(); ++i)
        if (!only || int(i) == *only) {
            jobs.push_back(records[i]);
            // The position in the whole file is kept, not the one in the selection: with --job 3,
            // jobs has a single entry and places[0] is 3.
            places.push_back(int(i));
        }
    const std::string text = CalendarText(jobs, places, std::time(nullptr));
    if (output.empty() || output == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // stdout is buffered, so a write error may show only when it is flushed.
        return std::fflush(stdout) == 0 ? kCommandOk : kCommandFailed;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing writes out what is still buffered, so the stream is tested only afterwards. The one
    // test also covers a file that could not be opened.
    out.close();
    if (!out) {
        std::fprintf(stderr, "korjob: cannot write %s\n", output.c_str());
        return kCommandFailed;
    }
    return kCommandOk;
}

} // namespace korjob
