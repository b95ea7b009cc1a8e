// Start-up of a win16 program: its module, its instance slot and its CP932 command line.
#include "kernel_private.h"
#include "win16/codepage.h"
#include "win16/program.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ExecutablePath(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        std::string path(buffer, static_cast<std::size_t>(n));
        // A program rebuilt while it runs still names its own file.
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() && path.ends_with(deleted))
            path.resize(path.size() - deleted.size());
        return path;
    }
    if (argv0)
        if (char* real = realpath(argv0, nullptr)) {
            std::string path = real;
            std::free(real);
            return path;
        }
    return argv0 ? argv0 : "";
}

HINSTANCE g_previous = 0;

} // namespace

HINSTANCE win16::kernel::PreviousInstance() {
    return g_previous;
}

// Win16InitProgram: what the platform hands a program's entry point.
void Win16InitProgram(int argc, char** argv, HINSTANCE* instance, HINSTANCE* prevInstance,
                      LPSTR* cmdLine) {
    const std::string executable = ExecutablePath(argc > 0 ? argv[0] : nullptr);
    const HINSTANCE self = win16::kernel::RegisterProgramModule(executable);
    const HINSTANCE previous = win16::kernel::ClaimInstanceSlot(executable, self);
    g_previous = previous;

    static std::string line;
    std::string utf8;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            utf8 += ' ';
        utf8 += argv[i];
    }
    line = win16::Utf8ToCp932(utf8);

    if (instance)
        *instance = self;
    if (prevInstance)
        *prevInstance = previous;
    if (cmdLine)
        *cmdLine = line.data();
}
