// Small exports of the store: record predicates, the tokenizer, the dump switch, decimals.
#include "store_private.h"

#include "win16/kernel.h"

#include <cstring>
#include <optional>

namespace korva2 {
namespace detail {

namespace {

int16_t g_dumpFlag = 0;

// A 16-bit field of the record in block; nothing for a block that cannot hold it.
std::optional<int16_t> RecordField(HGLOBAL block, size_t offset) {
    if (!block || GlobalSize(block) < offset + sizeof(int16_t))
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (!bytes)
        return std::nullopt;
    int16_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    GlobalUnlock(block);
    return value;
}

} // namespace

int16_t DumpFlag() {
    return g_dumpFlag;
}

void SetDumpFlag(int16_t flag) {
    g_dumpFlag = flag;
}

} // namespace detail

int16_t ParseDecimal(const char* text) {
    if (!text)
        return 0;
    int32_t value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value >= INT16_MAX)
            return INT16_MAX;
    }
    return int16_t(value);
}

std::optional<int> ParseDigits(std::string_view text, int maxDigits) {
    if (text.empty() || text.size() > size_t(maxDigits) || maxDigits > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace korva2

using korva2::detail::RecordField;

// ISTIMER: the record's TimerFlag.
int16_t ISTIMER(HGLOBAL record) {
    return RecordField(record, offsetof(JOBRECORD, TimerFlag)).value_or(0);
}

// ISEXECUTEMSG: 1 for a message job.
int16_t ISEXECUTEMSG(HGLOBAL record) {
    return RecordField(record, offsetof(JOBRECORD, JobType)) == JOB_MESSAGE ? 1 : 0;
}

// ISEXECUTEPROC: 1 for a program job.
int16_t ISEXECUTEPROC(HGLOBAL record) {
    return RecordField(record, offsetof(JOBRECORD, JobType)) == JOB_PROGRAM ? 1 : 0;
}

// STRINGSPLIT: cuts the token at cursor up to the next delimiter, which it returns.
char STRINGSPLIT(char** cursor, char* token, const char* delimiters) {
    if (!cursor || !*cursor || !token) {
        if (token)
            *token = '\0';
        return 0;
    }
    char* p = *cursor;
    char* out = token;
    while (*p) {
        const char c = *p;
        if (delimiters && std::strchr(delimiters, c)) {
            ++p;
            *out = '\0';
            *cursor = p;
            return c;
        }
        *out++ = c;
        ++p;
    }
    *out = '\0';
    *cursor = p;
    return 0;
}

// SETDUMPMODE: switches the reader's plausibility correction off (nonzero) or on (0).
int16_t SETDUMPMODE(int16_t flag) {
    korva2::detail::SetDumpFlag(flag);
    return flag;
}
