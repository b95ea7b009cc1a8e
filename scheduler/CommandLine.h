// The scheduler's command-line switches "/P <directory>" and "/D", and the words of a launcher's
// command line, scanned without side effects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scheduler {

// Size of the board directory buffer, its terminating zero included.
inline constexpr std::size_t kBoardDirSize = 128;

struct CommandLineSwitches {
    bool ok = true;       // false: "/P" lacks a directory that fits; the program must end
    bool debug = false;   // "/D" was given
    std::string boardDir; // the last "/P" directory, empty when none was given
};

// Scans a command line (CP932 bytes; words separated by spaces only). Switches are compared
// exactly, so /PX, /p and /d are not switches; the word after "/P" is its directory even when
// it starts with "/".
CommandLineSwitches ScanCommandLine(std::string_view commandLine);

// The first word of a command line as program start reads it: up to the first blank outside
// double quotes, the quotes dropped.
std::string FirstWord(std::string_view commandLine);

// A file name as one word of a command line: in double quotes when it holds a blank.
std::string QuotedWord(std::string_view name);

} // namespace scheduler
