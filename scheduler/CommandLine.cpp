// Scan of the scheduler's command line (debug switch, board directory) and of launcher lines.
#include "scheduler/CommandLine.h"

namespace scheduler {
namespace {

// End of the word that starts at pos: the next space or the end.
std::size_t WordEnd(std::string_view text, std::size_t pos) {
    const std::size_t end = text.find(' ', pos);
    return end == std::string_view::npos ? text.size() : end;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    const std::size_t next = text.find_first_not_of(' ', pos);
    return next == std::string_view::npos ? text.size() : next;
}

} // namespace

CommandLineSwitches ScanCommandLine(std::string_view line) {
    CommandLineSwitches result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t slash = line.find('/', pos);
        if (slash == std::string_view::npos)
            return result;
        const std::size_t switchEnd = WordEnd(line, slash);
        const std::string_view word = line.substr(slash, switchEnd - slash);
        const std::size_t arg = SkipBlanks(line, switchEnd);
        pos = arg;
        if (word == "/P") {
            const std::size_t argEnd = WordEnd(line, arg);
            const std::string_view dir = line.substr(arg, argEnd - arg);
            pos = argEnd;
            // A directory that would not fit the buffer is refused like a missing one.
            if (dir.empty() || dir.size() >= kBoardDirSize) {
                result.ok = false;
                result.boardDir.clear();
                return result;
            }
            result.boardDir.assign(dir);
        }
        if (word == "/D")
            result.debug = true;
    }
}

std::string FirstWord(std::string_view line) {
    std::string word;
    bool quoted = false;
    std::size_t i = line.find_first_not_of(" \t");
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if ((c == ' ' || c == '\t') && !quoted)
            break;
        else
            word += c;
    }
    return word;
}

std::string QuotedWord(std::string_view name) {
    if (name.find_first_of(" \t") == std::string_view::npos)
        return std::string(name);
    return '"' + std::string(name) + '"';
}

} // namespace scheduler
