// Record predicates, the tokenizer, the dump switch and the decimal conversion.
#include "records.h"
#include "store_testing.h"

#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Tries the record predicates on shared memory blocks and the small text helpers on plain strings.
// RecordBlock makes a new record, sets the two fields the predicates depend on and returns it as a
// block that the caller frees. The STRINGSPLIT tests carry one cursor from call to call, since
// each call goes on where the last one stopped.
HGLOBAL RecordBlock(int16_t jobType, int16_t timerFlag) {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    record.JobType = jobType;
    record.TimerFlag = timerFlag;
    return testsupport::ShareRecord(record);
}

TEST(Utilities, PredicatesReadTheRecordInItsBlock) {
    struct Case {
        int16_t jobType, timerFlag;
        int16_t isTimer, isMessage, isProgram;
    };
    // ISTIMER hands back the flag itself, 7 for 7, rather than 1. Job type 0 is a message and 1 a
    // program; 2 and -1 are neither.
    const Case cases[] = {
        {0, 1, 1, 1, 0},
        {1, 0, 0, 0, 1},
        {2, 7, 7, 0, 0},
        {-1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const HGLOBAL block = RecordBlock(c.jobType, c.timerFlag);
        ASSERT_NE(block, 0);
        EXPECT_EQ(ISTIMER(block), c.isTimer) << c.jobType;
        EXPECT_EQ(ISEXECUTEMSG(block), c.isMessage) << c.jobType;
        EXPECT_EQ(ISEXECUTEPROC(block), c.isProgram) << c.jobType;
        GlobalFree(block);
    }
}

TEST(Utilities, PredicatesRefuseWhatIsNoRecord) {
    // A message has JobType 0, so a missing block must not be taken for a record of zeros.
    EXPECT_EQ(ISEXECUTEMSG(0), 0);
    EXPECT_EQ(ISTIMER(0), 0);
    const HGLOBAL tiny = GlobalAlloc(JOBRECORD_GMEM, 4); // a zero JobType, but no TimerFlag
    ASSERT_NE(tiny, 0);
    EXPECT_EQ(ISTIMER(tiny), 0);
    GlobalFree(tiny);
}

TEST(Utilities, StringSplitCutsStartListLines) {
    std::string line = std::string(SJ("[月]")) + "\t01/15\t--\t12:30";
    char* cursor = line.data();
    char token[64];
    struct Step {
        const char* delimiters;
        std::string token;
        char ended;
    };
    const Step steps[] = {
        {"\t", SJ("[月]"), '\t'}, {"/", "01", '/'}, {"\t", "15", '\t'},
        {"\t", "--", '\t'},       {":", "12", ':'},
    };
    for (const Step& s : steps) {
        // The return value is the delimiter that ended the token. The cursor moves past it, so the
        // next step can cut at a different one: "/" for the month, then a tab for the day.
        EXPECT_EQ(STRINGSPLIT(&cursor, token, s.delimiters), s.ended);
        EXPECT_EQ(token, s.token);
    }
    EXPECT_STREQ(cursor, "30");
}

TEST(Utilities, StringSplitEndsAtTheTextsEndAndGivesEmptyTokens) {
    char text[] = "0 50";
    char* cursor = text;
    char token[8];
    EXPECT_EQ(STRINGSPLIT(&cursor, token, " "), ' ');
    EXPECT_STREQ(token, "0");
    // The last token ends at the NUL and returns 0. Another call gives an empty token and leaves
    // the cursor on the NUL, so calling once too often does not run past the text.
    EXPECT_EQ(STRINGSPLIT(&cursor, token, " "), 0);
    EXPECT_STREQ(token, "50");
    EXPECT_EQ(STRINGSPLIT(&cursor, token, " "), 0);
    EXPECT_STREQ(token, "");
    EXPECT_EQ(*cursor, '\0');

    char spaced[] = "2  80";
    cursor = spaced;
    STRINGSPLIT(&cursor, token, " ");
    // The second space ends a token at once, so a run of delimiters is not skipped but yields
    // empty tokens.
    EXPECT_EQ(STRINGSPLIT(&cursor, token, " "), ' ');
    EXPECT_STREQ(token, "");
    EXPECT_STREQ(cursor, "80");
}

TEST(Utilities, ParseDecimalReadsTheLeadingDigits) {
    struct Case {
        const char* text;
        int16_t value;
    };
    // Reading stops at the first character that is no digit, so a leading space or sign gives 0.
    // Leading zeros neither mean octal nor count towards the limit, and from 32768 up the result
    // stays at 32767.
    const Case cases[] = {
        {"07", 7},
        {"09", 9},
        {"10", 10},
        {"123", 123},
        {"12a", 12},
        {"5 ", 5},
        {" 5", 0},
        {"", 0},
        {"1 2", 1},
        {"-3", 0},
        {"32767", 32767},
        {"32768", 32767},
        {"99999999999999", 32767},
        {"0000000000000042", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korva2::ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(Utilities, SetDumpModeReturnsTheFlag) {
    for (int16_t flag : {1, 0, -7})
        EXPECT_EQ(SETDUMPMODE(flag), flag);
    // Puts the flag back to 0, as the loop leaves it at -7.
    SETDUMPMODE(0);
}

} // namespace

// Digits and nothing else, as the settings dialog, korjob and the holiday list read numbers.
TEST(ParseDigits, TakesWholeRunsOfDigitsOnly) {
    // Unlike ParseDecimal, one foreign character voids the whole text: "10分" gives no value, not
    // 10. Leading zeros count as digits, so "0042" just fits a limit of 4 and "20270" does not.
    // Ten digits give no value even when the limit allows ten.
    const struct {
        const char* text;
        int maxDigits;
        std::optional<int> value;
    } cases[] = {{"0", 4, 0},       {"0042", 4, 42},       {"2027", 4, 2027},
                 {"20270", 4, {}},  {"", 4, {}},           {"-1", 4, {}},
                 {"+1", 4, {}},     {" 1", 4, {}},         {"10分", 6, {}},
                 {"1.5", 4, {}},    {"999999", 6, 999999}, {"1234567890", 10, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(korva2::ParseDigits(c.text, c.maxDigits), c.value) << c.text;
}
