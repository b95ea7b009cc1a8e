// A calendar's components as jobs: Korvan's own come back whole, other events are mapped onto
// the five start kinds or left out with the reason; and the first fault of a broken file.
#include "icalfields.h"
#include "icalimport.h"
#include "icalrules.h"
#include "jobextension.h"
#include "recordtext.h"

#include "win16/codepage.h"

#include <cstring>
#include <map>
#include <strings.h>
#include <variant>

namespace korjob {

namespace {

using korva2::StartCondition;
using Mapped = std::variant<JOBRECORD, std::string>;

constexpr int kMaxOccurrences = 500000; // a rule walked further is taken to go on

std::tm WallTime(const icaltimetype& t) {
    std::tm wall{};
    wall.tm_year = t.year - 1900;
    wall.tm_mon = t.month - 1;
    wall.tm_mday = t.day;
    wall.tm_hour = t.is_date ? 0 : t.hour;
    wall.tm_min = t.is_date ? 0 : t.minute;
    // The weekday of the date itself, whatever zone it lies in.
    std::tm noon = wall;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    std::mktime(&noon);
    wall.tm_wday = noon.tm_wday;
    return wall;
}

icaltimezone* ZoneOf(const icaltimetype& t) {
    if (t.is_date)
        return nullptr;
    if (icaltime_is_utc(t))
        return icaltimezone_get_utc_timezone();
    return const_cast<icaltimezone*>(t.zone);
}

// The instant of a time: in its zone, or a floating time (and a date) as local time.
std::time_t Instant(const icaltimetype& t) {
    if (icaltimezone* zone = ZoneOf(t))
        return icaltime_as_timet_with_zone(t, zone);
    std::tm local = WallTime(t);
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Minutes from the time's wall clock to the local one at that instant (0 for floating times).
int ZoneShift(icaltimetype t) {
    icaltimezone* zone = ZoneOf(t);
    if (!zone)
        return 0;
    const std::time_t instant = icaltime_as_timet_with_zone(t, zone);
    std::tm local{};
    localtime_r(&instant, &local);
    int daylight = 0;
    const int theirs = icaltimezone_get_utc_offset(zone, &t, &daylight);
    return int((local.tm_gmtoff - theirs) / 60);
}

// The first occurrence of the rule after now, or nothing when COUNT or UNTIL ended it.
std::optional<icaltimetype> NextOccurrence(const icalrecurrencetype& rule, icaltimetype start,
                                           std::time_t now) {
    icalrecur_iterator* walk = icalrecur_iterator_new(rule, start);
    if (!walk)
        return std::nullopt;
    std::optional<icaltimetype> next;
    for (int i = 0; i < kMaxOccurrences; ++i) {
        icaltimetype t = icalrecur_iterator_next(walk);
        if (icaltime_is_null_time(t))
            break;
        t.zone = start.zone;
        if (Instant(t) > now || i + 1 == kMaxOccurrences) {
            next = t;
            break;
        }
    }
    icalrecur_iterator_free(walk);
    return next;
}

// Minutes the first alarm before the start moves it; 0 without one.
int AlarmMinutes(icalcomponent* event) {
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
         alarm; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* property = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!property)
            continue;
        if (icalparameter* related =
                icalproperty_get_first_parameter(property, ICAL_RELATED_PARAMETER))
            if (icalparameter_get_related(related) == ICAL_RELATED_END)
                continue;
        const icaltriggertype trigger = icalproperty_get_trigger(property);
        if (!icaltime_is_null_time(trigger.time) || !trigger.duration.is_neg)
            continue;
        return icaldurationtype_as_int(trigger.duration) / 60;
    }
    return 0;
}

std::vector<icaltimetype> Dates(icalcomponent* event, icalproperty_kind kind) {
    std::vector<icaltimetype> dates;
    for (icalproperty* p = icalcomponent_get_first_property(event, kind); p;
         p = icalcomponent_get_next_property(event, kind)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
        if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
            const char* name = icalparameter_get_tzid(tzid);
            icaltimezone* zone = icalcomponent_get_timezone(icalcomponent_get_parent(event), name);
            t = icaltime_set_timezone(&t, zone ? zone : icaltimezone_get_builtin_timezone(name));
        }
        dates.push_back(t);
    }
    return dates;
}

// A one-off at the instant: a yearly start that the job's "once" ends after it comes.
Mapped OneOff(std::time_t at, std::time_t now, std::vector<StartCondition>* conditions) {
    if (at <= now)
        return std::string("a single date in the past");
    std::tm local{};
    localtime_r(&at, &local);
    const StartCondition c{START_YEARLY,           int16_t(local.tm_mon + 1),
                           int16_t(local.tm_mday), int16_t(local.tm_hour),
                           int16_t(local.tm_min),  0};
    // A yearly start comes on the date's next return, which must be the date itself.
    if (NextStart(c, now) != at - local.tm_sec)
        return std::string("a single date more than a year ahead");
    conditions->push_back(c);
    return {};
}

