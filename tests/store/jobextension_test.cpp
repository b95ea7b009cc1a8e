// The per-job extension: its bytes, the defaults of a record without it, and that every path
// through the job file keeps it while a record without it stays as it was, byte for byte.
#include "jobextension.h"
#include "jobfile_commit.h"
#include "store_private.h"
#include "store_testing.h"

#include <gtest/gtest.h>

#include <filesystem>

using korva2::JobExtension;
using namespace storetest;

namespace {

constexpr char kJobs[] = "KOR2JOB.DAT";

// Views the record as it lies in memory, so offsets count from the start of the struct. The
// pointer is good only as long as the record lives.
const uint8_t* Bytes(const JOBRECORD& record) {
    return reinterpret_cast<const uint8_t*>(&record);
}

// Each value differs from the default, so a lost field is noticed. The two bytes of 0x0123 differ
// to reveal their order, and the identity runs from 0xA0 to 0xAF to reveal a shift.
JobExtension Settings() {
    JobExtension e;
    e.holidayRule = 2;
    e.once = true;
    e.lateRule = korva2::LATE_NEVER;
    e.snoozeMinutes = 0x0123;
    for (int i = 0; i < korva2::kJobIdentitySize; ++i)
        e.identity[i] = uint8_t(0xA0 + i);
    return e;
}

JOBRECORD Extended(const std::string& text) {
    JOBRECORD record = Job(text);
    JobExtension::Write(&record, Settings());
    return record;
}

// A failed ASSERT leaves only this helper and the calling test goes on, so the text in where has
// to tell which step lost the settings.
void ExpectSettings(const JOBRECORD& record, const std::string& where) {
    ASSERT_TRUE(JobExtension::Has(record)) << where;
    const JobExtension e = JobExtension::Read(record);
    EXPECT_EQ(e.holidayRule, 2) << where;
    EXPECT_TRUE(e.once) << where;
    EXPECT_EQ(e.lateRule, korva2::LATE_NEVER) << where;
    EXPECT_EQ(e.snoozeMinutes, 0x0123) << where;
    EXPECT_EQ(e.identity, Settings().identity) << where;
}

// Pins the layout, because files already written depend on it: mark, version, holiday rule, once,
// late rule, two bytes of snooze minutes with the low one first, then the identity. That is 867 +
// 7 = 874 for the identity's start and 874 + 16 = 890 for the first byte behind it.
TEST(JobExtension, LiesInTheLastReservedFieldAsItsBytesAreDefined) {
    const JOBRECORD record = Extended("x");
    const uint8_t* b = Bytes(record);
    EXPECT_EQ(b[867], 0x4B);
    EXPECT_EQ(b[868], 1);
    EXPECT_EQ(b[869], 2);
    EXPECT_EQ(b[870], 1);
    EXPECT_EQ(b[871], 2);
    EXPECT_EQ(b[872], 0x23);
    EXPECT_EQ(b[873], 0x01);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b[874 + i], 0xA0 + i);
    // Whatever follows the extension must be zero up to the record's end.
    for (int i = 890; i < JOBRECORD_SIZE; ++i)
        EXPECT_EQ(b[i], 0) << i;
    ExpectSettings(record, "read back");
}

TEST(JobExtension, WithoutTheMarkARecordReadsAsTheDefaults) {
    JOBRECORD record = Job("plain");
    const struct {
        const char* what;
        uint8_t mark, version;
    } cases[] = {{"zeros", 0, 0}, {"no mark", 0x4C, 1}, {"unknown version", 0x4B, 2}};
    for (const auto& c : cases) {
        // Fills the field with non-zero bytes first, so a reader that ignored the mark or the
        // version would return 0x11 values instead of the defaults.
        std::memset(record.Reserved4, 0x11, sizeof record.Reserved4);
        record.Reserved4[0] = c.mark;
        record.Reserved4[1] = c.version;
        EXPECT_FALSE(JobExtension::Has(record)) << c.what;
        const JobExtension e = JobExtension::Read(record);
        EXPECT_TRUE(e.IsDefault() && !e.HasIdentity()) << c.what;
    }
}

// Writing an extension of defaults removes an earlier one completely: the record again equals one
// that never had any, compared over all its bytes. One setting alone is enough for the mark and
// does not bring an identity with it.
TEST(JobExtension, OnlyASettingOrAnIdentityWritesTheMark) {
    JOBRECORD record = Extended("x");
    JobExtension::Write(&record, JobExtension{});
    const JOBRECORD plain = Job("x");
    EXPECT_EQ(std::memcmp(&record, &plain, sizeof record), 0);

    JobExtension late;
    late.lateRule = korva2::LATE_ALWAYS;
    JobExtension::Write(&record, late);
    EXPECT_TRUE(JobExtension::Has(record));
    EXPECT_FALSE(JobExtension::Read(record).HasIdentity());
}

