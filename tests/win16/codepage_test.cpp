// Code page 932 conversion, cuts, literals, paths and the KERNEL string functions.
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace win16;

namespace {

// "表" is 0x95 0x5C: its trail byte is a backslash; "ソ" is 0x83 0x5C.
const std::string kHyou = "\x95\x5C";
const std::string kA = "\x82\xA0"; // "あ"

TEST(CodepageTest, ConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"abc", "abc"},
        {"表示", "\x95\x5C\x8E\xA6"},
        {"ｽｸﾛｰﾙ", "\xBD\xB8\xDB\xB0\xD9"},
        {"エラー", "\x83\x47\x83\x89\x81\x5B"},
        {"①～", "\x87\x40\x81\x60"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(CodepageTest, BadBytesAreReplacedAndTheRestKept) {
    EXPECT_EQ(Cp932ToUtf8("a\x80z"), "a\uFFFDz");
    EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\uFFFD"); // lead byte cut at the end
    EXPECT_EQ(Cp932ToUtf8("\x82\x0A"
                          "b"),
              "\uFFFD\nb"); // a line feed is never a trail
    EXPECT_EQ(Utf8ToCp932("a\xFF"
                          "b"),
              "a?b");
    EXPECT_EQ(Utf8ToCp932("x😀y"), "x?y"); // no CP932 form
    EXPECT_EQ(Cp932ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(CodepageTest, CutsNeverSplitATwoByteCharacter) {
    const std::string text = "a" + kA + kHyou + "b"; // a, two two-byte characters, b
    struct Case {
        std::size_t max;
        std::size_t cut;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {99, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(Cp932CutLength(text, c.max), c.cut) << c.max;
    // A lone lead byte at the very end counts as one byte of its own.
    EXPECT_EQ(Cp932CutLength("ab\x82", 3), 3u);
}

TEST(CodepageTest, LiteralsAreInternedAndThreadSafe) {
    const char* first = SJ("終了");
    EXPECT_STREQ(first, "\x8F\x49\x97\xB9");
    EXPECT_EQ(SJ("終了"), first);
    std::vector<std::thread> threads;
    std::vector<const char*> seen(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < 200; ++i)
                Cp932Literal(("文" + std::to_string(i)).c_str());
            seen[t] = SJ("終了");
        });
    for (auto& th : threads)
        th.join();
    for (const char* p : seen)
        EXPECT_EQ(p, first);
}

TEST(CodepageTest, SystemPathTurnsOnlyRealBackslashesIntoSlashes) {
    EXPECT_EQ(SystemPath(".\\korva2.ini"), "./korva2.ini");
    EXPECT_EQ(SystemPath("dir\\" + kHyou + ".txt"), "dir/表.txt");
    EXPECT_EQ(SystemPath("\x83\x5C\x83\x74\x83\x67\\a"), "ソフト/a");
}

TEST(CodepageTest, LeadBytesAndStepping) {
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0x9F));
    EXPECT_FALSE(IsDBCSLeadByte(0xA0));
    EXPECT_FALSE(IsDBCSLeadByte(0xDF));
    EXPECT_TRUE(IsDBCSLeadByte(0xE0));
    EXPECT_TRUE(IsDBCSLeadByte(0xFC));
    EXPECT_FALSE(IsDBCSLeadByte(0xFD));
    EXPECT_FALSE(IsDBCSLeadByte('\\'));

    const std::string text = "a" + kHyou + "\xB1" + "b"; // a 表 ｱ b
    const char* s = text.c_str();
    EXPECT_EQ(AnsiNext(s), s + 1);
    EXPECT_EQ(AnsiNext(s + 1), s + 3);
    EXPECT_EQ(AnsiNext(s + 3), s + 4);
    EXPECT_EQ(AnsiNext(s + 5), s + 5);    // stays on the NUL
    EXPECT_EQ(AnsiPrev(s, s + 3), s + 1); // not onto the trail byte
    EXPECT_EQ(AnsiPrev(s, s + 1), s);
    EXPECT_EQ(AnsiPrev(s, s), s);
    const char* cut = "\x82";
    EXPECT_EQ(AnsiNext(cut), cut + 1);
}

TEST(CodepageTest, StringFunctions) {
    char buffer[32];
    EXPECT_EQ(lstrcpy(buffer, "abc"), buffer);
    EXPECT_EQ(lstrcat(buffer, kHyou.c_str()), buffer);
    EXPECT_STREQ(buffer, ("abc" + kHyou).c_str());
    EXPECT_EQ(lstrlen(buffer), 5);
    EXPECT_EQ(lstrlen(nullptr), 0);

    struct Case {
        std::string a, b;
        int cmp, cmpi;
    } cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        {"\x82\xA0", "a", 1, 1}, // unsigned bytes
        // Trail bytes 0x61 and 0x41 are different characters, not a case pair.
        {"\x81\x61", "\x81\x41", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lstrcmp(c.a.c_str(), c.b.c_str()), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(lstrcmpi(c.a.c_str(), c.b.c_str()), c.cmpi) << c.a << " " << c.b;
    }
}

} // namespace
