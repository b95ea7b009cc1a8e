// The new-job values of a record and the record's field-by-field file codec.
#include "store_private.h"

#include "jobextension.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace korva2 {

// A null record is ignored. Otherwise the whole struct is zeroed first, so whatever is not set
// below, such as WindowHeight, the start conditions and the reserved areas, starts as 0.
void FillNewRecord(JOBRECORD* record) {
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->RecordNo = JOB_RECORD_NEW;
    record->JobType = JOB_MESSAGE;
    std::strcpy(record->MessageText, "Message");
    record->Speed = 50;
    record->Fineness = FINENESS_COARSE;
    record->Position = POSITION_TOP_LEFT;
    record->ScrollType = SCROLL_RIGHT_TO_LEFT;
    record->FontHeight = 15;
    // Shift_JIS bytes given as escapes, so the encoding of the source file cannot change them. The
    // field needs room for these eight bytes and the terminating zero.
    std::strcpy(record->FontFace, "\x95\x57\x8F\x80\x96\xBE\x92\xA9"); // 標準明朝
    record->TextColor = 0x00000000;
    record->BackColor = 0x00C0C0C0;
    record->WindowWidth = 400;
}

namespace detail {

namespace {

// One field as it lies in memory; integers are converted, texts and reserved bytes copied.
struct Field {
    // Counted from the start of JOBRECORD, not of the file record; the file position follows from
    // the widths of the fields listed before it.
    uint16_t offset;
    uint16_t width;
    // True means stored low byte first in the file whatever the machine's own order is; such a
    // field must be 1, 2 or 4 bytes wide, as the codec loops handle no other width.
    bool integer;
};

constexpr Field Int(size_t offset, size_t width) {
    return {uint16_t(offset), uint16_t(width), true};
}
constexpr Field Bytes(size_t offset, size_t width) {
    return {uint16_t(offset), uint16_t(width), false};
}

// Offset and width both come from the struct, so a resized member changes the file layout too; the
// assertions below then stop the build if the total or a pinned position moves.
#define FIELD_INT(name) Int(offsetof(JOBRECORD, name), sizeof(JOBRECORD::name))
#define FIELD_BYTES(name) Bytes(offsetof(JOBRECORD, name), sizeof(JOBRECORD::name))

constexpr size_t kSlotFields = 6;
// 22 fields before the start conditions, six for each slot, three after them. With too small a
// count the table's initializer would write past the array, which a constant expression rejects at
// compile time.
constexpr size_t kFieldCount = 22 + JOB_MAX_STARTS * kSlotFields + 3;

// The fields in the order the job file holds them; start conditions slot by slot.
constexpr std::array<Field, kFieldCount> kFileOrder = [] {
    std::array<Field, kFieldCount> fields{};
    size_t n = 0;
    // RecordNo is not listed, so it is neither written nor read; CommitRecordsLocked sets it from
    // the record's index instead.
    for (Field f : {FIELD_INT(JobType),     FIELD_INT(AutoStart),    FIELD_INT(RepeatCount),
                    FIELD_BYTES(Note),      FIELD_INT(TimeSignal),   FIELD_INT(SaveFlag),
                    FIELD_BYTES(Reserved1), FIELD_INT(Speed),        FIELD_INT(Fineness),
                    FIELD_INT(Position),    FIELD_INT(ScrollType),   FIELD_BYTES(MessageText),
                    FIELD_INT(FontHeight),  FIELD_INT(FontWeight),   FIELD_INT(FontItalic),
                    FIELD_BYTES(FontFace),  FIELD_INT(TextColor),    FIELD_INT(BackColor),
                    FIELD_INT(WindowWidth), FIELD_INT(WindowHeight), FIELD_BYTES(Reserved2),
                    FIELD_INT(TimerFlag)})
        fields[n++] = f;
    const size_t arrays[kSlotFields] = {
        offsetof(JOBRECORD, StartKind),   offsetof(JOBRECORD, StartMonth),
        offsetof(JOBRECORD, StartDay),    offsetof(JOBRECORD, StartHour),
        offsetof(JOBRECORD, StartMinute), offsetof(JOBRECORD, StartWeekday)};
    // Memory holds one array per kind of value, the file one group per slot. StartMonth of slot 3
    // lies 6 bytes into its array, but in the file at 597 + 3 * 12 + 2 = 635.
    for (size_t slot = 0; slot < JOB_MAX_STARTS; ++slot)
        for (size_t array : arrays)
            fields[n++] = Int(array + 2 * slot, 2);
    for (Field f : {FIELD_BYTES(Reserved3), FIELD_BYTES(ProgramName), FIELD_BYTES(Reserved4)})
        fields[n++] = f;
    return fields;
}();

// File offset of the field at memory offset, or -1.
constexpr int FileOffsetOf(size_t memoryOffset) {
    int at = 0;
    for (const Field& f : kFileOrder) {
        // A field of width 0 holds no bytes, so it must not answer for an offset it happens to
        // share.
        if (f.width && f.offset == memoryOffset)
            return at;
        at += f.width;
    }
    return -1;
}

constexpr int FileSize() {
    int at = 0;
    for (const Field& f : kFileOrder)
        at += f.width;
    return at;
}

// The codec relies on this: a smaller sum would leave the end of an encoded record unset, a larger
// one would run past the buffer.
static_assert(FileSize() == JOBFILE_RECORD_SIZE);
static_assert(FileOffsetOf(offsetof(JOBRECORD, SaveFlag)) == 209);
static_assert(FileOffsetOf(offsetof(JOBRECORD, Position)) == 261);
static_assert(FileOffsetOf(offsetof(JOBRECORD, MessageText)) == 264);
static_assert(FileOffsetOf(offsetof(JOBRECORD, FontFace)) == 525);
static_assert(FileOffsetOf(offsetof(JOBRECORD, TimerFlag)) == 595);
static_assert(FileOffsetOf(offsetof(JOBRECORD, StartKind)) == 597);
// The weekday of the second slot: one whole slot of 12 bytes, then the five 2-byte values before
// it, which gives 619.
static_assert(FileOffsetOf(offsetof(JOBRECORD, StartWeekday) + 2) == 597 + 12 + 10);
static_assert(FileOffsetOf(offsetof(JOBRECORD, Reserved3)) == 717);
static_assert(FileOffsetOf(offsetof(JOBRECORD, ProgramName)) == 737);
static_assert(FileOffsetOf(offsetof(JOBRECORD, Reserved4)) == 865);

// On a little-endian machine a record's integers lie in memory as in the file, so the codec
// is a list of copies; neighbours in both orders merge into one copy (Note with TimeSignal,
// the fields from Speed on, ...), which makes reading a large file several times quicker.
constexpr bool kCopyIntegers = std::endian::native == std::endian::little;

struct Copy {
    uint16_t file;
    uint16_t memory;
    uint16_t width;
};

// Entries from count on stay zero and are not used.
struct CopyPlan {
    std::array<Copy, kFieldCount> copies{};
    size_t count = 0;
};

constexpr CopyPlan kCopyPlan = [] {
    CopyPlan plan;
    uint16_t at = 0;
    for (const Field& f : kFileOrder) {
        Copy* last = plan.count ? &plan.copies[plan.count - 1] : nullptr;
        // File positions always follow on here, so the memory side decides. StartKind of slot 0 is
        // followed in memory by StartKind of slot 1, but in the file by StartMonth, so those two
        // stay separate copies.
        if (last && last->file + last->width == at && last->memory + last->width == f.offset)
            last->width = uint16_t(last->width + f.width);
        else
            plan.copies[plan.count++] = {at, f.offset, f.width};
        at = uint16_t(at + f.width);
    }
    return plan;
}();

// The plan's copies unrolled, so that each has a constant width the compiler turns into moves.
template <bool ToFile, size_t... I>
void CopyFields(const uint8_t* from, uint8_t* to, std::index_sequence<I...>) {
    if constexpr (ToFile)
        (std::memcpy(to + kCopyPlan.copies[I].file, from + kCopyPlan.copies[I].memory,
                     kCopyPlan.copies[I].width),
         ...);
    else
        (std::memcpy(to + kCopyPlan.copies[I].memory, from + kCopyPlan.copies[I].file,
                     kCopyPlan.copies[I].width),
         ...);
}

// Built from count rather than the array's size, so the unused tail of the plan produces no
// copies.
constexpr auto kCopies = std::make_index_sequence<kCopyPlan.count>();

} // namespace

// Fills all of out, so the caller may pass an uninitialized buffer. Both paths must yield the same
// bytes, or files could not move between machines of different byte order.
void EncodeRecord(const JOBRECORD& record, uint8_t (&out)[JOBFILE_RECORD_SIZE]) {
    const auto* from = reinterpret_cast<const uint8_t*>(&record);
    if constexpr (kCopyIntegers) {
        CopyFields<true>(from, out, kCopies);
        return;
    }
    uint8_t* to = out;
    for (const Field& f : kFileOrder) {
        if (f.integer) {
            uint32_t value = 0;
            if (f.width == 1)
                value = from[f.offset];
            else if (f.width == 2) {
                // Copying two bytes straight into the 32-bit value would put them in its high half
                // on a big-endian machine; a variable of the field's own width avoids that.
                uint16_t v;
                std::memcpy(&v, from + f.offset, 2);
                value = v;
            } else {
                std::memcpy(&value, from + f.offset, 4);
            }
            // Low byte first: a 2-byte 400 (0x0190) becomes 0x90, 0x01.
            for (int i = 0; i < f.width; ++i)
                to[i] = uint8_t(value >> (8 * i));
        } else {
            std::memcpy(to, from + f.offset, f.width);
        }
        to += f.width;
    }
}

// Writes just the listed fields, so RecordNo and any padding keep what the caller had in them.
void DecodeRecord(const uint8_t (&in)[JOBFILE_RECORD_SIZE], JOBRECORD* record) {
    auto* to = reinterpret_cast<uint8_t*>(record);
    if constexpr (kCopyIntegers) {
        CopyFields<false>(in, to, kCopies);
        return;
    }
    const uint8_t* from = in;
    for (const Field& f : kFileOrder) {
        if (f.integer) {
            uint32_t value = 0;
            // The reverse of the encoding loop: 0x90, 0x01 gives 0x90 + 0x100 = 400. Signed fields
            // pass through as bare bits, so their sign survives.
            for (int i = 0; i < f.width; ++i)
                value |= uint32_t(from[i]) << (8 * i);
            if (f.width == 1)
                to[f.offset] = uint8_t(value);
            else if (f.width == 2) {
                const uint16_t v = uint16_t(value);
                std::memcpy(to + f.offset, &v, 2);
            } else {
                std::memcpy(to + f.offset, &value, 4);
            }
        } else {
            std::memcpy(to + f.offset, from, f.width);
        }
        from += f.width;
    }
}

// Changes the caller's record itself, which must not be null. CommitRecordsLocked calls it before
// EncodeRecord, so the zeros reach the file as well. Has is asked before Reserved4 is touched,
// since the settings it looks for would otherwise be lost.
void ClearReserved(JOBRECORD* record) {
    std::memset(record->Reserved1, 0, sizeof record->Reserved1);
    std::memset(record->Reserved2, 0, sizeof record->Reserved2);
    std::memset(record->Reserved3, 0, sizeof record->Reserved3);
    // Korvan's per-job settings stay with the record; the bytes after them are not ours yet.
    if (JobExtension::Has(*record))
        std::memset(record->Reserved4 + kJobExtensionSize, 0,
                    sizeof record->Reserved4 - kJobExtensionSize);
    else
        std::memset(record->Reserved4, 0, sizeof record->Reserved4);
}

} // namespace detail
} // namespace korva2
