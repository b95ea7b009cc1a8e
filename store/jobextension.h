// Korvan's own per-job settings, carried in the record's last reserved field.
#pragma once

#include "jobrecord.h"

#include <array>
#include <cstdint>

namespace korva2 {

// A job's own late rule; LATE_PROFILE follows the profile's window for its type.
enum LateRuleValue : uint8_t { LATE_PROFILE = 0, LATE_ALWAYS = 1, LATE_NEVER = 2 };

// A job's days by the national holidays: any day, not on a holiday, Monday to Friday but no
// holiday, or holidays alone.
enum HolidayRuleValue : uint8_t {
    HOLIDAY_ANY = 0,
    HOLIDAY_SKIP = 1,
    HOLIDAY_WORKDAYS = 2,
    HOLIDAY_ONLY = 3
};

// The extension's bytes within Reserved4: mark, version, settings, identity, zeros.
inline constexpr uint8_t kJobExtensionMark = 0x4B; // "K"
inline constexpr uint8_t kJobExtensionVersion = 1;
inline constexpr int kJobExtensionSize = 23; // the bytes version 1 uses; the rest stays zero
inline constexpr int kJobIdentitySize = 16;

struct WINAPI_EXPORT JobExtension {
    uint8_t holidayRule = 0;
    bool once = false; // after its first start by time the job's timer goes off
    uint8_t lateRule = LATE_PROFILE;
    uint16_t snoozeMinutes = 0;                       // 0 = the default length
    std::array<uint8_t, kJobIdentitySize> identity{}; // all zero = none yet

    bool HasIdentity() const;
    // Every setting at its default (the identity aside).
    bool IsDefault() const;

    // Whether record carries the mark of a version this store reads.
    static bool Has(const JOBRECORD& record);
    // The record's settings; a record without the mark gives the defaults.
    static JobExtension Read(const JOBRECORD& record);
    // Stores extension in record. Without an identity and with every setting at its default
    // the field is left all zero, as a record that never had the extension.
    static void Write(JOBRECORD* record, const JobExtension& extension);
    // Gives record a random identity unless it has one, writing the extension; false only
    // when the system had no random bytes to give.
    static bool EnsureIdentity(JOBRECORD* record);
    // Drops the identity and keeps the settings: a new job made from another (the default
    // job) is a job of its own.
    static void ClearIdentity(JOBRECORD* record);
};

} // namespace korva2
