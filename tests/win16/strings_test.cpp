// String resources: tables per module, escapes, CP932 results and safe cuts.
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks LoadString against a table the fixture writes to disk before each test. SetUp creates the
// share folder, points KORVAN_SHARE at it and then initialises the program, which yields the
// instance the lookups use. Load fetches one string and checks its count, and the tests compare
// the result with the expected CP932 bytes, including cut and missing strings.
class StringsTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories("share/strings");
        // The table is UTF-8, with an id, a tab and the text on each line. It mixes in a comment,
        // a CR LF ending, escapes, an empty text and two malformed lines, which must not disturb
        // the good entries.
        std::ofstream("share/strings/win16_strings_test.txt") << "# the program's strings\n"
                                                                 "3\t2.05\n"
                                                                 "57344\tKorvan\r\n"
                                                                 "10\t行1\\n行2\\tx\\\\y\n"
                                                                 "11\t表示テスト\n"
                                                                 "12\t\n"
                                                                 "bad line\n"
                                                                 "13 no tab\n";
        setenv("KORVAN_SHARE", (std::filesystem::current_path() / "share").c_str(), 1);
        char arg0[] = "prog";
        char* argv[] = {arg0, nullptr};
        HINSTANCE previous = 0;
        LPSTR cmdLine = nullptr;
        Win16InitProgram(1, argv, &instance_, &previous, &cmdLine);
    }
    std::string Load(UINT id, int16_t size = 64) {
        // Starts with other text, so an empty result proves that the call wrote the NUL itself.
        // The size may not exceed these 64 bytes.
        char buffer[64] = "garbage";
        const int16_t n = LoadString(instance_, id, buffer, size);
        EXPECT_EQ(n, static_cast<int16_t>(std::char_traits<char>::length(buffer))) << id;
        return buffer;
    }
    HINSTANCE instance_ = 0;
};

TEST_F(StringsTest, LoadsTheModulesTable) {
    struct Case {
        UINT id;
        int16_t size;
        std::string expected;
    } cases[] = {
        {3, 64, "2.05"},
        {57344, 64, "Korvan"},
        {10, 64, "\x8D\x73\x31\n\x8D\x73\x32\tx\\y"},
        {11, 64, "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67"},
        {11, 5, "\x95\x5C\x8E\xA6"}, // never half a character
        {11, 4, "\x95\x5C"},
        {11, 2, ""},
        {12, 64, ""},
        {13, 64, ""},
        {99, 64, ""},
        {3, 1, ""},
    };
    // Id 11 consists of two-byte characters. Size 5 leaves 4 bytes, two whole characters; size 4
    // leaves 3, so only one fits; size 2 leaves 1, so none does.
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.id, c.size), c.expected) << c.id << " size " << c.size;
}

TEST_F(StringsTest, UnknownModuleOrNoTableGivesNothing) {
    char buffer[16] = "x";
    // The handle belongs to no module; the "x" already in the buffer must still give way to an
    // empty string.
    EXPECT_EQ(LoadString(0x7777, 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(IsWindow(0)); // a program using the window layer links libwin16.so
    const HMODULE win16 = GetModuleHandle("win16"); // no table of its own
    EXPECT_EQ(LoadString(win16, 3, buffer, sizeof buffer), 0);
}

} // namespace
