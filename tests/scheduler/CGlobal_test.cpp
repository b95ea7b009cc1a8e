// The growable value array: order kept through growth and removal, reports and abnormal ends.
#include "scheduler_support.h"
#include "common/CGlobal.h"

#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace schedtest;

// Exposes the block so a test can see that it really is freed.
class CTestGlobal : public CGlobal {
  public:
    using CGlobal::CGlobal;
    // Tests keep this handle from before a RemoveAll or the destructor and ask GlobalSize about it
    // afterwards.
    HGLOBAL Block() const { return m_GlobalHandle; }
};

// Stays within GetSize, so reading the elements adds no index report to the message box log.
std::vector<WORD> Elements(CGlobal& array) {
    std::vector<WORD> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(array.GetAt(i));
    return out;
}

} // namespace

// Removing index 1 from 10, 20, 30 moves 30 down to index 1, where Modify then replaces it. 0xFFFF
// is an ordinary value: Find gives its index 1, while -1 is the answer for a value that is not
// there.
TEST(CGlobalTest, RemovalClosesTheGap) {
    CGlobal array("Msg Global");
    EXPECT_STREQ(array.GetName(), "Msg Global");
    for (WORD v : {10, 20, 30})
        EXPECT_EQ(array.Add(v), 1);
    EXPECT_EQ(array.Remove(1), 1);
    EXPECT_EQ(Elements(array), (std::vector<WORD>{10, 30}));
    EXPECT_EQ(array.Modify(1, 0xFFFF), 1);
    EXPECT_EQ(Elements(array), (std::vector<WORD>{10, 0xFFFF}));
    EXPECT_EQ(array.Find(0xFFFF), 1);
    EXPECT_EQ(array.Find(20), -1);
}

// Removing the last element leaves a block of size 0, unlike RemoveAll, and the next Add has to
// grow that block instead of starting from none.
TEST(CGlobalTest, TheEmptiedBlockIsGrownAgain) {
    CTestGlobal array("Time Global");
    array.Add(5);
    array.Remove(0);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_NE(array.Block(), 0); // a block of size 0 stays
    array.Add(7);
    EXPECT_EQ(Elements(array), (std::vector<WORD>{7}));
    EXPECT_TRUE(MessageBoxLog().empty());
}

TEST(CGlobalTest, GrowthAndRemovalFollowAPlainModel) {
    CGlobal array("Korbord HWND");
    std::vector<WORD> model;
    for (WORD v = 1; v <= 100; ++v) {
        // The largest value is 100 * 653 = 65300, which still fits a WORD, so all the values
        // differ and a misplaced element shows.
        array.Add(static_cast<WORD>(v * 653));
        model.push_back(static_cast<WORD>(v * 653));
    }
    ASSERT_EQ(Elements(array), model);
    // From the front, the back and the middle, as the scan and the messages remove.
    for (int index : {0, 98, 50, 0, 10, 94, 47}) {
        // The indexes follow the shrinking size: after the first removal 99 elements are left, so
        // 98 is the last one, and 94 is the last of 95.
        array.Remove(index);
        model.erase(model.begin() + index);
        ASSERT_EQ(Elements(array), model) << "after removing index " << index;
    }
}

TEST(CGlobalTest, RemoveAllFreesOnlyItsOwnBlock) {
    // A real memory handle is stored as the value, so an array that freed its elements would be
    // caught by the size check at the end.
    const HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 917);
    ASSERT_NE(record, 0);
    // Declared outside the inner scope so that the block can be asked about after the destructor
    // has run.
    HGLOBAL block = 0;
    {
        CTestGlobal array("Time Global");
        array.Add(record);
        block = array.Block();
        EXPECT_EQ(array.RemoveAll(), 0);
        // GlobalSize gives 0 for a handle that has been freed.
        EXPECT_EQ(GlobalSize(block), 0u);
        EXPECT_EQ(array.GetSize(), 0);
        EXPECT_EQ(array.RemoveAll(), 0); // no block: nothing to free
        array.Add(record);
        // Fetched again, because the Add after RemoveAll had to allocate a new block.
        block = array.Block();
    }
    EXPECT_EQ(GlobalSize(block), 0u) << "the destructor frees the array's block";
    EXPECT_EQ(GlobalSize(record), 917u) << "a stored value is never freed";
    GlobalFree(record);
}

// A failed GetAt returns 0, which could also be a stored value, so only the report tells them
// apart. Before the first Add the report is EMPTY; with one element, -1 and 1 are both INDEX OVER.
TEST(CGlobalTest, GetAtOutsideTheArrayReportsAndGoesOn) {
    CGlobal array("Start List");
    EXPECT_EQ(array.GetAt(0), 0);
    array.Add(3);
    EXPECT_EQ(array.GetAt(-1), 0);
    EXPECT_EQ(array.GetAt(1), 0);
    EXPECT_EQ(array.GetAt(0), 3);
    EXPECT_EQ(MessageBoxLog(), (std::vector<std::string>{
                                   "Korvan\tCGlobal::GetAt m_GlobalHandle EMPTY",
                                   "Korvan\tCGlobal::GetAt  INDEX OVER",
                                   "Korvan\tCGlobal::GetAt  INDEX OVER",
                               }));
}

// Unlike GetAt, a bad Remove or Modify ends the program after its report. An emptied array reports
// INDEX OVER and not EMPTY, because its block is still there.
TEST(CGlobalDeathTest, BrokenBookkeepingEndsTheProgram) {
    const struct {
        const char* name;
        std::function<void(CGlobal&)> call;
        const char* report;
    } cases[] = {
        {"remove from a new array", [](CGlobal& a) { a.Remove(0); },
         "CGlobal::Remove m_GlobalHandle EMPTY"},
        {"remove past the end", [](CGlobal& a) { a.Add(1), a.Remove(1); },
         "CGlobal::Remove  INDEX OVER"},
        {"remove at -1", [](CGlobal& a) { a.Add(1), a.Remove(-1); }, "CGlobal::Remove  INDEX OVER"},
        {"remove from an emptied array", [](CGlobal& a) { a.Add(1), a.Remove(0), a.Remove(0); },
         "CGlobal::Remove  INDEX OVER"},
        {"modify a new array", [](CGlobal& a) { a.Modify(0, 1); },
         "CGlobal::Modify m_GlobalHandle EMPTY"},
        {"modify past the end", [](CGlobal& a) { a.Add(1), a.Modify(1, 2); },
         "CGlobal::Modify  INDEX OVER"},
    };
    for (const auto& c : cases) {
        // The report is written by the child process that EXPECT_EXIT starts and reaches this one
        // through the log file. Deleting the file first leaves only this row's line to compare.
        std::remove(std::getenv("KORVAN_MSGBOX_LOG"));
        // The framework's abnormal end: no signal, no exit handler, its one line on stderr.
        EXPECT_EXIT(
            {
                CGlobal array("File List");
                c.call(array);
                std::exit(0); // survived: the exit check fails
            },
            testing::ExitedWithCode(3), "abnormal program termination")
            << c.name;
        EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{std::string("Korvan\t") + c.report})
            << c.name;
    }
}
