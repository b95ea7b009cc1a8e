// Global memory: blocks by handle, inside one process and across the processes of a desktop.
#include "gmem_process.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These tests check global memory through its public calls, first inside one process and then with
// helper programs that get a handle as text and use the same block. Blocks made with these flags
// can be reached by every process of the desktop and live in its folder on disk, while blocks
// without the sharing flag belong to the process that made them. Small helpers write and read a
// block by locking it, touching its bytes and unlocking it again. A test frees what it made where
// later tests could be disturbed by it, since handles and the desktop's heap are shared.
constexpr UINT kShared = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
// The helper program's first argument picks what it does. The tests count on exit code 0 for
// success and 1 for a handle it cannot use.
const std::string kPeer = std::string(PEER_DIR) + "/gmem_peer";

// Hexadecimal without a prefix is how handles travel on the helper's command line; ParseHandle
// reads the same form back. The buffer has room for seven digits and the terminator.
std::string Hex(HGLOBAL mem) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", mem);
    return text;
}

// Reading stops at the first character that is no hex digit, so the newline after a printed handle
// does no harm. Text without a number gives 0, which is never a good handle.
HGLOBAL ParseHandle(const std::string& text) {
    return static_cast<HGLOBAL>(std::strtoul(text.c_str(), nullptr, 16));
}

// Takes one handle from each line; an empty line would come out as 0.
std::vector<HGLOBAL> ParseHandles(const std::string& text) {
    std::vector<HGLOBAL> handles;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        handles.push_back(ParseHandle(line));
    return handles;
}

// Fills a block with a pattern that shows moved or lost bytes.
void Fill(HGLOBAL mem, DWORD bytes) {
    auto* p = static_cast<uint8_t*>(GlobalLock(mem));
    // Stops only this helper, not the test that called it. A zero-size block must give an address
    // here as well, since the resizing tests fill blocks of 0 bytes.
    ASSERT_NE(p, nullptr);
    for (DWORD i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(i * 7 + 1);
    GlobalUnlock(mem);
}

// Reads up to the first zero byte, so the block must hold one. A failed lock gives a text that no
// test writes, which makes the comparison fail readably instead of crashing. The text is copied
// before the unlock, after which the address may no longer be used.
std::string Text(HGLOBAL mem) {
    const char* p = static_cast<const char*>(GlobalLock(mem));
    if (!p)
        return "<no lock>";
    std::string text(p);
    GlobalUnlock(mem);
    return text;
}

// Nothing compares the text with the block's size, so the caller must have made the block large
// enough for it and its terminator.
void Put(HGLOBAL mem, const char* text) {
    char* p = static_cast<char*>(GlobalLock(mem));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, text);
    GlobalUnlock(mem);
}

TEST(GlobalMemory, NewBlocksAreZeroFilledOfTheAskedSize) {
    // Zeros are expected even for the flags that do not ask for them. The odd size 917 shows
    // whether GlobalSize tells the size asked for or one rounded up.
    for (UINT flags : {UINT(kShared), UINT(GHND), UINT(GMEM_MOVEABLE), UINT(GMEM_FIXED)}) {
        const HGLOBAL mem = GlobalAlloc(flags, 917);
        ASSERT_NE(mem, 0) << flags;
        EXPECT_EQ(GlobalSize(mem), 917u);
        const auto* p = static_cast<const uint8_t*>(GlobalLock(mem));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(std::all_of(p, p + 917, [](uint8_t b) { return b == 0; })) << flags;
        GlobalUnlock(mem);
        // GlobalFree gives 0 on success and the handle itself on failure.
        EXPECT_EQ(GlobalFree(mem), 0);
    }
}

