// Whole-record copies between shareable record blocks, and blocks too small to be records.
#include "recordblock.h"
#include "recordlock.h"
#include "store_testing.h"

#include "win16/kernel.h"

#include <gtest/gtest.h>

namespace {

// A record block whose every byte is known: the text names it, the rest is a byte pattern.
HGLOBAL Block(const char* text, uint8_t fill) {
    const HGLOBAL block = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE);
    if (korva2::RecordLock record{block}) {
        // The fill comes first because the text is laid over it. The bytes after the text's NUL
        // keep the pattern, which shows whether a copy took more than the string.
        std::memset(&*record, fill, JOBRECORD_SIZE);
        std::strcpy(record->MessageText, text);
    }
    return block;
}

JOBRECORD Read(HGLOBAL block) {
    JOBRECORD record;
    // A block that cannot be locked leaves 0xEE in every byte, a value none of the fills in these
    // tests uses.
    std::memset(&record, 0xEE, sizeof record);
    if (const korva2::RecordLock locked{block})
        record = *locked;
    return record;
}

bool Same(const JOBRECORD& a, const JOBRECORD& b) {
    // Compares raw bytes, so whatever lies after a text's NUL has to match too.
    return std::memcmp(&a, &b, JOBRECORD_SIZE) == 0;
}

TEST(RecordBlock, CopyTakesTheWholeRecord) {
    // The two fills differ, so a copy that stopped early would leave 0x22 bytes in the target.
    const HGLOBAL from = Block("from", 0x11);
    const HGLOBAL to = Block("to", 0x22);
    ASSERT_TRUE(korva2::CopyRecord(from, to));
    EXPECT_TRUE(Same(Read(to), Read(from)));
    // A block copied onto itself stays as it was.
    const JOBRECORD before = Read(from);
    EXPECT_TRUE(korva2::CopyRecord(from, from));
    EXPECT_TRUE(Same(Read(from), before));
    GlobalFree(from);
    GlobalFree(to);
}

TEST(RecordBlock, NoCopyFromOrIntoABlockThatHoldsNoRecord) {
    // A single missing byte is enough for refusal, whether the block is source or target. The
    // target must not be partly written: job is compared with its earlier bytes below.
    const HGLOBAL small = GlobalAlloc(JOBRECORD_GMEM, JOBRECORD_SIZE - 1);
    const HGLOBAL job = Block("job", 0x33);
    const JOBRECORD before = Read(job);
    EXPECT_FALSE(korva2::CopyRecord(small, job));
    EXPECT_FALSE(korva2::CopyRecord(job, small));
    EXPECT_FALSE(korva2::CopyRecord(0, job));
    EXPECT_FALSE(korva2::CopyRecord(job, 0));
    EXPECT_TRUE(Same(Read(job), before));
    EXPECT_EQ(korva2::DuplicateRecord(small), 0);
    EXPECT_EQ(korva2::DuplicateRecord(0), 0);
    GlobalFree(small);
    GlobalFree(job);
}

TEST(RecordBlock, ADuplicateIsANewBlockOfItsOwn) {
    const HGLOBAL job = Block("job", 0x44);
    const HGLOBAL copy = korva2::DuplicateRecord(job);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, job);
    // At least, not exactly: GlobalAlloc may give a block larger than was asked for.
    EXPECT_GE(GlobalSize(copy), DWORD(JOBRECORD_SIZE));
    EXPECT_TRUE(Same(Read(copy), Read(job)));
    // Writing to the copy and then reading the original shows that the two share no memory.
    if (korva2::RecordLock record{copy})
        std::strcpy(record->MessageText, "changed");
    EXPECT_STREQ(Read(job).MessageText, "job");
    GlobalFree(copy);
    GlobalFree(job);
}

TEST(RecordBlock, ANewBlockHoldsTheRecordInHand) {
    JOBRECORD record = storetest::Job("in hand");
    record.RecordNo = 7;
    const HGLOBAL block = korva2::NewRecordBlock(record);
    ASSERT_NE(block, 0);
    EXPECT_GE(GlobalSize(block), DWORD(JOBRECORD_SIZE));
    EXPECT_TRUE(Same(Read(block), record));
    GlobalFree(block);
}

} // namespace