// Record a already has a setting and b has no extension at all, so both ways of adding an identity
// are covered. A second call succeeds but leaves the identity as it is, and clearing it leaves the
// setting alone.
TEST(JobExtension, AnIdentityIsRandomAndGivenOnce) {
    JOBRECORD a = Job("a"), b = Job("b");
    JobExtension settings;
    settings.once = true;
    JobExtension::Write(&a, settings);
    ASSERT_TRUE(JobExtension::EnsureIdentity(&a));
    ASSERT_TRUE(JobExtension::EnsureIdentity(&b));
    const JobExtension first = JobExtension::Read(a);
    EXPECT_TRUE(first.HasIdentity());
    EXPECT_TRUE(first.once);
    EXPECT_NE(first.identity, JobExtension::Read(b).identity);
    ASSERT_TRUE(JobExtension::EnsureIdentity(&a));
    EXPECT_EQ(JobExtension::Read(a).identity, first.identity);

    JobExtension::ClearIdentity(&a);
    EXPECT_FALSE(JobExtension::Read(a).HasIdentity());
    EXPECT_TRUE(JobExtension::Read(a).once);
    JobExtension::ClearIdentity(&b); // nothing else set: back to the plain record
    const JOBRECORD plain = Job("b");
    EXPECT_EQ(std::memcmp(&b, &plain, sizeof b), 0);
}

// A file made of records as any writer of the plain format leaves them.
void WritePlainFile() {
    ASSERT_TRUE(AppendJobs(kJobs, 3));
}

// Each writer gets back exactly what was read, so any changed byte comes from the writer itself.
TEST(JobExtension, APlainFileGoesBackByteForByteThroughEveryWriter) {
    WritePlainFile();
    const std::vector<uint8_t> original = ReadBytes(kJobs);
    std::vector<JOBRECORD> records;
    ASSERT_EQ(korva2::ReadJobFile(kJobs, records), 1);

    // The records carry the numbers they were read with, so each save overwrites its own place
    // instead of appending.
    for (JOBRECORD& r : records)
        ASSERT_EQ(KORFILESAVE(kJobs, &r), 1);
    EXPECT_EQ(ReadBytes(kJobs), original) << "saved one by one";

    std::vector<JOBRECORD*> pointers;
    for (JOBRECORD& r : records)
        pointers.push_back(&r);
    ASSERT_EQ(korva2::CommitJobFile(kJobs, pointers.data(), int16_t(pointers.size())), 1);
    EXPECT_EQ(ReadBytes(kJobs), original) << "committed";

    {
        korva2::JobFileUpdate update(kJobs);
        ASSERT_EQ(update.Read(records), 1);
        // Reading refills the vector and may move its elements, so the earlier pointers can't be
        // used any more.
        pointers.clear();
        for (JOBRECORD& r : records)
            pointers.push_back(&r);
        ASSERT_EQ(update.Commit(pointers.data(), int16_t(pointers.size())), 1);
    }
    EXPECT_EQ(ReadBytes(kJobs), original) << "updated";
}

TEST(JobExtension, ItSurvivesEveryReadAndWriteOfTheJobFile) {
    WritePlainFile();
    JOBRECORD record = Extended("extended");
    // Bytes past the extension are not ours to keep.
    record.Reserved4[40] = 0x99;
    // The extension takes the first 7 + 16 = 23 bytes of Reserved4, so byte 40 lies outside it.
    // The save clears that byte in the caller's record too and sets RecordNo to the new place.
    ASSERT_EQ(KORFILESAVE(kJobs, &record), 1);
    ExpectSettings(record, "appended");
    EXPECT_EQ(record.Reserved4[40], 0);
    const int16_t index = record.RecordNo;
    const std::vector<uint8_t> file = ReadBytes(kJobs);
    // In the file the mark is 865 bytes into the record, not 867 as in memory.
    ASSERT_EQ(file.at(size_t(korva2::detail::RecordOffset(index)) + 865), 0x4B);

    JOBRECORD back;
    korva2::SetReadCursor(index);
    ASSERT_EQ(KORFILEREAD(kJobs, &back, KORFILE_CURRENT), 1);
    ExpectSettings(back, "read");
    // Changes a field outside the extension and saves in place; the window size is then stored
    // through a separate path, and neither may disturb the settings.
    back.RepeatCount = 3;
    ASSERT_EQ(KORFILESAVE(kJobs, &back), 1);
    ASSERT_EQ(korva2::SaveWindowSize(kJobs, index, 320, 60), 1);

    std::vector<JOBRECORD> records;
    ASSERT_EQ(korva2::ReadJobFile(kJobs, records), 1);
    ExpectSettings(records.at(size_t(index)), "overwritten, resized, read whole");
    EXPECT_EQ(records.at(size_t(index)).RepeatCount, 3);

    // The job book's commit, with the extended job moved to the front.
    std::vector<JOBRECORD*> pointers = {&records[size_t(index)]};
    for (size_t i = 0; i < records.size(); ++i)
        if (i != size_t(index))
            pointers.push_back(&records[i]);
    {
        korva2::JobFileUpdate update(kJobs);
        ASSERT_EQ(update.Commit(pointers.data(), int16_t(pointers.size())), 1);
    }
    ASSERT_EQ(korva2::CommitJobFile(kJobs, pointers.data(), int16_t(pointers.size())), 1);
    ASSERT_EQ(KORFILEREAD(kJobs, &back, KORFILE_FIRST), 1);
    ExpectSettings(back, "committed");
    // Reads a plain job into the buffer that just held the extended one; its reserved bytes must
    // come back as zeros, with nothing left over from the record before.
    ASSERT_EQ(KORFILEREAD(kJobs, &back, KORFILE_NEXT), 1);
    EXPECT_FALSE(JobExtension::Has(back));
    for (uint8_t b : back.Reserved4)
        EXPECT_EQ(b, 0);
}

} // namespace