// A block made from contents holds exactly them, in new space and in space freed before, and
// without contents it is zero-filled like any new block.
TEST(GlobalMemory, FilledBlocksHoldTheirContentsAndNothingOlder) {
    std::vector<uint8_t> contents(917);
    // Another pattern than Fill's, so bytes left over from the old block cannot pass for these
    // contents.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<uint8_t>(i * 13 + 5);
    for (UINT flags : {UINT(kShared), UINT(GHND)}) {
        const HGLOBAL old = GlobalAlloc(flags, 917);
        // Leaves a known pattern behind in the space about to be freed, so that a block placed
        // there would show anything not overwritten.
        Fill(old, 917);
        ASSERT_EQ(GlobalFree(old), 0);
        for (const bool fresh : {false, true}) {
            const HGLOBAL mem = GlobalAllocFilled(flags, 917, contents.data());
            ASSERT_NE(mem, 0) << flags;
            EXPECT_EQ(GlobalSize(mem), 917u);
            const auto* p = static_cast<const uint8_t*>(GlobalLock(mem));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(std::equal(p, p + 917, contents.begin())) << flags << " fresh " << fresh;
            GlobalUnlock(mem);
            // The first block is kept, so the second cannot be given the same space and has to
            // come from elsewhere. Only the second is freed, leaving its bytes where the zeroed
            // block below may land.
            if (fresh)
                EXPECT_EQ(GlobalFree(mem), 0);
        }
        const HGLOBAL zeroed = GlobalAllocFilled(flags, 917, nullptr);
        const auto* z = static_cast<const uint8_t*>(GlobalLock(zeroed));
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(std::all_of(z, z + 917, [](uint8_t b) { return b == 0; })) << flags;
        GlobalUnlock(zeroed);
        EXPECT_EQ(GlobalFree(zeroed), 0);
    }
}

TEST(GlobalMemory, LocksNestAndKeepTheirAddress) {
    const HGLOBAL mem = GlobalAlloc(kShared, 16);
    void* first = GlobalLock(mem);
    ASSERT_NE(first, nullptr);
    // A second lock raises the count and must give the same address, as the first holder is still
    // using it.
    EXPECT_EQ(GlobalLock(mem), first);
    // GlobalUnlock tells whether the block is still locked afterwards: two locks give true, then
    // false. One unlock too many is false again and must not spoil the count, which the next two
    // lines check.
    EXPECT_TRUE(GlobalUnlock(mem)); // still locked once
    EXPECT_FALSE(GlobalUnlock(mem));
    EXPECT_FALSE(GlobalUnlock(mem)); // not locked at all
    Put(mem, "kept");
    EXPECT_EQ(Text(mem), "kept");
    GlobalFree(mem);
}

TEST(GlobalMemory, BadHandlesFailWithoutHarm) {
    const HGLOBAL freed = GlobalAlloc(kShared, 917);
    ASSERT_EQ(GlobalFree(freed), 0);
    // Each call has its own sign of failure: a null address, false, size 0, handle 0, and from
    // GlobalFree the handle it was given.
    for (HGLOBAL mem : {HGLOBAL(0), freed}) {
        SCOPED_TRACE(mem);
        EXPECT_EQ(GlobalLock(mem), nullptr);
        EXPECT_FALSE(GlobalUnlock(mem));
        EXPECT_EQ(GlobalSize(mem), 0u);
        EXPECT_EQ(GlobalReAlloc(mem, 10, GMEM_MOVEABLE), 0);
        EXPECT_EQ(GlobalFree(mem), mem);
    }
}

// Many blocks locked in one go are each locked as GlobalLock locks it, and let go again.
TEST(GlobalMemory, BlocksLockedTogetherAreEachLockedOnce) {
    const HGLOBAL shared = GlobalAlloc(kShared, 917);
    const HGLOBAL own = GlobalAlloc(GHND, 33);
    const HGLOBAL empty = GlobalAlloc(kShared, 0);
    const HGLOBAL freed = GlobalAlloc(kShared, 12);
    // Freed only after the other blocks exist, so none of them can have been given its handle.
    ASSERT_EQ(GlobalFree(freed), 0);
    Put(shared, "shared");
    Put(own, "own");
    // The bad entries stand between good ones, so the batch has to leave them at null and still
    // lock those that follow.
    const HGLOBAL mems[] = {shared, 0, own, freed, empty};
    void* addresses[5];
    DWORD sizes[5];
    GlobalLockBlocks(mems, 5, addresses, sizes);
    EXPECT_STREQ(static_cast<const char*>(addresses[0]), "shared");
    EXPECT_STREQ(static_cast<const char*>(addresses[2]), "own");
    EXPECT_NE(addresses[4], nullptr); // a zero-size block locks, with nothing to read
    EXPECT_EQ(addresses[1], nullptr);
    EXPECT_EQ(addresses[3], nullptr);
    const DWORD expected[] = {917, 0, 33, 0, 0};
    for (int i : {0, 2, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sizes[i], expected[i]);
        // Locking once more gives the address the batch gave. The unlock after it answers true
        // because the batch's own lock still counts.
        EXPECT_EQ(GlobalLock(mems[i]), addresses[i]);
        EXPECT_TRUE(GlobalUnlock(mems[i])); // still held by the batch
    }
    // Takes the same handles along with the addresses from the locking call, in which the two bad
    // entries are null.
    GlobalUnlockBlocks(mems, 5, addresses);
    for (int i : {0, 2, 4}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(GlobalUnlock(mems[i])); // not locked at all
        EXPECT_EQ(GlobalFree(mems[i]), 0);
    }
}

