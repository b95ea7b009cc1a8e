// The board's command line: the record handle and the minute a late board stands for.
#include "board/CBordApp.h"

#include <gtest/gtest.h>

namespace {

TEST(BordAppCommandLine, OnlyAWellFormedMinuteAfterTheHandleMakesTheBoardLate) {
    // Every filled row starts with the same handle, so only the minute part varies. Spaces around
    // the minute are accepted; "9:55" is refused for its one-digit hour, and 24:00 and 12:60 for
    // their range.
    const struct {
        const char* commandLine;
        const char* late;
    } cases[] = {
        {"1a2b", ""},
        {"1a2b 09:55", "09:55"},
        {"1a2b   23:59  ", "23:59"},
        {"1a2b 00:00", "00:00"},
        {"1a2b 9:55", ""},
        {"1a2b 24:00", ""},
        {"1a2b 12:60", ""},
        {"1a2b 12:345", ""},
        {"1a2b 12:34x", ""},
        {"1a2b +9:55", ""},
        {"1a2b -", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        const char* shown = c.commandLine ? c.commandLine : "(none)";
        EXPECT_EQ(board::ParseLateTime(c.commandLine), c.late) << shown;
        // A refused minute must not cost the board its record. The null and empty rows hold no
        // handle to check.
        if (c.commandLine && *c.commandLine)
            EXPECT_EQ(board::ParseRecordHandle(c.commandLine), HGLOBAL(0x1a2b)) << shown;
    }
}

TEST(BordAppCommandLine, ALateBoardsCaptionNamesItsMinute) {
    // Takes what ParseLateTime returns, where an empty text means the board is not late.
    EXPECT_EQ(board::Caption(""), "Korvan");
    EXPECT_EQ(board::Caption("09:55"), "Korvan - 09:55");
}

} // namespace
