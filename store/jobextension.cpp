// The per-job extension's one reader and writer, and the identity a job gets once.
#include "jobextension.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace korva2 {

namespace {

// Byte offsets within Reserved4. SNOOZE takes two bytes, 5 and 6, so IDENTITY begins at 7 and its
// 16 bytes end at kJobExtensionSize, 23.
enum Offset { MARK = 0, VERSION = 1, HOLIDAY = 2, ONCE = 3, LATE = 4, SNOOZE = 5, IDENTITY = 7 };

static_assert(IDENTITY + kJobIdentitySize == kJobExtensionSize);
static_assert(kJobExtensionSize <= int(sizeof(JOBRECORD::Reserved4)));

} // namespace

bool JobExtension::HasIdentity() const {
    return std::any_of(identity.begin(), identity.end(), [](uint8_t b) { return b != 0; });
}

// The identity is left out, so Write has to ask for it separately before it leaves the field
// blank.
bool JobExtension::IsDefault() const {
    return holidayRule == 0 && !once && lateRule == LATE_PROFILE && snoozeMinutes == 0;
}

bool JobExtension::Has(const JOBRECORD& record) {
    return record.Reserved4[MARK] == kJobExtensionMark &&
           record.Reserved4[VERSION] == kJobExtensionVersion;
}

// The rule bytes are handed on as stored, without a range check, so a caller can meet a value
// outside the enums.
JobExtension JobExtension::Read(const JOBRECORD& record) {
    JobExtension extension;
    if (!Has(record))
        return extension;
    const uint8_t* field = record.Reserved4;
    extension.holidayRule = field[HOLIDAY];
    extension.once = field[ONCE] != 0;
    extension.lateRule = field[LATE];
    // Low byte first whatever the machine's own order: 0x2C and 0x01 give 300 minutes.
    extension.snoozeMinutes = uint16_t(field[SNOOZE] | (field[SNOOZE + 1] << 8));
    std::memcpy(extension.identity.data(), field + IDENTITY, kJobIdentitySize);
    return extension;
}

void JobExtension::Write(JOBRECORD* record, const JobExtension& extension) {
    if (!record)
        return;
    uint8_t* field = record->Reserved4;
    // Clearing the whole field first removes an earlier mark and identity and keeps the bytes past
    // the used ones zero.
    std::memset(field, 0, sizeof record->Reserved4);
    // Readers of the plain record format see the field as it always was.
    if (extension.IsDefault() && !extension.HasIdentity())
        return;
    field[MARK] = kJobExtensionMark;
    field[VERSION] = kJobExtensionVersion;
    field[HOLIDAY] = extension.holidayRule;
    field[ONCE] = extension.once ? 1 : 0;
    field[LATE] = extension.lateRule;
    field[SNOOZE] = uint8_t(extension.snoozeMinutes);
    field[SNOOZE + 1] = uint8_t(extension.snoozeMinutes >> 8);
    std::memcpy(field + IDENTITY, extension.identity.data(), kJobIdentitySize);
}

void JobExtension::ClearIdentity(JOBRECORD* record) {
    if (!record)
        return;
    // With the settings all at their defaults, Write then leaves the field blank, mark included.
    JobExtension extension = Read(*record);
    extension.identity = {};
    Write(record, extension);
}

bool JobExtension::EnsureIdentity(JOBRECORD* record) {
    if (!record)
        return false;
    JobExtension extension = Read(*record);
    // An identity already there is kept, so repeated calls leave the record as it is.
    if (extension.HasIdentity())
        return true;
    size_t done = 0;
    // getrandom may give fewer bytes than asked or be interrupted, so the loop goes on until all
    // sixteen are there. On failure the record is untouched, as Write comes last.
    while (done < extension.identity.size()) {
        const ssize_t n =
            getrandom(extension.identity.data() + done, extension.identity.size() - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    // All zero means "none"; sixteen random zeros must not read so.
    if (!extension.HasIdentity())
        extension.identity[0] = 1;
    Write(record, extension);
    return true;
}

} // namespace korva2