TEST(GlobalMemory, HandlesAreNonzeroAndUnique) {
    std::set<HGLOBAL> seen;
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < 3000; ++i) {
        // Private and shareable blocks take turns and all 3000 are held at once, so a handle given
        // twice is a real clash and not a reuse.
        const HGLOBAL mem = GlobalAlloc(i % 2 ? kShared : GHND, 4);
        ASSERT_NE(mem, 0);
        ASSERT_TRUE(seen.insert(mem).second) << "handle given twice: " << mem;
        blocks.push_back(mem);
    }
    for (HGLOBAL mem : blocks)
        EXPECT_EQ(GlobalFree(mem), 0);
}

// Sizes in bytes, before and after the resize.
struct ReAllocCase {
    DWORD from, to;
};

class GlobalReAllocTest : public testing::TestWithParam<ReAllocCase> {};

TEST_P(GlobalReAllocTest, KeepsContentAndZeroesTheGrownPart) {
    const auto [from, to] = GetParam();
    const HGLOBAL mem = GlobalAlloc(kShared, from);
    ASSERT_NE(mem, 0);
    Fill(mem, from);
    // The result is used from here on, not the old handle, because a resize may hand back a
    // different one.
    const HGLOBAL moved = GlobalReAlloc(mem, to, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(moved, 0);
    ASSERT_EQ(GlobalSize(moved), to);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(moved));
    ASSERT_NE(p, nullptr);
    // Below the old size the pattern must have survived, above it there must be zeros. When
    // shrinking only the first part applies, and with a new size of 0 the loop has nothing to
    // check beyond the lock.
    for (DWORD i = 0; i < to; ++i)
        ASSERT_EQ(p[i], i < from ? static_cast<uint8_t>(i * 7 + 1) : 0) << "byte " << i;
    GlobalUnlock(moved);
    EXPECT_EQ(GlobalFree(moved), 0);
}

// Covers growing, shrinking, going to and from nothing, staying at nothing, and a large block that
// grows by a single byte.
INSTANTIATE_TEST_SUITE_P(Sizes, GlobalReAllocTest,
                         testing::Values(ReAllocCase{917, 5000}, ReAllocCase{917, 100},
                                         ReAllocCase{2, 0}, ReAllocCase{0, 2}, ReAllocCase{0, 0},
                                         ReAllocCase{100000, 100001}),
                         [](const testing::TestParamInfo<ReAllocCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so the sizes are spelled out, as in From917To5000.
                             return "From" + std::to_string(info.param.from) + "To" +
                                    std::to_string(info.param.to);
                         });

