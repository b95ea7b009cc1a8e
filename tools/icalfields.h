// A job record as iCalendar properties of korjob's own (X-KORVAN-*), and the system's zone.
#pragma once

#include "jobrecord.h"

#include <libical/ical.h>

#include <optional>
#include <string>

namespace korjob {

// Adds every field of the record to component: the ones iCalendar has words for (SUMMARY,
// DESCRIPTION) and the rest as X-KORVAN-* properties, so that ReadJobProperties gives back
// the same record. record is the job's place in the exported file.
void AddJobProperties(icalcomponent* component, const JOBRECORD& job, int record);

// Whether component was written by AddJobProperties.
bool HasJobProperties(icalcomponent* component);

// The key that tells apart the jobs of one exported file: all components of a job share it.
std::string JobKey(icalcomponent* component);

// The record the properties describe (RecordNo JOB_RECORD_NEW), or a problem naming the
// property that is missing or out of range.
std::optional<std::string> ReadJobProperties(icalcomponent* component, JOBRECORD* job);

// The value of component's first X property of that name, or nothing.
std::optional<std::string> XProperty(icalcomponent* component, const char* name);

// The identity of a record as 32 lowercase hex digits.
std::string IdentityHex(const JOBRECORD& job);

// The system's time zone by its location name ("Asia/Tokyo"), or nothing when it has none
// that libical knows (then times are written as floating local times).
icaltimezone* SystemZone();
// The location name of a zone, as other calendars know it.
std::string ZoneName(icaltimezone* zone);

} // namespace korjob
