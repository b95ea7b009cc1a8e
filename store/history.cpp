// The history file: lines appended under the store's lock, the old file kept at rotation.
#include "history.h"

#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace korva2 {

namespace {

constexpr const char* kEventWords[] = {
    "start-time", "start-late", "start-auto", "start-user",
    "end-count",  "end-user",   "end-exit",   "end-died",   "end-snooze",
};

// The first characters of a CP932 field as UTF-8 on one line: a tab or line break in a
// message would split the line's columns.
std::string TextColumn(const char* cp932, size_t size) {
    std::string text = win16::Cp932ToUtf8(std::string_view(cp932, strnlen(cp932, size)));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each character begins with a byte that is no continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            characters++ == kHistoryTextLength) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// Splits a line into its five columns; false for anything else (a line cut by a crash).
bool ParseLine(const std::string& line, HistoryEntry* entry) {
    std::string columns[5];
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        const size_t tab = line.find('\t', start);
        if ((tab == std::string::npos) != (i == 4))
            return false;
        columns[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        start = tab + 1;
    }
    if (columns[0].size() != 19 || columns[2].empty() || columns[2].size() > 6)
        return false;
    char* end = nullptr;
    const long record = std::strtol(columns[2].c_str(), &end, 10);
    if (*end != '\0')
        return false;
    *entry = {columns[0], columns[1], int(record), columns[3], columns[4]};
    return true;
}

void ReadFile(const std::string& path, std::vector<HistoryEntry>& entries) {
    std::string text;
    detail::ReadRegularFile(path, &text);
    HistoryEntry entry;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (ParseLine(text.substr(start, end - start), &entry))
            entries.push_back(entry);
        start = end + 1;
    }
}

} // namespace

const char* HistoryEventWord(HistoryEvent event) {
    const size_t index = size_t(event);
    return index < std::size(kEventWords) ? kEventWords[index] : "unknown";
}

std::string FormatHistoryLine(HistoryEvent event, const JOBRECORD& record, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char time[64];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const bool program = record.JobType == JOB_PROGRAM;
    const char* type = program ? "program" : record.JobType == JOB_MESSAGE ? "message" : "unknown";
    const std::string text = program ? TextColumn(record.ProgramName, sizeof record.ProgramName)
                                     : TextColumn(record.MessageText, sizeof record.MessageText);
    return std::string(time) + "\t" + HistoryEventWord(event) + "\t" +
           std::to_string(record.RecordNo) + "\t" + type + "\t" + text;
}

bool AppendHistory(HistoryEvent event, const JOBRECORD& record, std::time_t when) {
    const std::string path = win16::SystemPath(kHistoryFile);
    const std::string line = FormatHistoryLine(event, record, when) + "\n";
    // The lock keeps a second writer from appending to a file another one is just renaming.
    detail::FileLock lock(path);
    if (!lock.ok())
        return false;
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && status.st_size > kHistoryLimit)
        rename(path.c_str(), win16::SystemPath(kHistoryOldFile).c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written =
        detail::WriteAll(fd, reinterpret_cast<const uint8_t*>(line.data()), line.size());
    return close(fd) == 0 && written;
}

std::vector<HistoryEntry> ReadHistory() {
    std::vector<HistoryEntry> entries;
    // Under the lock, so that a rotation meanwhile neither hides nor repeats lines.
    const std::string path = win16::SystemPath(kHistoryFile);
    detail::FileLock lock(path);
    ReadFile(win16::SystemPath(kHistoryOldFile), entries);
    ReadFile(path, entries);
    return entries;
}

} // namespace korva2