// The way a growable array uses a block: one element more per step, down to zero and back.
TEST(GlobalMemory, GrowingByOneElementKeepsEveryElement) {
    HGLOBAL mem = GlobalAlloc(GHND, 2);
    for (uint16_t n = 1; n <= 100; ++n) {
        // The block is made with room for one element, so resizing starts with the second; by the
        // hundredth it has 200 bytes.
        if (n > 1)
            mem = GlobalReAlloc(mem, n * 2u, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ASSERT_NE(mem, 0);
        auto* values = static_cast<uint16_t*>(GlobalLock(mem));
        ASSERT_NE(values, nullptr);
        values[n - 1] = static_cast<uint16_t>(n * 10);
        // Looks at all elements after each step, so a loss is reported at the resize that caused
        // it.
        for (uint16_t i = 0; i < n; ++i)
            ASSERT_EQ(values[i], (i + 1) * 10) << "after " << n << " elements";
        GlobalUnlock(mem);
    }
    // Shrinking to nothing keeps the block and its handle usable; it is not the same as freeing
    // it.
    mem = GlobalReAlloc(mem, 0, GMEM_MOVEABLE);
    ASSERT_NE(mem, 0);
    EXPECT_EQ(GlobalSize(mem), 0u);
    EXPECT_NE(GlobalLock(mem), nullptr); // a zero-size block exists; locking it is no failure
    GlobalUnlock(mem);
    mem = GlobalReAlloc(mem, 2, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(mem, 0);
    // The first element was 10 before the block shrank to nothing, so a 0 here shows that the
    // space was cleared and not just given back.
    EXPECT_EQ(*static_cast<uint16_t*>(GlobalLock(mem)), 0);
    GlobalUnlock(mem);
    EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemory, AddressLockedBeforeAReallocStaysReadable) {
    const HGLOBAL mem = GlobalAlloc(kShared, 917);
    Put(mem, "before");
    const char* old = static_cast<const char*>(GlobalLock(mem));
    ASSERT_NE(old, nullptr);
    // The ten bytes left still hold "before" and its terminator. The old address must go on
    // working until the unlock, wherever the block's contents are now.
    ASSERT_NE(GlobalReAlloc(mem, 10, GMEM_MOVEABLE), 0);
    EXPECT_STREQ(old, "before");
    GlobalUnlock(mem);
    EXPECT_EQ(Text(mem), "before");
    GlobalFree(mem);
}

fs::path BlockFolder() {
    // The environment variable has to be set before this is called, since a path cannot be built
    // from a null pointer.
    return fs::path(getenv("KORVAN_DESKTOP")) / "gmem";
}

// The desktop's block folder as names and sizes, with the bytes of the shareable blocks' heap.
std::string FolderState() {
    std::string state;
    // A folder is listed in no particular order, so the names are sorted through a set; otherwise
    // two equal states could compare as different.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(BlockFolder()))
        names.insert(entry.path().filename().string() + " " +
                     std::to_string(entry.file_size()));
    for (const std::string& name : names)
        state += name + "\n";
    // The heap's bytes are added because a block can change inside the file without changing its
    // size.
    std::ifstream heap(BlockFolder() / "blocks", std::ios::binary);
    return state + std::string(std::istreambuf_iterator<char>(heap), {});
}

TEST(GlobalMemory, PrivateBlocksTouchNoFileOfTheDesktop) {
    const HGLOBAL first = GlobalAlloc(GHND, 16); // claims this process's first run of handles
    ASSERT_NE(first, 0);
    // Makes sure the shared heap is already in use when the state is taken, so its creation cannot
    // count as a change.
    const HGLOBAL shared = GlobalAlloc(kShared, 16);
    const std::string before = FolderState();
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < 40; ++i) {
        const HGLOBAL mem = GlobalAlloc(i % 2 ? GHND : GMEM_FIXED, 917);
        ASSERT_NE(mem, 0);
        ASSERT_NE(mem, shared);
        Fill(mem, 917);
        // Growing from 917 to 2000 bytes is part of the test: it must not fall back on the shared
        // heap either, and a private block has to keep its handle.
        blocks.push_back(GlobalReAlloc(mem, 2000, GMEM_MOVEABLE | GMEM_ZEROINIT));
        ASSERT_EQ(blocks.back(), mem);
    }
    for (HGLOBAL mem : blocks)
        ASSERT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(FolderState(), before) << "no file made, changed or removed; no change counted";
    GlobalFree(first);
    GlobalFree(shared);
}

// Shareable blocks share one file of the desktop, and the space of freed ones is used again.
TEST(GlobalMemory, ShareableBlocksMakeNoFileEachAndReuseFreedSpace) {
    // The first block is made before the folder is listed, so the heap file is already there and
    // the 999 that follow must add nothing.
    std::vector<HGLOBAL> blocks = {GlobalAlloc(kShared, 917)};
    const std::set<fs::path> before(fs::directory_iterator(BlockFolder()), {});
    for (int i = 1; i < 1000; ++i) {
        blocks.push_back(GlobalAlloc(kShared, 917));
        ASSERT_NE(blocks.back(), 0);
    }
    EXPECT_EQ(std::set<fs::path>(fs::directory_iterator(BlockFolder()), {}), before);
    const auto grown = fs::file_size(BlockFolder() / "blocks");
    for (int round = 0; round < 20; ++round)
        for (HGLOBAL& mem : blocks) {
            ASSERT_EQ(GlobalFree(mem), 0);
            // Even rounds replace each block by one of 3000 bytes and odd rounds go back to 917,
            // so freed space of one size is there to be used when that size comes round again.
            mem = GlobalAlloc(kShared, round % 2 ? 917 : 3000);
            ASSERT_NE(mem, 0);
        }
    for (HGLOBAL mem : blocks)
        EXPECT_EQ(GlobalFree(mem), 0);
    // Both sizes' space once: blocks freed and made again take no more.
    EXPECT_LE(fs::file_size(BlockFolder() / "blocks"), grown + 1000 * 3100 + (2 << 20));
}

// Storage freed or moved while locked is not given to another block before the unlock.
TEST(GlobalMemory, LockedStorageIsNotReusedUntilTheUnlock) {
    const HGLOBAL freed = GlobalAlloc(kShared, 917);
    const HGLOBAL moved = GlobalAlloc(kShared, 917);
    Put(freed, "freed");
    Put(moved, "moved");
    // These two locks are what must keep the old storage from being given away; both addresses are
    // read again after the blocks have been freed and moved.
    const char* freedBytes = static_cast<const char*>(GlobalLock(freed));
    const char* movedBytes = static_cast<const char*>(GlobalLock(moved));
    ASSERT_EQ(GlobalFree(freed), 0);
    ASSERT_NE(GlobalReAlloc(moved, 5000, GMEM_MOVEABLE), 0);
    std::vector<HGLOBAL> others;
    // Fifty blocks of the same size would fill the two old places at once if these were on offer,
    // and Fill would overwrite the texts.
    for (int i = 0; i < 50; ++i) {
        others.push_back(GlobalAlloc(kShared, 917));
        Fill(others.back(), 917);
    }
    EXPECT_STREQ(freedBytes, "freed");
    EXPECT_STREQ(movedBytes, "moved");
    // The handle is already freed, yet the unlock is still needed to let go of its storage. False
    // means that no lock is left.
    EXPECT_FALSE(GlobalUnlock(freed));
    EXPECT_FALSE(GlobalUnlock(moved));
    EXPECT_EQ(Text(moved), "moved");
    for (HGLOBAL mem : others)
        EXPECT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(GlobalFree(moved), 0);
}

// ---- Across processes ----

TEST(GlobalMemoryProcesses, AnotherProcessWritesAShareableBlock) {
    const HGLOBAL mem = GlobalAlloc(kShared, 917);
    Put(mem, "from A");
    EXPECT_EQ(Text(mem), "from A"); // this process has the block mapped now
    ASSERT_EQ(gmem::Run({kPeer, "write", Hex(mem), "from B"}), 0);
    // The block was mapped before the other process wrote to it, so the new text must show through
    // the mapping that already exists.
    EXPECT_EQ(Text(mem), "from B");
    std::string out;
    ASSERT_EQ(gmem::Run({kPeer, "read", Hex(mem)}, &out), 0);
    // The helper prints the block's size and then its text, so this checks that both processes
    // agree on the size as well.
    EXPECT_EQ(out, "917 from B\n");
    EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemoryProcesses, AnotherProcessReadsAFilledBlock) {
    const char text[] = "made whole";
    const HGLOBAL mem = GlobalAllocFilled(kShared, sizeof text, text);
    std::string out;
    ASSERT_EQ(gmem::Run({kPeer, "read", Hex(mem)}, &out), 0);
    // The size counts the terminator, so the helper should print 11 for the ten letters and
    // spaces.
    EXPECT_EQ(out, std::to_string(sizeof text) + " made whole\n");
    EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemoryProcesses, ShareableBlockOutlivesTheProcessThatMadeIt) {
    std::string out;
    // Run returns the helper's exit code, so the maker has ended before its block is used. A
    // second helper then writes to it and this process frees it, neither of which made it.
    ASSERT_EQ(gmem::Run({kPeer, "alloc", "1"}, &out), 0);
    const HGLOBAL mem = ParseHandle(out);
    ASSERT_NE(mem, 0);
    ASSERT_EQ(gmem::Run({kPeer, "write", Hex(mem), "left behind"}), 0);
    EXPECT_EQ(GlobalSize(mem), 917u);
    EXPECT_EQ(Text(mem), "left behind");
    EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemoryProcesses, PrivateBlockEndsWithItsProcess) {
    std::string out;
    ASSERT_EQ(gmem::Run({kPeer, "private"}, &out), 0);
    const HGLOBAL mem = ParseHandle(out);
    ASSERT_NE(mem, 0);
    // The handle was good in its own process, but the block went away with it and must now fail
    // like any bad handle.
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);
}

