// The settings profile: defaults, the library's sections and keys, scroll-type values.
#include "store_testing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace storetest;

namespace {

// Tests the settings profile from two sides: through the getters and setters, and through the text
// of korva2.ini in the working directory. Profile() returns that file's whole text, so a test can
// look for the lines a setter wrote. WriteProfile() replaces the file, so a test can choose what a
// getter will find. The tests of defaults need a directory without a korva2.ini when they start.
std::string Profile() {
    std::ifstream in("korva2.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening truncates the file, so no key of an earlier case survives into the next. The stream is a
// temporary, closed at the end of the statement, so the text is written out before the next getter
// runs.
void WriteProfile(const std::string& text) {
    std::ofstream("korva2.ini") << text;
}

TEST(Profile, MissingProfileGivesTheDefaults) {
    EXPECT_EQ(GETPROFILEICONIC(), 0);
    EXPECT_EQ(GETPROFILEDEFNONE(), 1);
    EXPECT_EQ(GETPROFILE3D(), 0);
    EXPECT_EQ(GETPROFILERANCHA(), 0);
    EXPECT_EQ(korva2::GetLateMessageMinutes(), 1440);
    EXPECT_EQ(korva2::GetLateProgramMinutes(), 0);
    for (int16_t type = 0; type < SCROLL_TYPE_COUNT; ++type) {
        // Both start at -1, so the 0 and 50 below must have been stored by the call. The returned
        // 4 matches the length of "0 50".
        int16_t fineness = -1, speed = -1;
        EXPECT_EQ(GETPROFILESCROLLTYPE(type, &fineness, &speed), 4);
        EXPECT_EQ(fineness, 0);
        EXPECT_EQ(speed, 50);
    }
}

TEST(Profile, SettingsRoundTripThroughTheirKeys) {
    struct Case {
        int16_t (*set)(int16_t);
        int16_t (*get)();
        const char* line;
    };
    // Each line holds the opposite of the setting's default, 0 for DEFNONE and 1 for the others,
    // so a setter that stored nothing is noticed.
    const Case cases[] = {
        {SETPROFILEICONIC, GETPROFILEICONIC, "ICONIC=1"},
        {SETPROFILEDEFNONE, GETPROFILEDEFNONE, "DEFNONE=0"},
        {SETPROFILE3D, GETPROFILE3D, "3D=1"},
        {SETPROFILERANCHA, GETPROFILERANCHA, "RANCHA=1"},
    };
    for (const Case& c : cases) {
        // The value is the line's last character, "DEFNONE=0" giving '0' - '0' = 0, so a case here
        // can only use a one-digit value.
        const int16_t value = c.line[std::strlen(c.line) - 1] - '0';
        EXPECT_NE(c.set(value), 0);
        EXPECT_EQ(c.get(), value);
        EXPECT_NE(Profile().find(c.line), std::string::npos) << c.line;
    }
    EXPECT_NE(Profile().find("[ENVIROMENT]"), std::string::npos);
}

TEST(Profile, LateWindowsAreReadFromTheirSection) {
    // A missing key falls back to its own default whatever the other key holds. A written 0 counts
    // as a value: MESSAGE=0 gives 0, not 1440. 40000 does not fit in int16_t, where it would wrap
    // to -25536, and has to give 0.
    const struct {
        const char* profile;
        int16_t message, program;
    } cases[] = {
        {"[LATE]\nMESSAGE=30\nPROGRAM=15\n", 30, 15},
        {"[LATE]\nPROGRAM=5\n", 1440, 5},
        {"[ENVIROMENT]\nMESSAGE=30\nPROGRAM=15\n", 1440, 0},
        {"[LATE]\nMESSAGE=-1\nPROGRAM=40000\n", 0, 0}, // no window rather than a wrapped one
        {"[LATE]\nMESSAGE=0\n", 0, 0},
    };
    for (const auto& c : cases) {
        WriteProfile(c.profile);
        EXPECT_EQ(korva2::GetLateMessageMinutes(), c.message) << c.profile;
        EXPECT_EQ(korva2::GetLateProgramMinutes(), c.program) << c.profile;
    }
}

TEST(Profile, KorvansOwnSettingsHaveTheirDefaultsAndKeys) {
    EXPECT_EQ(korva2::GetNotifyOn(), 0);
    EXPECT_EQ(korva2::GetNotifyOnly(), 0);
    EXPECT_EQ(korva2::GetTrayOn(), 0);
    EXPECT_EQ(korva2::GetSnoozeMinutes(), 10);
    char name[korva2::kHolidaysFileBytes] = {};
    // The result is the name's length without its NUL, 12 for "holidays.csv".
    EXPECT_EQ(korva2::GetHolidaysFile(name, sizeof name), 12);
    EXPECT_STREQ(name, "holidays.csv");
    // This has to stand before the first setter below, which creates the file.
    EXPECT_FALSE(std::ifstream("korva2.ini")) << "reading writes nothing";

    struct Case {
        int16_t (*set)(int16_t);
        int16_t (*get)();
        int16_t value;
        const char* section;
        const char* line;
    };
    const Case cases[] = {
        {korva2::SetLateMessageMinutes, korva2::GetLateMessageMinutes, 90, "[LATE]", "MESSAGE=90"},
        {korva2::SetLateProgramMinutes, korva2::GetLateProgramMinutes, 5, "[LATE]", "PROGRAM=5"},
        {korva2::SetNotifyOn, korva2::GetNotifyOn, 1, "[NOTIFY]", "ON=1"},
        {korva2::SetNotifyOnly, korva2::GetNotifyOnly, 1, "[NOTIFY]", "ONLY=1"},
        {korva2::SetTrayOn, korva2::GetTrayOn, 1, "[TRAY]", "ON=1"},
        {korva2::SetSnoozeMinutes, korva2::GetSnoozeMinutes, 30, "[SNOOZE]", "MINUTES=30"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.set(c.value), 0) << c.line;
        EXPECT_EQ(c.get(), c.value) << c.line;
        const std::string text = Profile();
        const size_t section = text.find(c.section);
        ASSERT_NE(section, std::string::npos) << c.section;
        // The search starts at the section because [NOTIFY] and [TRAY] both have an ON key; from
        // the top, the tray's "ON=1" would be found under [NOTIFY].
        EXPECT_NE(text.find(c.line, section), std::string::npos) << c.line;
    }
    EXPECT_NE(korva2::SetHolidaysFile("\x8bx\x93\xfa.csv"), 0); // a CP932 name
    // The length counts bytes: four before the dot and four for ".csv".
    EXPECT_EQ(korva2::GetHolidaysFile(name, sizeof name), 8);
    EXPECT_STREQ(name, "\x8bx\x93\xfa.csv");
    EXPECT_NE(Profile().find("[HOLIDAYS]\nFILE=\x8bx\x93\xfa.csv"), std::string::npos);
    // A null name is refused, and a null buffer gives 0 even when a size of 10 comes with it.
    EXPECT_EQ(korva2::SetHolidaysFile(nullptr), 0);
    EXPECT_EQ(korva2::GetHolidaysFile(nullptr, 10), 0);
}

TEST(Profile, ASnoozeOfNoneOrPastADayReadsAsTheDefault) {
    const struct {
        const char* value;
        int16_t minutes;
    } cases[] = {{"1", 1}, {"1440", 1440}, {"0", 10}, {"-5", 10}, {"1441", 10}, {"x", 10}};
    // The accepted range is 1 to 1440, both ends included. Values outside it are not clamped to
    // the nearer end: 1441 gives 10, not 1440.
    for (const auto& c : cases) {
        WriteProfile(std::string("[SNOOZE]\nMINUTES=") + c.value + "\n");
        EXPECT_EQ(korva2::GetSnoozeMinutes(), c.minutes) << c.value;
    }
}

TEST(Profile, OnlyTheSectionSpelledSoIsRead) {
    // Every value here differs from its default, so a getter that accepted this section would fail
    // below.
    WriteProfile("[ENVIRONMENT]\nICONIC=1\nDEFNONE=0\n3D=1\nRANCHA=1\n");
    EXPECT_EQ(GETPROFILEICONIC(), 0);
    EXPECT_EQ(GETPROFILEDEFNONE(), 1);
    EXPECT_EQ(GETPROFILE3D(), 0);
    EXPECT_EQ(GETPROFILERANCHA(), 0);
}

TEST(Profile, ScrollTypeIsWrittenAsTwoNumbers) {
    EXPECT_NE(SETPROFILESCROLLTYPE(4, 1, 120), 0);
    EXPECT_NE(Profile().find("[SCROLLTYPE]"), std::string::npos);
    // A one-digit type is padded to two digits in the key, and a single space parts fineness from
    // speed.
    EXPECT_NE(Profile().find("TYPE04=1 120"), std::string::npos);
    int16_t fineness = 0, speed = 0;
    EXPECT_EQ(GETPROFILESCROLLTYPE(4, &fineness, &speed), 5);
    EXPECT_EQ(fineness, 1);
    EXPECT_EQ(speed, 120);
}

TEST(Profile, HandEditedScrollTypesReadTheirLeadingDigits) {
    struct Case {
        const char* value;
        int16_t fineness, speed;
    };
    // Two spaces enclose an empty second number, so "2  80" has speed 0, not 80. Leading zeros do
    // not mean octal: "050" is 50, not 40. A speed too large for int16_t stops at 32767, however
    // many digits it has.
    const Case cases[] = {
        {"2  80", 2, 0},
        {"1 60ms", 1, 60},
        {"07 050", 7, 50},
        {"3", 3, 0},
        {"x y", 0, 0},
        {"1 99999", 1, 32767},
        {"1 2222222222222222222222222222222222222222222222222", 1, 32767},
    };
    for (const Case& c : cases) {
        WriteProfile(std::string("[SCROLLTYPE]\nTYPE08=") + c.value + "\n");
        int16_t fineness = -1, speed = -1;
        GETPROFILESCROLLTYPE(8, &fineness, &speed);
        EXPECT_EQ(fineness, c.fineness) << c.value;
        EXPECT_EQ(speed, c.speed) << c.value;
    }
}

TEST(Profile, UnusualScrollTypeNumbersMakeTheirOwnKeys) {
    EXPECT_NE(SETPROFILESCROLLTYPE(-1, 2, 60), 0);
    EXPECT_NE(SETPROFILESCROLLTYPE(12, 1, 70), 0);
    EXPECT_NE(Profile().find("TYPE-1=2 60"), std::string::npos);
    EXPECT_NE(Profile().find("TYPE12=1 70"), std::string::npos);
    int16_t fineness = 0, speed = 0;
    GETPROFILESCROLLTYPE(12, &fineness, &speed);
    EXPECT_EQ(speed, 70);
    // Both outputs may be null. Type 3 was not written here, so the length is again that of the
    // default "0 50".
    EXPECT_EQ(GETPROFILESCROLLTYPE(3, nullptr, nullptr), 4);
}

} // namespace
