// The text fields of a job record as texts, bounded by their fields.
#pragma once

#include "jobrecord.h"

#include <cstddef>
#include <string_view>

namespace korva2 {

// The text of a fixed field of size bytes: up to its NUL, and never more than size - 1 bytes,
// cut on a character boundary, since a broken file or peer may leave the field without one.
WINAPI_EXPORT std::string_view FieldText(const char* field, std::size_t size);
template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
    return FieldText(field, N);
}

// The text a message job shows.
inline std::string_view MessageText(const JOBRECORD& record) {
    return FieldText(record.MessageText);
}

// What stands for the job in lists: its message text, or the command line of a program job.
inline std::string_view RecordText(const JOBRECORD& record) {
    return record.JobType == JOB_MESSAGE ? MessageText(record) : FieldText(record.ProgramName);
}

} // namespace korva2