TEST(GlobalMemoryProcesses, PrivateHandlesNameNoOtherProcesssBlock) {
    // The helper stays alive with its 100 private blocks until Finish, so its handles are in use
    // during all the checks below.
    gmem::Process holder({kPeer, "hold-private", "100"});
    std::vector<HGLOBAL> theirs;
    for (int i = 0; i < 100; ++i)
        theirs.push_back(ParseHandle(holder.ReadLine()));
    std::vector<HGLOBAL> ours;
    for (int i = 0; i < 200; ++i)
        ours.push_back(GlobalAlloc(i % 2 ? kShared : GHND, 917));
    std::vector<HGLOBAL> all = ours;
    all.insert(all.end(), theirs.begin(), theirs.end());
    // A set drops duplicates, so equal sizes mean that none of the 300 handles is shared, even
    // between private blocks of different processes.
    EXPECT_EQ(std::set<HGLOBAL>(all.begin(), all.end()).size(), all.size());
    for (HGLOBAL mem : theirs) { // a bad handle here, however it arrived
        ASSERT_NE(mem, 0);
        EXPECT_EQ(GlobalLock(mem), nullptr);
        EXPECT_EQ(GlobalSize(mem), 0u);
        EXPECT_EQ(GlobalFree(mem), mem);
    }
    // The first block is one of the private ones, as even numbers use GHND. Another process must
    // fail to read, write or free it and leave its text as it was.
    const HGLOBAL mine = ours[0];
    Put(mine, "only here");
    EXPECT_EQ(gmem::Run({kPeer, "read", Hex(mine)}), 1);
    EXPECT_EQ(gmem::Run({kPeer, "write", Hex(mine), "from B"}), 1);
    EXPECT_EQ(gmem::Run({kPeer, "free", Hex(mine)}), 1);
    EXPECT_EQ(Text(mine), "only here");
    EXPECT_EQ(holder.Finish(), 0);
    for (HGLOBAL mem : ours)
        EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemoryProcesses, BlockFreedElsewhereNoLongerLocks) {
    const HGLOBAL mem = GlobalAlloc(kShared, 917);
    // Writing maps the block into this process first. After the other process frees it, that
    // mapping must not make the handle look good here.
    Put(mem, "mapped here");
    ASSERT_EQ(gmem::Run({kPeer, "free", Hex(mem)}), 0);
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);
    EXPECT_EQ(GlobalFree(mem), mem);
    EXPECT_NE(gmem::Run({kPeer, "free", Hex(mem)}), 0); // and not twice
}

