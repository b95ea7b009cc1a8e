// The scheduler's state between runs: the minute of its last scan, in the data folder.
#pragma once

#include "win16/types.h"

#include <ctime>
#include <optional>

namespace korva2 {

inline constexpr char kLastStateFile[] = "KORLAST.DAT";

// The minute the first line names ("YYYY-MM-DD HH:MM", local time) as the time at its start;
// nothing when the file is missing or that line is not such a minute. Later lines are left
// to their own readers.
WINAPI_EXPORT std::optional<std::time_t> ReadLastScan();

// Makes the first line name the minute of when, keeping any later lines; the file is replaced
// in one rename, so a crash leaves the old state or the new one. False when that fails.
WINAPI_EXPORT bool WriteLastScan(std::time_t when);

} // namespace korva2
