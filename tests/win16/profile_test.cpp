// Private profiles: reading, lists, integers, writing in place, and concurrent writers.
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the private profile functions against a real file in the working folder. The helpers
// write and read its bytes directly through kPath, while the calls under test name the same file
// in DOS form through kFile, so both sides must meet at one file. Tests put a known text on disk,
// make a call, then compare the returned value or the bytes left behind. Some of them count the
// folder's entries or create the profile as a link, so they need a folder without files from an
// earlier test.
const char* kFile = ".\\korva2.ini";
const char* kPath = "korva2.ini";

// The temporary stream closes at the end of the statement, so the bytes have reached the file
// before the next profile call opens it.
void WriteText(const std::string& text) {
    std::ofstream(kPath, std::ios::binary) << text;
}

std::string ReadText() {
    std::ifstream in(kPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Besides fetching the value, checks that the returned count is the length up to the NUL. The size
// must lie between 1 and 256: a size of 0 would leave the buffer unset for the length check, and a
// larger one would promise more room than there is.
std::string Get(const char* section, const char* key, const char* def = "DEF", int size = 64) {
    char buffer[256];
    const int16_t n = GetPrivateProfileString(section, key, def, buffer, size, kFile);
    EXPECT_EQ(n, static_cast<int16_t>(std::char_traits<char>::length(buffer)));
    return buffer;
}

TEST(ProfileTest, ReadsValues) {
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {nullptr, "ENVIROMENT", "ICONIC", "DEF"}, // no file
        {"[ENVIROMENT]\r\nICONIC=1\r\n", "enviroment", "iconic", "1"},
        {"[ENVIROMENT]\nICONIC=1\n", "ENVIROMENT", "ICONIC", "1"},
        {"[ENVIRONMENT]\nICONIC=1\n", "ENVIROMENT", "ICONIC", "DEF"},
        {"[ S ]\n  K  =  a  b \t\n", "S", "K", "a  b"},
        {"[S]\nK=\n", "S", "K", ""},
        {"[S]\nK=1=2\n", "S", "K", "1=2"},
        {"[S]\n;K=1\nK=2\n", "S", "K", "2"},
        {"[S]\nK=first\nK=second\n", "S", "K", "first"},
        {"K=outside\n[S]\n", "S", "K", "DEF"},
        {"[A]\nK=a\n[B]\nK=b", "B", "K", "b"}, // no line end at the end
        {"[A]\nX=1\n[B]\nK=b\n", "A", "K", "DEF"},
        // CP932: "表" ends in 0x5C and "ゾ" in 0x5D (']'), neither is a delimiter.
        {"[\x83\x5D]\n\x95\x5C=\x95\x5C\x8E\xA6\n", "\x83\x5D", "\x95\x5C", "\x95\x5C\x8E\xA6"},
        // Trail bytes 0x61 and 0x41 are different characters, not a case pair.
        {"[S]\n\x83\x61=1\n", "S", "\x83\x41", "DEF"},
    };
    for (const Case& c : cases) {
        // Without the removal, a case with null content would read the profile of the case before
        // it instead of meeting no file.
        std::filesystem::remove(kPath);
        if (c.content)
            WriteText(c.content);
        EXPECT_EQ(Get(c.section, c.key), c.expected) << (c.content ? c.content : "(none)");
    }
}

TEST(ProfileTest, CopiesAtMostSizeMinusOneBytes) {
    WriteText("[S]\nK=abcdef\n");
    // The size includes the closing NUL: 4 leaves room for "abc", 7 holds all six letters, and 1
    // holds only the NUL.
    EXPECT_EQ(Get("S", "K", "", 4), "abc");
    EXPECT_EQ(Get("S", "K", "", 7), "abcdef");
    EXPECT_EQ(Get("S", "K", "", 1), "");
    // The default is cut by the same rule as a stored value, and a null default counts as an empty
    // one.
    EXPECT_EQ(Get("S", "missing", "0 50", 3), "0 ");
    EXPECT_EQ(Get("S", "missing", nullptr), "");
    char untouched = 'x';
    // With size 0 there is no room even for the NUL, so the byte must stay as it was.
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", &untouched, 0, kFile), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(ProfileTest, ListsKeysAndSections) {
    // The text holds a comment line, a repeated key and a second section whose name differs only
    // in case. A listing shows k1 once, leaves out the comment and takes keys from the first
    // matching section only, so k3 does not appear.
    WriteText("[A]\nk1=1\n;c=3\nK2=2\nk1=again\n\n[B]\nx=1\n[a]\nk3=3\n");
    char buffer[64];
    int16_t n = GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, kFile);
    // The count leaves out the very last NUL: "k1", NUL, "K2", NUL, NUL is 7 bytes and returns 6.
    // Adding 1 brings the closing NUL into the comparison.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k1\0K2\0\0", 7));
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0\0", 5));
    // Too small: the last name is cut and two NULs close the list.
    n = GetPrivateProfileString("A", nullptr, "", buffer, 6, kFile);
    // Of 6 bytes, two go to the closing NULs, so a cut list returns size minus 2. "k1" and its NUL
    // take three bytes, which leaves one for the "K" of "K2".
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(buffer, 6), std::string("k1\0K\0\0", 6));
    n = GetPrivateProfileString("none", nullptr, "", buffer, sizeof buffer, kFile);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(ProfileTest, ReadsIntegers) {
    struct Case {
        const char* value; // nullptr: key missing
        int16_t expected;
    } cases[] = {
        {nullptr, 7}, {"1", 1},    {"-5", -5},    {"12abc", 12}, {"abc", 0},
        {"", 0},      {" 42", 42}, {"1 60ms", 1}, {"-", 0},      {"65537", 1},
    };
    for (const Case& c : cases) {
        WriteText(c.value ? std::string("[S]\nK=") + c.value + "\n" : "[S]\n");
        // The cast makes the comparison signed, so "-5" matches -5. Reading stops at the first
        // character that is not part of the number ("1 60ms" gives 1), text without digits gives 0
        // and not the default, and 65537, which is 0x10001, comes out as its low 16 bits, 1.
        EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("s", "k", 7, kFile)), c.expected)
            << (c.value ? c.value : "(missing)");
    }
}

