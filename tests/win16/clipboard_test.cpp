// The clipboard: blocks handed over as CF_TEXT, the desktop's clipboard (and primary selection)
// in Unicode, and the text that outlives the program that copied it.
#include "menu_support.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include "run_program.h"
#include "window_support.h"

#include <QClipboard>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <string>

namespace {

// Returns an unlocked block that belongs to the caller until SetClipboardData accepts it. Zeroed
// memory supplies the terminating NUL, but only while the text is shorter than size; longer text
// is cut to size and then has no NUL.
HGLOBAL TextBlock(const std::string& cp932, DWORD size = 1024) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, cp932.data(), std::min<std::size_t>(cp932.size(), size));
    GlobalUnlock(block);
    return block;
}

// Copies up to the first NUL before unlocking, so the result does not depend on the block
// afterwards. A block that cannot be locked reads as empty text.
std::string BlockText(HGLOBAL block) {
    const char* p = static_cast<const char*>(GlobalLock(block));
    std::string text = p ? p : "";
    GlobalUnlock(block);
    return text;
}

class Clipboard : public testing::Test {
  protected:
    void SetUp() override {
        window = menutest::MakeWindow();
        ASSERT_TRUE(window);
    }
    void TearDown() override { DestroyWindow(window); }
    HWND window = 0;
};

TEST_F(Clipboard, TheDesktopReceivesJapaneseTextAsUnicode) {
    const char* utf8 =
        "TO:KOR00000\nSUB:Korvan 要望意見\n\n\n3.環境を教えてください。\n  (1)HARD\n/E";
    const HGLOBAL block = TextBlock(win16::Utf8ToCp932(utf8));
    ASSERT_TRUE(OpenClipboard(window));
    // Even the window that holds the clipboard open cannot open it a second time.
    EXPECT_FALSE(OpenClipboard(window)) << "already open";
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_TRUE(CloseClipboard());

    // Read after CloseClipboard, once the whole open, empty, set and close sequence is done.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(utf8));
    // Not every platform has a primary selection, so it is checked only where Qt reports one.
    if (QGuiApplication::clipboard()->supportsSelection())
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection),
                  QString::fromUtf8(utf8));
    EXPECT_EQ(GetClipboardOwner(), window);
    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // While our own copy is current, the very handle that was set comes back, not a new block
    // converted from the desktop's text.
    EXPECT_EQ(GetClipboardData(CF_TEXT), block);
    EXPECT_EQ(win16::Cp932ToUtf8(BlockText(GetClipboardData(CF_TEXT))), utf8);
    CloseClipboard();
}

TEST_F(Clipboard, TheSecondCopyReplacesAndFreesTheFirst) {
    const HGLOBAL first = TextBlock(SJ("一回目"));
    const HGLOBAL second = TextBlock(SJ("二回目"));
    for (HGLOBAL block : {first, second}) {
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    // GlobalSize gives 0 for a handle that is no longer valid. The test frees neither block
    // itself, since both were handed to the clipboard.
    EXPECT_EQ(GlobalSize(first), 0u) << "the clipboard freed the block it owned";
    EXPECT_NE(GlobalSize(second), 0u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("二回目"));
}

TEST_F(Clipboard, TextFromElsewhereArrivesAsCp932) {
    // Set through Qt, past the Win16 calls, so GetClipboardData has no block of ours to return and
    // must make one from the Unicode text.
    QGuiApplication::clipboard()->setText(QStringLiteral("外からの文字 ﾃｷｽﾄ"));
    ASSERT_TRUE(OpenClipboard(window));
    const HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(block);
    EXPECT_EQ(BlockText(block), win16::Utf8ToCp932("外からの文字 ﾃｷｽﾄ"));
    CloseClipboard();
}

TEST_F(Clipboard, NothingWorksWhileItIsClosed) {
    const HGLOBAL block = TextBlock("kept");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), 0);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(BlockText(block), "kept") << "a refused block stays the caller's";
    // Ownership did not pass with the refused call, so the test has to free the block.
    GlobalFree(block);
}

// A program that copied a text and ended leaves it with another process of the desktop, which
// gives it to those who paste.
TEST_F(Clipboard, TheTextOutlivesTheProgramThatCopiedIt) {
    const std::string utf8 = "TO:KOR00000\n障害報告\n/E";
    const pid_t peer = spawntest::Start({std::string(PEER_DIR) + "/clipboard_peer", utf8},
                                        spawntest::Environment({}), "peer");
    ASSERT_GT(peer, 0);
    int status = -1;
    // Polls with WNOHANG inside PumpUntil, so this process keeps handling its events while the
    // peer runs; a blocking waitpid would stop them.
    ASSERT_TRUE(wintest::PumpUntil([&] { return waitpid(peer, &status, WNOHANG) == peer; }));
    // The peer exits with 1 when a clipboard call fails and 2 without an argument, so status 0
    // means the text was set.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << spawntest::Slurp("peer.err");
    // Checked only after the peer has been reaped, so the text cannot come from the peer itself.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), utf8);
    ASSERT_TRUE(OpenClipboard(window));
    const HANDLE block = GetClipboardData(CF_TEXT);
    EXPECT_EQ(win16::Cp932ToUtf8(BlockText(block)), utf8);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), 0) << "no window of ours copied it";
}

} // namespace
