// korjob config: Korvan's own settings listed, read and written in korva2.ini of the current
// folder, and the names and values it refuses.
#include "run_program.h"

#include "korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs korjob config as a child process and judges it by exit code, standard output and standard
// error. A written value travels from the child through korva2.ini in the current folder to this
// process, where the korva2 getters read it, so the command and the library are held to the same
// storage. The first and the last test need a folder in which korva2.ini does not exist yet: one
// expects the defaults, the other puts a directory in its place.
spawntest::Result Config(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {BIN_DIR "/korjob", "config"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawntest::Run(argv);
}

TEST(KorjobConfig, ListsTheDefaultsWithoutWritingAFile) {
    const auto result = Config({});
    EXPECT_EQ(result.code, 0) << result.err;
    // Compared as a whole, so the order of the settings and the line format are fixed along with
    // the default values.
    EXPECT_EQ(result.out, "late.message=1440\n"
                          "late.program=0\n"
                          "notify=0\n"
                          "notify.only=0\n"
                          "tray=0\n"
                          "snooze=10\n"
                          "holidays.file=holidays.csv\n");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists("korva2.ini"));
}

TEST(KorjobConfig, WritesEachSettingWhereTheProgramsReadIt) {
    const struct {
        const char* key;
        const char* value;
        const char* readBack;
        // Called in the test process, not in korjob, so it shows what reached the profile and not
        // merely what the command repeats.
        std::function<std::string()> stored; // as the library reads it
    } cases[] = {
        {"late.message", "60", "60",
         [] { return std::to_string(korva2::GetLateMessageMinutes()); }},
        {"late.program", "32767", "32767",
         [] { return std::to_string(korva2::GetLateProgramMinutes()); }},
        {"notify", "on", "1", [] { return std::to_string(korva2::GetNotifyOn()); }},
        {"notify.only", "1", "1", [] { return std::to_string(korva2::GetNotifyOnly()); }},
        {"tray", "1", "1", [] { return std::to_string(korva2::GetTrayOn()); }},
        {"tray", "off", "0", [] { return std::to_string(korva2::GetTrayOn()); }},
        {"snooze", "1440", "1440", [] { return std::to_string(korva2::GetSnoozeMinutes()); }},
        {"holidays.file", "休日 2027.csv", "休日 2027.csv",
         [] {
             // The name arrives as code page 932 bytes while the expected text is UTF-8, hence the
             // conversion before the comparison.
             char name[korva2::kHolidaysFileBytes] = {};
             korva2::GetHolidaysFile(name, sizeof name);
             return win16::Cp932ToUtf8(name);
         }},
    };
    // The cases share one korva2.ini and run in order: tray is set to 1, then off brings it back
    // to 0, and the listing after the loop relies on that last value.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        const auto written = Config({c.key, c.value});
        EXPECT_EQ(written.code, 0) << written.err;
        EXPECT_EQ(written.out + written.err, "");
        EXPECT_EQ(c.stored(), c.readBack);
        const auto read = Config({c.key});
        EXPECT_EQ(read.code, 0) << read.err;
        EXPECT_EQ(read.out, std::string(c.readBack) + "\n");
    }
    const auto list = Config({});
    EXPECT_NE(list.out.find("notify=1\nnotify.only=1\ntray=0\nsnooze=1440\n"), std::string::npos)
        << list.out;
}

TEST(KorjobConfig, RefusesUnknownNamesAndBadValuesWithOneLine) {
    // A valid value goes in first, so that the file exists with known content and the comparison
    // after the loop can show that the refused calls left it alone.
    ASSERT_EQ(Config({"snooze", "25"}).code, 0);
    const std::string before = spawntest::Slurp("korva2.ini");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"colour"},
         "unknown setting 'colour' (late.message, late.program, notify, notify.only, "
         "tray, snooze, holidays.file)"},
        {{"SNOOZE", "5"},
         "unknown setting 'SNOOZE' (late.message, late.program, notify, "
         "notify.only, tray, snooze, holidays.file)"},
        {{"snooze", "0"}, "snooze takes 1 to 1440 (minutes)"},
        {{"snooze", "1441"}, "snooze takes 1 to 1440 (minutes)"},
        {{"snooze", "10m"}, "snooze takes 1 to 1440 (minutes)"},
        {{"snooze", ""}, "snooze takes 1 to 1440 (minutes)"},
        {{"late.message", "-1"}, "late.message takes 0 to 32767 (minutes)"},
        {{"late.program", "32768"}, "late.program takes 0 to 32767 (minutes)"},
        {{"notify", "2"}, "notify takes 0, 1, on or off"},
        {{"tray", "yes"}, "tray takes 0, 1, on or off"},
        {{"holidays.file", ""}, "holidays.file takes a file name"},
        {{"holidays.file", " cal.csv"}, "holidays.file takes no blanks at its start or end"},
        {{"holidays.file", "a\nb"}, "holidays.file takes no control characters"},
        {{"holidays.file", "€.csv"}, "the file name holds €, which code page 932 cannot store"},
        {{"holidays.file", std::string(256, 'a')}, "holidays.file takes at most 255 bytes"},
        {{"snooze", "5", "more"}, "config takes at most a setting and its value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto result = Config(c.args);
        // Refused arguments end with 2; a write that fails, as in the test below, ends with 1.
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "korjob: " + c.err + "\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(spawntest::Slurp("korva2.ini"), before) << "nothing was written";
}

TEST(KorjobConfig, AProfileThatCannotBeWrittenIsAFailure) {
    // A directory of this name cannot be opened as a file for writing, so the write fails whatever
    // the user's permissions are.
    fs::create_directory("korva2.ini");
    const auto result = Config({"tray", "1"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "korjob: korva2.ini could not be written\n");
}

} // namespace