TEST(GlobalMemoryProcesses, BlocksLockedTogetherSeeWhatOthersFreedAndResized) {
    const HGLOBAL gone = GlobalAlloc(kShared, 917);
    const HGLOBAL grown = GlobalAlloc(kShared, 917);
    // Both blocks are mapped here before other processes change them, so the batch has to notice
    // that one is gone and the other has grown.
    Put(gone, "mapped here");
    Put(grown, "old");
    ASSERT_EQ(gmem::Run({kPeer, "free", Hex(gone)}), 0);
    ASSERT_EQ(gmem::Run({kPeer, "realloc", Hex(grown), "3000", "new"}), 0);
    const HGLOBAL mems[] = {gone, grown};
    void* addresses[2];
    DWORD sizes[2];
    GlobalLockBlocks(mems, 2, addresses, sizes);
    EXPECT_EQ(addresses[0], nullptr);
    ASSERT_NE(addresses[1], nullptr);
    EXPECT_STREQ(static_cast<const char*>(addresses[1]), "new");
    EXPECT_EQ(sizes[1], 3000u);
    GlobalUnlockBlocks(mems, 2, addresses);
    EXPECT_FALSE(GlobalUnlock(grown));
    EXPECT_EQ(GlobalFree(grown), 0);
}

TEST(GlobalMemoryProcesses, BlockReallocatedElsewhereShowsItsNewSize) {
    const HGLOBAL mem = GlobalAlloc(kShared, 917);
    Fill(mem, 917);
    // Overwrites only the first four bytes of the pattern, so the rest can still show whether the
    // contents were carried over.
    Put(mem, "old");
    ASSERT_EQ(gmem::Run({kPeer, "realloc", Hex(mem), "3000", "new"}), 0);
    EXPECT_EQ(GlobalSize(mem), 3000u);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(mem));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(p), "new");
    // The last byte of the old size, 916 * 7 + 1 = 6413, is 13 as a byte and must have survived.
    // The last byte of the new size must be zero.
    EXPECT_EQ(p[916], static_cast<uint8_t>(916 * 7 + 1));
    EXPECT_EQ(p[2999], 0);
    GlobalUnlock(mem);
    EXPECT_EQ(GlobalFree(mem), 0);
}