TEST(ProfileTest, WritesInPlace) {
    struct Case {
        const char* before; // nullptr: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {nullptr, "SCROLLTYPE", "TYPE04", "1 120", "[SCROLLTYPE]\nTYPE04=1 120\n"},
        {"; top\r\n[A]\r\nx=1\r\n; keep\r\nK=old\r\ny=2\r\n", "a", "k", "new",
         "; top\r\n[A]\r\nx=1\r\n; keep\r\nK=new\r\ny=2\r\n"},
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        {"[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"[A]\nx=1\ny=2\nx=dup\n", "A", "X", nullptr, "[A]\ny=2\n"},
        {"[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A", nullptr, nullptr, "[B]\ny=2\n"},
        {"[A]\nx=1\n", "A", "missing", nullptr, "[A]\nx=1\n"},
        {"[\x83\x5D]\nk=1\n", "\x83\x5D", "k", "\x95\x5C", "[\x83\x5D]\nk=\x95\x5C\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own text or from no file at all; a leftover profile would
        // change what the write has to keep.
        std::filesystem::remove(kPath);
        if (c.before)
            WriteText(c.before);
        // The cases fix what a write may touch. A replaced value keeps the key's spelling and the
        // file's CR LF, a new key goes before the blank line that ends its section, and a new
        // section is set off by a blank line. A null value removes every copy of the key, a null
        // key removes every section of that name, and removing a missing key succeeds without a
        // change.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kFile))
            << (c.before ? c.before : "(none)");
        EXPECT_EQ(ReadText(), c.after) << (c.before ? c.before : "(none)");
    }
    // Nothing but the profile and its lock file is left in the folder.
    int entries = 0;
    // Matches any name that contains the profile's name, so a temporary file left by a write and
    // named after the profile would raise the count above 2.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        entries += entry.path().filename().string().find("korva2.ini") != std::string::npos;
    EXPECT_EQ(entries, 2);
}

TEST(ProfileTest, RefusesTextThatWouldBreakTheFile) {
    WriteText("[A]\nx=1\n");
    // A line feed in the value would start a second entry, "=" in a key would move the split
    // between key and value, and "]" would end the section name early. The last call fails because
    // its folder does not exist. The file must be unchanged after all four.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1\ny=2", kFile));
    EXPECT_FALSE(WritePrivateProfileString("A", "k=v", "1", kFile));
    EXPECT_FALSE(WritePrivateProfileString("A]", "k", "1", kFile));
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "no-such-dir\\korva2.ini"));
    EXPECT_EQ(ReadText(), "[A]\nx=1\n");
}

