// Tests of editor/startline.cpp: start-list lines written from slots and read back.
#include "editor_private.h"

#include "win16/codepage.h"

#include <gtest/gtest.h>

namespace {

using editor::StartSlot;

// Each slot is written as a line and read back. The cases fill only the fields their kind uses,
// because the others appear as dashes and come back as 0.
TEST(StartLine, LinesReadBackIntoTheFieldsOfTheirKind) {
    // A line has four columns separated by tabs: the kind, month and day, the weekday, and the
    // time. Weekday 0 is Sunday.
    const struct {
        StartSlot slot;
        const char* line; // UTF-8
    } cases[] = {
        {{1, 1, 15, 0, 12, 30}, "[月]\t01/15\t--\t12:30"},
        {{2, 0, 31, 0, 0, 5}, "[日]\t--/31\t--\t00:05"},
        {{3, 0, 0, 0, 9, 0}, "[曜日]\t--/--\t日曜\t09:00"},
        {{4, 0, 0, 0, 23, 59}, "[時間]\t--/--\t--\t23:59"},
        {{5, 0, 0, 0, 0, 1}, "[分]\t--/--\t--\t--:01"},
        {{3, 0, 0, 12, 1, 2}, "[曜日]\t--/--\t12\t01:02"}, // a stored weekday outside the week
    };
    for (const auto& c : cases) {
        const std::string line = editor::FormatStartLine(c.slot);
        // Lines are built in code page 932, so they are converted before being compared with the
        // UTF-8 text.
        EXPECT_EQ(win16::Cp932ToUtf8(line), c.line);
        const StartSlot back = editor::ParseStartLine(line.c_str());
        EXPECT_EQ(back.kind, c.slot.kind) << c.line;
        EXPECT_EQ(back.month, c.slot.month) << c.line;
        EXPECT_EQ(back.day, c.slot.day) << c.line;
        EXPECT_EQ(back.weekday, c.slot.weekday) << c.line;
        EXPECT_EQ(back.hour, c.slot.hour) << c.line;
        EXPECT_EQ(back.minute, c.slot.minute) << c.line;
    }
}

TEST(StartLine, OnlyTheKindsFieldsAreRead) {
    // A minute line that somehow carries an hour still stores only the minute.
    const StartSlot slot = editor::ParseStartLine(SJ("[分]\t03/04\t月曜\t05:06"));
    EXPECT_EQ(slot.kind, 5);
    EXPECT_EQ(slot.minute, 6);
    // The line holds 3, 4, Monday and 5, all above zero, so reading any one of them would make
    // this sum differ from 0.
    EXPECT_EQ(slot.hour + slot.month + slot.day + slot.weekday, 0);
    // A label that is no known kind and an empty text both give kind 0; the other way round, a
    // slot of unknown kind gives an empty line.
    EXPECT_EQ(editor::ParseStartLine(SJ("[週]\t--/--\t--\t01:02")).kind, 0);
    EXPECT_EQ(editor::ParseStartLine("").kind, 0);
    EXPECT_TRUE(editor::FormatStartLine({7, 0, 0, 0, 0, 0}).empty());
}

} // namespace
