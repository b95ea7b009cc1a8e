// The calendar commands of korjob, which live in a module of their own with libical.
#pragma once

#include <string>
#include <vector>

// The module's one entry: runs export-ics or import-ics with the arguments after the command
// and returns the exit status.
extern "C" using KorjobCalendarCommand =
    int(const char* command, const std::vector<std::string>* args);
inline constexpr char kCalendarCommandSymbol[] = "korjob_calendar_command";

namespace korjob {

// Opens the module and runs command there; a clear failure when the module cannot be opened.
int CalendarCommand(const std::string& command, const std::vector<std::string>& args);

} // namespace korjob