TEST(ProfileTest, WritesThroughASymbolicLink) {
    std::filesystem::create_directory("real");
    std::ofstream("real/korva2.ini") << "[A]\nx=1\n";
    std::filesystem::create_symlink("real/korva2.ini", kPath);
    // Renaming a new file over the link would leave a regular file here and the old text in the
    // target. The link must survive, and ReadText follows it to the new value.
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "2", kFile));
    EXPECT_TRUE(std::filesystem::is_symlink(kPath));
    EXPECT_EQ(ReadText(), "[A]\nx=2\n");
}

// Only a regular file is a profile: a pipe would hold every reader waiting for a writer, a
// device may never end. Such a profile reads as empty and is never replaced by a write.
TEST(ProfileTest, APipeADeviceOrAFolderIsNoProfile) {
    alarm(60); // without the check the first read waits for ever
    const std::function<void()> make[] = {
        [] { ASSERT_EQ(mkfifo(kPath, 0600), 0); },
        [] { std::filesystem::create_symlink("/dev/zero", kPath); },
        [] { std::filesystem::create_directory(kPath); },
    };
    for (const auto& makeIt : make) {
        // Clears a pipe, link or folder from the previous round; for the link it removes the link
        // itself, not the device it points to.
        std::filesystem::remove_all(kPath);
        makeIt();
        EXPECT_EQ(Get("SETUP", "3D"), "DEF");
        EXPECT_EQ(GetPrivateProfileInt("SETUP", "3D", 7, kFile), 7u);
        EXPECT_FALSE(WritePrivateProfileString("SETUP", "3D", "1", kFile));
        EXPECT_FALSE(std::filesystem::is_regular_file(kPath));
    }
    alarm(0);
}

TEST(ProfileTest, ConcurrentWritersLoseNoKey) {
    constexpr int kKeys = 60;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // Both children add keys to the same section at once. Each write has to preserve what the
        // other has just added, so an unguarded read, change and replace would lose keys.
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            bool ok = true;
            for (int i = 0; i < kKeys; ++i) {
                const std::string key = "W" + std::to_string(w) + "_" + std::to_string(i);
                // The write stands left of &&, so it still runs after an earlier failure and the
                // remaining keys are attempted.
                ok = WritePrivateProfileString("S", key.c_str(), "1", kFile) && ok;
            }
            // _exit ends the child here, so it neither goes on into the parent's checks nor runs
            // the test program's exit handlers.
            _exit(ok ? 0 : 1);
        }
    }
    // Both writers must have ended before the keys are read, or a key not yet written would count
    // as lost.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "W" + std::to_string(w) + "_" + std::to_string(i);
            // The default is 0 and each writer stores 1, so a lost key shows as 0; all 120 keys
            // are checked.
            EXPECT_EQ(GetPrivateProfileInt("S", key.c_str(), 0, kFile), 1) << key;
        }
}

} // namespace
