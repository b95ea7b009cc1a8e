// The scheduler's command-line scan: switches, the "/P" directory and its refusals.
#include "scheduler/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

// Feeds whole command lines to the scan and compares the switches it reports. A switch counts only
// as a capital letter standing as a word of its own, so "/DX", "/d" and the end of "dir/D" set
// nothing.
TEST(CommandLineTest, Switches) {
    // 127 characters is the longest directory taken; one more makes the scan refuse the line.
    const std::string longest(127, 'd');
    const struct {
        std::string line;
        bool ok;
        bool debug;
        // "/P" takes the next word whatever it is, so "/P    /D" gives the directory "/D" and no
        // debug switch. Of two directories the last one wins.
        std::string dir;
    } cases[] = {
        {"", true, false, ""},
        {"/D /P C:\\TOOLS", true, true, "C:\\TOOLS"},
        {"/P C:\\KOR /D", true, true, "C:\\KOR"},
        {"/P", false, false, ""},
        {"/D /P ", false, true, ""},
        {"/P    /D", true, false, "/D"},
        {"abc /x", true, false, ""},
        {"/PX foo /p bar /d", true, false, ""},
        {"/DX", true, false, ""},
        {"/P A /P B", true, false, "B"},
        {"/P dir/D", true, false, "dir/D"},
        {"  /D  ", true, true, ""},
        {"/P " + longest, true, false, longest},
        {"/P " + longest + "x", false, false, ""},
        {"/P " + longest + "x /D", false, false, ""},
    };
    for (const auto& c : cases) {
        const scheduler::CommandLineSwitches s = scheduler::ScanCommandLine(c.line);
        EXPECT_EQ(s.ok, c.ok) << c.line;
        // A refused line is checked for its refusal alone.
        if (!c.ok)
            continue;
        EXPECT_EQ(s.debug, c.debug) << c.line;
        EXPECT_EQ(s.boardDir, c.dir) << c.line;
    }
}

// The program a launcher line names, read as program start reads it, and a dropped name made
// one word again.
TEST(CommandLineTest, FirstWordAndQuotedNames) {
    const struct {
        const char* line;
        // Quotes are dropped and keep the blanks between them, even in mid-word.
        const char* first;
    } lines[] = {
        {"/usr/bin/xterm -T Notes", "/usr/bin/xterm"},
        {"  memo.txt", "memo.txt"},
        {"\"/tmp/My Notes.txt\" -x", "/tmp/My Notes.txt"},
        {"/tmp/a\" b\"c d", "/tmp/a bc"},
        {"\tedit\tfile", "edit"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& l : lines)
        EXPECT_EQ(scheduler::FirstWord(l.line), l.first) << l.line;

    EXPECT_EQ(scheduler::QuotedWord("/tmp/b.sh"), "/tmp/b.sh");
    EXPECT_EQ(scheduler::QuotedWord("/tmp/Notes 1.txt"), "\"/tmp/Notes 1.txt\"");
    // Quoting and then reading back must give the same name, with a tab as with a space.
    for (const char* name : {"/tmp/Notes 1.txt", "/tmp/a\tb", "/plain"})
        EXPECT_EQ(scheduler::FirstWord(scheduler::QuotedWord(name)), name) << name;
}