TEST(GlobalMemoryProcesses, HandlesAreUniqueAcrossProcesses) {
    std::vector<std::unique_ptr<gmem::Process>> peers;
    // Four helpers are started before this process allocates its own blocks, so that handles are
    // claimed by several processes in the same stretch of time.
    for (int i = 0; i < 4; ++i)
        peers.push_back(
            std::make_unique<gmem::Process>(std::vector<std::string>{kPeer, "alloc", "400"}));
    std::vector<HGLOBAL> all;
    for (int i = 0; i < 400; ++i)
        all.push_back(GlobalAlloc(i % 2 ? kShared : GHND, 917));
    for (auto& peer : peers) {
        const std::vector<HGLOBAL> handles = ParseHandles(peer->ReadAll());
        EXPECT_EQ(peer->Finish(), 0);
        EXPECT_EQ(handles.size(), 400u);
        all.insert(all.end(), handles.begin(), handles.end());
    }
    const std::set<HGLOBAL> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_FALSE(distinct.contains(0));
    // Among the 2000 handles are those of helpers that have already ended; their shareable blocks
    // are still there and can be freed from here.
    for (HGLOBAL mem : all)
        EXPECT_EQ(GlobalFree(mem), 0);
}

// A program outside the project, using nothing but dlopen and the names of the functions.
TEST(GlobalMemoryProcesses, ProgramsUsingTheLibraryByDlopenShareBlocks) {
    const std::string peer = std::string(PEER_DIR) + "/gmem_dlopen_peer";
    const std::string library = std::string(LIB_DIR) + "/libwin16.so";
    std::string out;
    ASSERT_EQ(gmem::Run({peer, library, "alloc", "dlopen text"}, &out), 0) << out;
    // Only the first line of the output is the handle, and it goes back to the helper as the same
    // text.
    const std::string handle = out.substr(0, out.find('\n'));
    ASSERT_EQ(gmem::Run({peer, library, "read", handle}, &out), 0);
    EXPECT_EQ(out, "917 dlopen text\n");
    // This process uses the library in the ordinary way, so reading the text here shows that both
    // ways of loading it reach the same blocks.
    EXPECT_EQ(Text(ParseHandle(handle)), "dlopen text");
    ASSERT_EQ(gmem::Run({peer, library, "free", handle}), 0);
    // The handle must be bad afterwards both for a new helper process and for this one, which had
    // read the block before.
    EXPECT_EQ(gmem::Run({peer, library, "read", handle}), 1);
    EXPECT_EQ(GlobalLock(ParseHandle(handle)), nullptr);
}

} // namespace
