// Test entry point: every test process gets its own desktop and working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string MakeTempDir(const char* pattern) {
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!mkdtemp(path.data())) {
        perror("mkdtemp");
        std::exit(2);
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // A test that brings its own desktop (a process test's peer) keeps it.
    std::string desktop;
    if (!getenv("KORVAN_DESKTOP")) {
        desktop = MakeTempDir("korvan-desktop-XXXXXX");
        setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
    }
    const std::string work = MakeTempDir("korvan-work-XXXXXX");
    if (chdir(work.c_str()) != 0) {
        perror("chdir");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string msgboxLog = work + "/msgbox.log";
    setenv("KORVAN_MSGBOX_LOG", msgboxLog.c_str(), 0);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    if (!getenv("KORVAN_KEEP_TEST_DIRS")) {
        std::filesystem::remove_all(work, ignored);
        if (!desktop.empty())
            std::filesystem::remove_all(desktop, ignored);
    }
    return result;
}