Mapped ConditionsOf(icalcomponent* event, icaltimetype start, std::time_t now,
                    std::vector<StartCondition>* out, bool* once) {
    const int alarm = AlarmMinutes(event);
    std::vector<icaltimetype> rdates = Dates(event, ICAL_RDATE_PROPERTY);
    std::vector<icaltimetype> future;
    for (const icaltimetype& t : rdates)
        if (Instant(t) + alarm * 60 > now)
            future.push_back(t);
    icalproperty* first = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!first) {
        // DTSTART and the RDATEs are single dates; a job that starts once holds one of them.
        if (Instant(start) + alarm * 60 > now)
            future.push_back(start);
        if (future.size() > 1)
            return std::string("several single dates (a one-off job starts once)");
        *once = true;
        return OneOff(Instant(future.empty() ? start : future[0]) + alarm * 60, now, out);
    }
    if (!future.empty())
        return std::string("RDATE beside a rule (a single extra date)");
    icaltimetype reference = start;
    for (icalproperty* p = first; p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        const auto next = NextOccurrence(rule, start, now);
        if (!next)
            return std::string(rule.count ? "COUNT" : "UNTIL") + " ends the rule in the past";
        reference = *next;
        const Conditions c = ConditionsOfRule(rule, WallTime(start));
        if (const auto* reason = std::get_if<std::string>(&c))
            return *reason;
        const auto& list = std::get<std::vector<StartCondition>>(c);
        out->insert(out->end(), list.begin(), list.end());
        if (out->size() > JOB_MAX_STARTS)
            return "more than " + std::to_string(JOB_MAX_STARTS) + " start conditions";
    }
    // The wall clock of the event's zone becomes the local one, then the alarm moves it.
    const Conditions moved = MoveBy(*out, ZoneShift(reference) + alarm);
    if (const auto* reason = std::get_if<std::string>(&moved))
        return *reason;
    *out = std::get<std::vector<StartCondition>>(moved);
    return {};
}

// A text for a record's field: nothing when it does not fit, a note cut at its field's end.
std::optional<std::string> FieldValue(const char* utf8, size_t size, bool cut) {
    if (!utf8 || win16::FirstUnmappable(utf8))
        return std::nullopt;
    const std::string bytes = win16::Utf8ToCp932(utf8);
    if (bytes.size() >= size && !cut)
        return std::nullopt;
    return std::string(korva2::FieldText(bytes.c_str(), size));
}

Mapped ForeignEvent(icalcomponent* event, const JOBRECORD& newJob, std::time_t now) {
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
        return std::string("it changes one occurrence of another event");
    if (icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY))
        return std::string("EXDATE (left-out occurrences)");
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start))
        return std::string("no DTSTART");
    const auto text =
        FieldValue(icalcomponent_get_summary(event), sizeof newJob.MessageText, false);
    if (!text || text->empty())
        return std::string("a SUMMARY that is empty, too long or outside code page 932");

    std::vector<StartCondition> conditions;
    bool once = false;
    const Mapped mapped = ConditionsOf(event, start, now, &conditions, &once);
    if (const auto* reason = std::get_if<std::string>(&mapped))
        return *reason;

    JOBRECORD job = newJob;
    job.RecordNo = JOB_RECORD_NEW;
    job.JobType = JOB_MESSAGE;
    job.SaveFlag = 1;
    job.TimerFlag = 1;
    job.AutoStart = 1; // the scheduler waits only for the jobs it starts
    std::memset(job.MessageText, 0, sizeof job.MessageText);
    std::memcpy(job.MessageText, text->data(), text->size());
    std::memset(job.Note, 0, sizeof job.Note);
    if (const auto note = FieldValue(icalcomponent_get_description(event), sizeof job.Note, true))
        std::memcpy(job.Note, note->data(), note->size());
    korva2::ClearStartConditions(&job);
    for (size_t i = 0; i < conditions.size(); ++i)
        korva2::WriteStartCondition(&job, int(i), conditions[i]);
    korva2::JobExtension extension = korva2::JobExtension::Read(job);
    extension.identity = {};
    extension.once = once;
    korva2::JobExtension::Write(&job, extension);
    return job;
}

std::string What(icalcomponent* component) {
    const char* summary = icalcomponent_get_summary(component);
    if (summary && *summary)
        return summary;
    const char* uid = icalcomponent_get_uid(component);
    return std::string("UID ") + (uid ? uid : "-");
}

} // namespace

ImportPlan PlanImport(const std::string& text, const JOBRECORD& newJob, std::time_t now) {
    ImportPlan plan;
    icalcomponent* root = icalparser_parse_string(text.c_str());
    if (!root)
        return plan;
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root);
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
        calendars.push_back(c);
    std::map<std::string, bool> seen; // the jobs of Korvan's own components, by key
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind == ICAL_VTIMEZONE_COMPONENT)
                continue;
            if ((kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) &&
                HasJobProperties(c)) {
                // A job's other start conditions are events of their own: one job for all.
                if (!seen.emplace(JobKey(c), true).second)
                    continue;
                JOBRECORD job;
                if (const auto problem = ReadJobProperties(c, &job)) {
                    plan.skipped.push_back({What(c), *problem});
                    continue;
                }
                plan.jobs.push_back(job);
                plan.foreign.push_back(false);
            } else if (kind == ICAL_VEVENT_COMPONENT) {
                const Mapped mapped = ForeignEvent(c, newJob, now);
                if (const auto* reason = std::get_if<std::string>(&mapped)) {
                    plan.skipped.push_back({What(c), *reason});
                    continue;
                }
                plan.jobs.push_back(std::get<JOBRECORD>(mapped));
                plan.foreign.push_back(true);
            } else {
                plan.skipped.push_back({What(c), kind == ICAL_VTODO_COMPONENT
                                                     ? "a to-do has no start time"
                                                     : "not an event"});
            }
        }
    }
    icalcomponent_free(root);
    return plan;
}

} // namespace korjob
