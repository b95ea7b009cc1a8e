// Opens the calendar module only for the calendar commands: the others start without libical.
#include "calendarmodule.h"

#include <cstdio>
#include <dlfcn.h>

namespace korjob {

int CalendarCommand(const std::string& command, const std::vector<std::string>& args) {
    // Found through korjob's own run path, beside the libraries in the build and install trees.
    void* module = dlopen(KORJOB_CALENDAR_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto* run =
        module ? reinterpret_cast<KorjobCalendarCommand*>(dlsym(module, kCalendarCommandSymbol))
               : nullptr;
    if (!run) {
        std::fprintf(stderr, "korjob: the calendar commands cannot be loaded: %s\n", dlerror());
        return 1;
    }
    return run(command.c_str(), &args);
}

} // namespace korjob
