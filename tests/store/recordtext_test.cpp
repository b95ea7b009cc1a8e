// Where a record's text fields end: at their NUL, within the field, on a character boundary.
#include "recordtext.h"
#include "store_testing.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Checks where a text read from a record's field ends: at its NUL, before the field's last byte,
// or ahead of a two-byte character that would be cut there, whichever comes first. The first test
// drives MessageText with chosen bytes, and the second puts FieldText on other fields and on null
// or zero-sized input. The last shows RecordText choosing between two fields by JobType.
TEST(RecordText, TheMessageTextIsBoundedByItsField) {
    const size_t room = sizeof JOBRECORD{}.MessageText - 1;
    const std::string full(room, 'a');
    const std::string kanji = SJ("予"); // one two-byte character
    struct Case {
        const char* name;
        std::string bytes; // the field's bytes from its start; the rest stays zero
        std::string text;
    };
    // In the row across the end, room - 1 letters and the two-byte character fill the whole field.
    // Only the character's first byte lies within room, so the character is dropped entirely. With
    // one letter fewer, both bytes fit.
    const Case cases[] = {
        {"empty", "", ""},
        {"short", "Message", "Message"},
        {"stops at its NUL", std::string("ab\0cd", 5), "ab"},
        {"exactly full", full, full},
        {"no terminator", full + "b", full},
        {"no terminator, a character across the end", std::string(room - 1, 'a') + kanji,
         std::string(room - 1, 'a')},
        {"a character just fits", std::string(room - 2, 'a') + kanji,
         std::string(room - 2, 'a') + kanji},
    };
    for (const Case& c : cases) {
        JOBRECORD record{};
        // Keeps the memcpy below inside the field should a longer case be added.
        ASSERT_LE(c.bytes.size(), sizeof record.MessageText) << c.name;
        std::memcpy(record.MessageText, c.bytes.data(), c.bytes.size());
        // What follows the field must never be taken into the text.
        std::memset(reinterpret_cast<char*>(&record) + offsetof(JOBRECORD, Speed), 'z', 2);
        EXPECT_EQ(korva2::MessageText(record), c.text) << c.name;
    }
}

TEST(RecordText, EveryFieldIsBoundedAlike) {
    JOBRECORD record{};
    // None of these fields holds a NUL, so the end can only come from the field's size.
    std::memset(record.Note, 'n', sizeof record.Note);
    std::memset(record.FontFace, 'f', sizeof record.FontFace);
    std::memset(record.ProgramName, 'p', sizeof record.ProgramName);
    std::memset(record.Reserved4, 'r', sizeof record.Reserved4);
    EXPECT_EQ(korva2::FieldText(record.Note), std::string(sizeof record.Note - 1, 'n'));
    EXPECT_EQ(korva2::FieldText(record.FontFace), std::string(sizeof record.FontFace - 1, 'f'));
    EXPECT_EQ(korva2::FieldText(record.ProgramName),
              std::string(sizeof record.ProgramName - 1, 'p'));
    EXPECT_EQ(korva2::FieldText(nullptr, 10), "");
    EXPECT_EQ(korva2::FieldText(record.Note, 0), "");
}

TEST(RecordText, AJobStandsForItsMessageOrItsCommandLine) {
    JOBRECORD record = storetest::Job("hello");
    // Both texts are filled in, so JobType alone decides which one is returned.
    std::strcpy(record.ProgramName, "xterm -e top");
    EXPECT_EQ(korva2::RecordText(record), "hello");
    record.JobType = JOB_PROGRAM;
    EXPECT_EQ(korva2::RecordText(record), "xterm -e top");
}

} // namespace
