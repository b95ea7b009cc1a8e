// The board's answer to a starting scheduler that looks for the boards of its data folder.
#include "board/CBordApp.h"
#include "board/CBordFrame.h"
#include "board_support.h"
#include "common/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace boardtest;

namespace fs = std::filesystem;

namespace {

CBordApp g_app;

class BordAdoptTest : public testing::Test {
  protected:
    // Runs once, before the first test, because a frame can be created only after its window class
    // is registered.
    static void SetUpTestSuite() { ASSERT_TRUE(g_app.RegisterBordClass()); }
    // The window goes first, then the blocks handed to Keep. The board's own record is not among
    // them.
    void TearDown() override {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        for (const HGLOBAL block : m_blocks)
            GlobalFree(block);
    }
    // A board showing a saved job, as the program starts it.
    HWND Start() {
        m_record = ShareRecord(MessageRecord("adopt me", SCROLL_RIGHT_TO_LEFT));
        auto* frame = new CBordFrame;
        // A helper that returns a value cannot use ASSERT, so a failed creation is reported as 0
        // for the caller to check.
        if (!frame->Create(RECT{0, 0, 400, 40}))
            return 0;
        m_hWnd = frame->GetSafeHwnd();
        EXPECT_EQ(SendMessage(m_hWnd, WM_KOR_SHOWJOB, m_record, 0), 1);
        return m_hWnd;
    }
    // Returns its argument, so a block can be registered for release in the expression that makes
    // it.
    HGLOBAL Keep(HGLOBAL block) {
        m_blocks.push_back(block);
        return block;
    }

    HWND m_hWnd = 0;
    HGLOBAL m_record = 0;
    std::vector<HGLOBAL> m_blocks;
};

} // namespace

TEST_F(BordAdoptTest, AnswersWithItsRecordOnlyForItsOwnDataFolder) {
    const HWND board = Start();
    ASSERT_NE(board, 0);
    // NewDataFolderBlock takes no argument and goes by the current folder, so the test steps into
    // a folder to get its block. The board lives in this same process and shares the current
    // folder, so home is restored before it is asked anything.
    const fs::path home = fs::current_path();
    fs::create_directory("elsewhere");
    fs::current_path("elsewhere");
    const HGLOBAL other = Keep(common::NewDataFolderBlock());
    fs::current_path(home);
    // The link leads back to home: the board must recognise its folder however it was reached.
    fs::create_directory_symlink(home, "link");
    fs::current_path("link");
    const HGLOBAL linked = Keep(common::NewDataFolderBlock());
    fs::current_path(home);
    const HGLOBAL small = Keep(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 4));
    // A failed allocation would turn the "another folder" case into a second "no block" case,
    // which passes without testing anything.
    ASSERT_NE(other, 0);
    ASSERT_NE(linked, 0);

    const struct {
        const char* name;
        HGLOBAL folder;
        bool answers;
    } cases[] = {
        {"this folder", Keep(common::NewDataFolderBlock()), true},
        {"this folder through a link", linked, true},
        {"another folder", other, false},
        {"a block too small to name one", small, false},
        {"no block", 0, false},
    };
    // SendMessage returns the handler's own result, so the answer is the record handle itself, or
    // 0 for a refusal.
    for (const auto& c : cases)
        EXPECT_EQ(SendMessage(board, WM_KOR_ADOPTBOARD, c.folder, 0),
                  c.answers ? LRESULT(m_record) : 0)
            << c.name;
    // The board goes on as it was: the question changes nothing.
    EXPECT_TRUE(IsWindow(board));
    // A size other than 0 shows that the record block is still allocated after all the questions.
    EXPECT_NE(GlobalSize(m_record), 0u);
}
