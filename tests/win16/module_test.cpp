// Modules: the program's own module, libraries opened by DLL name, the shared folder.
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Hands Win16InitProgram a made-up command line and returns the instance handle it fills in.
// `previous` starts at 1, so the check for 0 shows that the call wrote it.
HINSTANCE StartProgram() {
    char arg0[] = "prog";
    char arg1[] = "/P";
    char arg2[] = "表 x";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    HINSTANCE instance = 0;
    HINSTANCE previous = 1;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(3, argv, &instance, &previous, &cmdLine);
    EXPECT_EQ(previous, 0); // a fresh desktop has no other instance
    // The program name is left out and the other arguments are joined by a blank. 表 goes in as
    // UTF-8 and comes out in code page 932 as 95 5C, whose second byte equals a backslash.
    EXPECT_STREQ(cmdLine, "/P \x95\x5C x");
    return instance;
}

// readlink writes no terminating null, so the length comes from its result; a failure (-1) gives
// an empty string.
std::string Self() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? n : 0);
}

TEST(ModuleTest, TheProgramIsItsOwnModule) {
    const HINSTANCE instance = StartProgram();
    ASSERT_GE(instance, 32);
    char name[PATH_MAX];
    EXPECT_EQ(GetModuleFileName(instance, name, sizeof name), static_cast<int16_t>(Self().size()));
    EXPECT_EQ(name, Self());
    // Five bytes hold four characters and the null, so the path is cut and the count leaves out
    // the null.
    EXPECT_EQ(GetModuleFileName(instance, name, 5), 4);
    EXPECT_EQ(std::string(name), Self().substr(0, 4));
    EXPECT_EQ(GetModuleHandle(nullptr), instance);
    EXPECT_EQ(GetModuleHandle("WIN16_MODULE_TEST.EXE"), instance);
    EXPECT_EQ(GetModuleFileName(0x7777, name, sizeof name), 0);
    // Our own functions are found through the program's module.
    EXPECT_NE(GetProcAddress(instance, "WinExec"), nullptr);
}

// Both loads give one handle and count two references, whatever the folder or case of the name.
// GetModuleHandle adds none: after two calls of FreeLibrary the module is gone.
TEST(ModuleTest, LoadsLibrariesByDllNameAndCountsReferences) {
    StartProgram();
    const HINSTANCE first = LoadLibrary("KORVANTEST.DLL");
    ASSERT_GE(first, 32) << "libkorvantest.so beside libwin16.so";
    EXPECT_EQ(LoadLibrary("c:\\windows\\system\\KorvanTest.dll"), first);
    EXPECT_EQ(GetModuleHandle("korvantest"), first);
    char name[PATH_MAX];
    GetModuleFileName(first, name, sizeof name);
    EXPECT_EQ(std::filesystem::path(name), std::filesystem::path(LIB_DIR) / "libkorvantest.so");
    const FARPROC answer = GetProcAddress(first, "KorvanTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(first, "NoSuchFunction"), nullptr);
    FreeLibrary(first);
    EXPECT_NE(GetProcAddress(first, "KorvanTestAnswer"), nullptr); // one reference left
    FreeLibrary(first);
    EXPECT_EQ(GetProcAddress(first, "KorvanTestAnswer"), nullptr);
    EXPECT_EQ(GetModuleHandle("KORVANTEST"), 0);
}

TEST(ModuleTest, LoadFailuresGiveTheOriginalCodes) {
    EXPECT_EQ(LoadLibrary("NOSUCHLIB.DLL"), 2);
    EXPECT_EQ(LoadLibrary(""), 2);
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    // The name with ".dll" is looked up as "lib" + name + ".so" in LIB_DIR. The process id keeps
    // test runs at the same time from sharing the file.
    const std::string junk =
        std::string(LIB_DIR) + "/libkorvanjunk" + std::to_string(getpid()) + ".so";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // LoadLibrary opens it.
    std::ofstream(junk) << "not a library";
    const std::string dll = "korvanjunk" + std::to_string(getpid()) + ".dll";
    const HINSTANCE result = LoadLibrary(dll.c_str());
    std::filesystem::remove(junk);
    // A file that is there but is no library gives 11, a missing one 2; both lie below 32, where
    // handles start.
    EXPECT_EQ(result, 11);
}

TEST(ModuleTest, FindsLinkedLibrariesByName) {
    EXPECT_FALSE(IsWindow(0)); // a program using the window layer links libwin16.so
    const HMODULE win16 = GetModuleHandle("WIN16.DLL");
    ASSERT_GE(win16, 32);
    char name[PATH_MAX];
    GetModuleFileName(win16, name, sizeof name);
    EXPECT_EQ(std::filesystem::path(name).filename(), "libwin16.so");
    EXPECT_EQ(GetModuleHandle("win16"), win16);
    FreeLibrary(win16); // never unloaded
    EXPECT_EQ(GetModuleHandle("win16"), win16);
}

TEST(ModuleTest, WindowsDirectoryIsTheSharedFolder) {
    char buffer[PATH_MAX];
    setenv("KORVAN_SHARE", "/opt/share/korvan", 1);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "/opt/share/korvan");
    // The path has 17 characters and needs 18 bytes with its null.
    EXPECT_EQ(GetWindowsDirectory(buffer, 17), 18); // too small: the size it needs
    // Without the variable the folder is derived from the library's own place, which the last
    // check needs.
    unsetenv("KORVAN_SHARE");
    EXPECT_GT(GetWindowsDirectory(buffer, sizeof buffer), 0);
    // Found from where the library lies: build/lib beside build/share/korvan.
    EXPECT_EQ(std::filesystem::path(buffer),
              std::filesystem::canonical(LIB_DIR "/../share/korvan"));
}

} // namespace
