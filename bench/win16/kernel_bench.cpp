// Figures of the kernel's profile, code-page and program-start paths.
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Times the kernel calls by running each in a loop and dividing the elapsed steady-clock time by
// the number of runs, so each figure is a mean with the loop's own cost in it. main first moves
// into a new temporary directory and writes a profile there, which the read figures then search
// and the write figure keeps changing. The directory is removed at the end.
template <typename F> double MicrosPerCall(int calls, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

} // namespace

int main() {
    std::string dir = (std::filesystem::temp_directory_path() / "korvan-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place, so dir holds the real name afterwards and serves for
    // both chdir and the removal at the end.
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0)
        return 1;
    const char* file = ".\\korva2.ini";
    for (int i = 0; i < 40; ++i) {
        const std::string key = "KEY" + std::to_string(i);
        WritePrivateProfileString("APPLICATION", key.c_str(), "C:\\TOOLS\\EDITOR.EXE /X", file);
    }
    WritePrivateProfileString("ENVIROMENT", "ICONIC", "0", file);

    char buffer[256];
    std::printf("profile read (42-line file):        %8.1f us/call\n",
                MicrosPerCall(2000, [&](int) {
                    // No SCROLLTYPE section was written above, so this times a lookup that finds
                    // nothing and falls back to the default "0 50".
                    GetPrivateProfileString("SCROLLTYPE", "TYPE04", "0 50", buffer, 30, file);
                }));
    std::printf(
        "profile integer read:               %8.1f us/call\n",
        MicrosPerCall(2000, [&](int) { GetPrivateProfileInt("ENVIROMENT", "ICONIC", 0, file); }));
    std::printf("profile write (atomic, fsync):      %8.1f us/call\n",
                MicrosPerCall(200, [&](int i) {
                    // Alternating the value makes each call after the first a real change to the
                    // file.
                    WritePrivateProfileString("ENVIROMENT", "ICONIC", i % 2 ? "1" : "0", file);
                }));

    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "表示テスト abc ";
    const std::string cp932 = win16::Utf8ToCp932(text);
    const double convert = MicrosPerCall(50, [&](int) { win16::Cp932ToUtf8(cp932); });
    // Bytes per microsecond are the same as millions of bytes per second. The text is 10000 times
    // 15 bytes in CP932 (five two-byte characters and five single bytes), so 150000 bytes in 100
    // us would print 1500 MB/s.
    std::printf("CP932 -> UTF-8:                     %8.1f MB/s\n", cp932.size() / convert);

    std::printf("WinExec of /bin/true (until return): %7.1f us/call\n",
                MicrosPerCall(50, [&](int) { WinExec("/bin/true", SW_SHOW); }));
    std::printf("WinExec of a missing program:       %8.1f us/call\n",
                MicrosPerCall(200, [&](int) { WinExec("NO_SUCH_PROGRAM.EXE", SW_SHOW); }));

    std::filesystem::remove_all(dir);
    return 0;
}
