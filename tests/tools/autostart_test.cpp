// korjob autostart on, off and status in a private configuration folder.
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Puts the program path and the word autostart in front, so a test gives only the words that
// follow. env carries the variables that keep the entry inside the test's own folder.
spawntest::Result Korjob(const std::vector<std::string>& args, spawntest::Changes env) {
    std::vector<std::string> argv = {BIN_DIR "/korjob", "autostart"};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawntest::Run(argv, env);
}

// The steps share one folder and build on each other, so their order matters: the first status
// must find no entry, and each later step starts from what the one before left.
TEST(Autostart, OnWritesAValidEntryStatusTellsAndOffRemovesIt) {
    // The space in the name checks that such a path comes through whole.
    const fs::path config = fs::absolute("config dir");
    const fs::path entry = config / "autostart/korvan.desktop";
    const spawntest::Changes env = {{"XDG_CONFIG_HOME", config.string()}};
    const struct {
        std::vector<std::string> args;
        std::string out;
        bool present;
    } steps[] = {
        {{"status"}, "off\n", false},
        {{"on"}, "on: " + entry.string() + "\n", true},
        {{"on"}, "on: " + entry.string() + "\n", true}, // again: rewritten, still one entry
        {{"status"}, "on: " + entry.string() + "\n", true},
        {{"off"}, "off\n", false},
        {{"off"}, "off\n", false}, // nothing to remove is no failure
        {{"status"}, "off\n", false},
    };
    for (const auto& step : steps) {
        const auto result = Korjob(step.args, env);
        EXPECT_EQ(result.code, 0) << step.args[0] << ": " << result.err;
        EXPECT_EQ(result.out, step.out) << step.args[0];
        EXPECT_EQ(fs::exists(entry), step.present) << step.args[0];
        if (step.args[0] == "on") {
            const std::string text = spawntest::Slurp(entry.string());
            // The launcher beside this korjob, quoted as one argument of the Exec key.
            const std::string launcher = fs::canonical(BIN_DIR "/korvan").string();
            // The newlines on both sides make this match a whole line: nothing may follow the
            // closing quote.
            EXPECT_NE(text.find("\nExec=\"" + launcher + "\"\n"), std::string::npos) << text;
            EXPECT_EQ(fs::directory_iterator(entry.parent_path())->path(), entry);
        }
    }
}

TEST(Autostart, TheEntryPassesTheDesktopValidator) {
    // The shell returns non-zero when the tool is not installed, and then the test is skipped
    // rather than failed.
    if (std::system("command -v desktop-file-validate >/dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate is missing (Debian: desktop-file-utils)";
    const fs::path config = fs::absolute("config");
    ASSERT_EQ(Korjob({"on"}, {{"XDG_CONFIG_HOME", config.string()}}).code, 0);
    const auto result = spawntest::Run(
        {"/usr/bin/desktop-file-validate", (config / "autostart/korvan.desktop").string()});
    EXPECT_EQ(result.code, 0) << result.out << result.err;
    // The validator can print warnings or hints and still exit with 0, so its output must be empty
    // as well.
    EXPECT_EQ(result.out, "");
}

TEST(Autostart, DefaultsToTheHomeConfigFolderAndRefusesOtherWords) {
    const fs::path home = fs::absolute("home");
    // With XDG_CONFIG_HOME taken away, the entry has to land in .config under HOME.
    const auto on = Korjob({"on"}, {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", home.string()}});
    EXPECT_EQ(on.code, 0) << on.err;
    EXPECT_TRUE(fs::exists(home / ".config/autostart/korvan.desktop"));
    // No word, an unknown word and one word too many all get the same answer.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"maybe"}, {"on", "off"}}) {
        const auto result = Korjob(bad, {{"HOME", home.string()}});
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "korjob: autostart takes on, off or status\nsee korjob --help\n");
    }
}

} // namespace
