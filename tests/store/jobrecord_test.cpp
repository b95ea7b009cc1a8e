// The record's new-job values and its file codec: field order, widths, little-endian integers.
#include "store_private.h"
#include "store_testing.h"

#include <gtest/gtest.h>

using korva2::detail::DecodeRecord;
using korva2::detail::EncodeRecord;

namespace {

// The record is filled with 0x5A bytes before FillNewRecord runs, so a 16-bit field it left alone
// would read 0x5A5A, which is 23130, and fail its check instead of passing on a lucky zero.
TEST(JobRecord, NewRecordHoldsTheNewJobValues) {
    JOBRECORD record;
    std::memset(&record, 0x5A, sizeof record);
    korva2::FillNewRecord(&record);
    EXPECT_EQ(record.RecordNo, -1);
    EXPECT_EQ(record.JobType, JOB_MESSAGE);
    EXPECT_EQ(record.SaveFlag, 0);
    EXPECT_EQ(record.AutoStart, 0);
    EXPECT_EQ(record.RepeatCount, 0);
    EXPECT_STREQ(record.Note, "");
    EXPECT_STREQ(record.MessageText, "Message");
    EXPECT_EQ(record.Speed, 50);
    EXPECT_EQ(record.Fineness, 2);
    EXPECT_EQ(record.Position, 1);
    EXPECT_EQ(record.ScrollType, 0);
    EXPECT_EQ(record.FontHeight, 15);
    EXPECT_EQ(record.FontWeight, 0);
    EXPECT_EQ(record.FontItalic, 0);
    EXPECT_STREQ(record.FontFace, SJ("標準明朝"));
    EXPECT_EQ(record.TextColor, 0x00000000u);
    EXPECT_EQ(record.BackColor, 0x00C0C0C0u);
    EXPECT_EQ(record.WindowWidth, 400);
    EXPECT_EQ(record.WindowHeight, 0);
    EXPECT_EQ(record.TimerFlag, 0);
    // The six values of a start entry are OR-ed together, so the result is 0 exactly when all six
    // are 0. A failure shows the combined bits, not which field held them.
    for (int i = 0; i < JOB_MAX_STARTS; ++i)
        EXPECT_EQ(record.StartKind[i] | record.StartMonth[i] | record.StartDay[i] |
                      record.StartHour[i] | record.StartMinute[i] | record.StartWeekday[i],
                  0);
    EXPECT_STREQ(record.ProgramName, "");
    for (uint8_t b : record.Reserved4)
        EXPECT_EQ(b, 0);
}

// These indexes are the numbers a record stores or the editor passes, so reordering a table would
// change what existing numbers mean. RGB puts red in the lowest byte, so the colour expected at
// index 1 is 0x000000FF.
TEST(JobRecord, NameTablesAreTheEditorsTexts) {
    EXPECT_STREQ(kScrollTypeNames[4], SJ("ブラインド(上から下)"));
    EXPECT_STREQ(kScrollTypeNames[7], SJ("左から右(ﾌﾞﾘﾝｸ)"));
    EXPECT_STREQ(kScrollTypeNames[8], SJ("中心からズーム"));
    EXPECT_STREQ(kFinenessNames[0], SJ("細かい"));
    EXPECT_STREQ(kPositionNames[3], SJ("左下"));
    EXPECT_STREQ(kWeekdayNames[0], SJ("日曜"));
    EXPECT_STREQ(kWeekdayNames[6], SJ("土曜"));
    EXPECT_STREQ(kStartKindLabels[START_WEEKLY], SJ("[曜日]"));
    EXPECT_EQ(kColorTable[1], RGB(255, 0, 0));
}

// Every field gets a value of its own, so a field at a wrong place shows in the bytes.
JOBRECORD Distinct() {
    // Zeroing comes first because DecodeRestoresEveryFieldButTheIndex compares whole structs with
    // memcmp, and that includes padding and the bytes after each string's terminator.
    JOBRECORD r;
    std::memset(&r, 0, sizeof r);
    r.RecordNo = 77;
    // The two bytes differ so that a swapped byte order shows: 0x0102 is stored as 02 01, and
    // reading it the other way round would give 0x0201.
    r.JobType = 0x0102;
    r.AutoStart = 0x0304;
    r.RepeatCount = 999;
    std::strcpy(r.Note, "note");
    r.TimeSignal = 0x0506;
    r.SaveFlag = 0x0708;
    r.Speed = 0x090A;
    r.Fineness = 0x0B0C;
    // A negative value tests the narrowing to one byte: -3 is stored as 0xFD, and a decoder that
    // did not extend the sign would return 253.
    r.Position = -3;
    r.ScrollType = 0x0D0E;
    std::strcpy(r.MessageText, "text");
    r.FontHeight = -15;
    r.FontWeight = 700;
    r.FontItalic = 0xFF;
    std::strcpy(r.FontFace, "face");
    r.TextColor = 0x00112233;
    r.BackColor = 0x00445566;
    r.WindowWidth = 0x1718;
    r.WindowHeight = 0x191A;
    r.TimerFlag = 1;
    // Each array has its own hundred, apart from the kinds, which count from 1. A value therefore
    // names both its array and its entry: 403 can only be StartMinute[3].
    for (int i = 0; i < JOB_MAX_STARTS; ++i) {
        r.StartKind[i] = int16_t(i + 1);
        r.StartMonth[i] = int16_t(100 + i);
        r.StartDay[i] = int16_t(200 + i);
        r.StartHour[i] = int16_t(300 + i);
        r.StartMinute[i] = int16_t(400 + i);
        r.StartWeekday[i] = int16_t(500 + i);
    }
    std::strcpy(r.ProgramName, "prog");
    return r;
}

TEST(JobRecord, FileOrderPutsEachFieldAtItsPlace) {
    uint8_t b[JOBFILE_RECORD_SIZE];
    EncodeRecord(Distinct(), b);
    // Le16 takes a vector and reads it through at(), so a wrong offset beyond the record throws
    // instead of reading past the array.
    const std::vector<uint8_t> bytes(b, b + sizeof b);
    struct Case {
        size_t at;
        int16_t value;
    };
    // In memory the start times are parallel arrays, but the file keeps them entry by entry, six
    // 16-bit values in 12 bytes. Entry 0 begins at 597 with its kind and ends with its weekday at
    // 607, and entry 1 begins at 609 with kind 2. The last case is the weekday of entry 9: 597 +
    // 12 * 9 + 10 = 715, holding 500 + 9.
    const Case cases[] = {
        {0, 0x0102},   {2, 0x0304},   {4, 999},
        {207, 0x0506}, {209, 0x0708}, {257, 0x090A},
        {259, 0x0B0C}, {262, 0x0D0E}, {520, -15},
        {522, 700},    {565, 0x1718}, {567, 0x191A},
        {595, 1},      {597, 1},      {599, 100},
        {601, 200},    {603, 300},    {605, 400},
        {607, 500},    {609, 2},      {597 + 12 * 9 + 10, 509},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storetest::Le16(bytes, c.at), c.value) << "at " << c.at;
    EXPECT_EQ(b[261], 0xFD); // Position, one byte
    // FontItalic takes one byte here, which is why the font face starts at the very next offset,
    // 525.
    EXPECT_EQ(b[524], 0xFF);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 6), "note");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 264), "text");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 525), "face");
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 737), "prog");
    // TextColor 0x00112233 is stored lowest byte first, like the 16-bit fields.
    const uint8_t color[4] = {0x33, 0x22, 0x11, 0x00};
    EXPECT_EQ(std::memcmp(b + 557, color, 4), 0);
}

TEST(JobRecord, DecodeRestoresEveryFieldButTheIndex) {
    const JOBRECORD original = Distinct();
    uint8_t b[JOBFILE_RECORD_SIZE];
    EncodeRecord(original, b);
    JOBRECORD back;
    std::memset(&back, 0, sizeof back);
    DecodeRecord(b, &back);
    // The index is not carried in the bytes: Distinct set it to 77, yet 0 comes back. It is then
    // copied over so that the memcmp can cover all the rest of the struct.
    EXPECT_EQ(back.RecordNo, 0);
    back.RecordNo = original.RecordNo;
    EXPECT_EQ(std::memcmp(&back, &original, sizeof back), 0);
    EXPECT_EQ(back.Position, -3); // read sign-extended
    EXPECT_EQ(back.ScrollType, 0x0D0E);
}

} // namespace
