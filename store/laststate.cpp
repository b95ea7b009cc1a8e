// KORLAST.DAT: its first line and its snooze lines read strictly, replaced whole in one rename.
#include "laststate.h"

#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace korva2 {

namespace {

// Keeps two kinds of state in one text file: the first line holds a minute, the later lines hold
// put-off jobs. Reading goes through ParseMinute and ParseSnoozeLine, writing through their
// counterparts MinuteText and SnoozeLine. Each writer changes only its own part and carries the
// rest over from the old text. It holds one lock from reading that text until ReplaceStateFile is
// done, so the two writers do not undo each other's changes.
constexpr size_t kMinuteLength = 16; // "YYYY-MM-DD HH:MM"

std::optional<std::time_t> ParseMinute(std::string line) {
    // Accepts a line from a file with CRLF line ends, since only the '\n' was cut off before.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() != kMinuteLength)
        return std::nullopt;
    static const char kPattern[] = "dddd-dd-dd dd:dd";
    for (size_t i = 0; i < kMinuteLength; ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        // A 'd' in the pattern wants a digit, anything else wants itself. This also guarantees
        // that the stoi calls below see nothing but digits, at most four of them, so they neither
        // throw nor overflow.
        if (kPattern[i] == 'd' ? !digit : line[i] != kPattern[i])
            return std::nullopt;
    }
    const auto number = [&line](size_t at, size_t width) {
        return std::stoi(line.substr(at, width));
    };
    std::tm local{};
    // tm counts years from 1900 and months from 0: "2024-03-05" gives tm_year 124 and tm_mon 2.
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(5, 2) - 1;
    local.tm_mday = number(8, 2);
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    // A negative value makes mktime work out itself whether daylight saving time applies.
    local.tm_isdst = -1;
    // The copy must be taken before mktime, which normalises its argument in place.
    std::tm asked = local;
    const std::time_t when = std::mktime(&local);
    // mktime carries 02-30 or 24:00 over into the next field; such a line is no minute.
    if (when == std::time_t(-1) || local.tm_year != asked.tm_year || local.tm_mon != asked.tm_mon ||
        local.tm_mday != asked.tm_mday || local.tm_hour != asked.tm_hour ||
        local.tm_min != asked.tm_min)
        return std::nullopt;
    return when;
}

std::string MinuteText(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local))
        return std::string();
    char minute[64];
    // Zero padding gives the fixed width that ParseMinute insists on; seconds are dropped.
    std::snprintf(minute, sizeof minute, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return minute;
}

// The file's lines; the last one without its line break too.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    // "a\nb" and "a\nb\n" both give two lines, an empty text gives none.
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

// Takes both cases, though SnoozeLine writes lower case; -1 marks any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 16 for the minute, 1 for the tab and 2 * 915 hexadecimal digits: 1847 characters.
constexpr size_t kSnoozeLineLength = kMinuteLength + 1 + 2 * JOBFILE_RECORD_SIZE;

std::optional<SnoozedJob> ParseSnoozeLine(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The length is tested first, which keeps the tab's index and all digit reads below inside the
    // line.
    if (line.size() != kSnoozeLineLength || line[kMinuteLength] != '\t')
        return std::nullopt;
    const std::optional<std::time_t> due = ParseMinute(line.substr(0, kMinuteLength));
    if (!due)
        return std::nullopt;
    uint8_t bytes[JOBFILE_RECORD_SIZE];
    const char* hex = line.data() + kMinuteLength + 1;
    for (size_t i = 0; i < JOBFILE_RECORD_SIZE; ++i) {
        const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The high digit comes first: "4a" gives 4 << 4 | 10 = 74.
        bytes[i] = uint8_t(high << 4 | low);
    }
    SnoozedJob job;
    job.due = *due;
    detail::DecodeRecord(bytes, &job.record);
    // The file form carries no RecordNo, so it has to be set here.
    job.record.RecordNo = JOB_RECORD_NEW;
    return job;
}

std::string SnoozeLine(const SnoozedJob& job) {
    uint8_t bytes[JOBFILE_RECORD_SIZE];
    detail::EncodeRecord(job.record, bytes);
    std::string line = MinuteText(job.due) + '\t';
    static const char kDigits[] = "0123456789abcdef";
    for (const uint8_t byte : bytes) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
    }
    return line;
}

// Writes text as the whole file through a temporary one; the caller holds the lock.
bool ReplaceStateFile(const std::string& path, const std::string& text) {
    // Lies beside the target, because rename cannot cross file systems.
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = detail::WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The data must reach the disk before the rename makes it the state file. "&& ok" stands last
    // here and below so that fsync and close run even after a failed write.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    detail::SyncFolder(path);
    return true;
}

} // namespace

std::optional<std::time_t> ReadLastScan() {
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    std::string text;
    if (!detail::ReadRegularFile(path, &text))
        return std::nullopt;
    // Without a line break find gives npos, and the whole text counts as the first line.
    return ParseMinute(text.substr(0, text.find('\n')));
}

bool WriteLastScan(std::time_t when) {
    const std::string minute = MinuteText(when);
    // An unconvertible time stops here, before the file is touched.
    if (minute.empty())
        return false;
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    if (!lock.ok())
        return false;
    // The lines after the first belong to other state; they go into the new file unchanged.
    std::string old;
    detail::ReadRegularFile(path, &old);
    const size_t firstEnd = old.find('\n');
    const std::string text =
        minute + '\n' + (firstEnd == std::string::npos ? std::string() : old.substr(firstEnd + 1));
    return ReplaceStateFile(path, text);
}

std::vector<SnoozedJob> ReadSnoozedJobs() {
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    std::string text;
    std::vector<SnoozedJob> jobs;
    if (!detail::ReadRegularFile(path, &text))
        return jobs;
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 1; i < lines.size(); ++i)
        if (std::optional<SnoozedJob> job = ParseSnoozeLine(lines[i]))
            jobs.push_back(*job);
    return jobs;
}

bool WriteSnoozedJobs(const std::vector<SnoozedJob>& jobs) {
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    if (!lock.ok())
        return false;
    std::string old;
    detail::ReadRegularFile(path, &old);
    const std::vector<std::string> lines = SplitLines(old);
    // A file without a first line gets an empty one: no minute, as before it.
    std::string text = (lines.empty() ? std::string() : lines[0]) + '\n';
    // Lines that parse are the old snoozes and are dropped, so an empty jobs list clears them all.
    // The others are kept, ahead of the new snooze lines.
    for (size_t i = 1; i < lines.size(); ++i)
        if (!ParseSnoozeLine(lines[i]))
            text += lines[i] + '\n';
    for (const SnoozedJob& job : jobs)
        text += SnoozeLine(job) + '\n';
    return ReplaceStateFile(path, text);
}

} // namespace korva2
