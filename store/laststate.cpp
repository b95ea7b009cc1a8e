// KORLAST.DAT: its first line read strictly, and replaced whole in one rename.
#include "laststate.h"

#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace korva2 {

namespace {

constexpr size_t kMinuteLength = 16; // "YYYY-MM-DD HH:MM"

std::optional<std::time_t> ParseMinute(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() != kMinuteLength)
        return std::nullopt;
    static const char kPattern[] = "dddd-dd-dd dd:dd";
    for (size_t i = 0; i < kMinuteLength; ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : line[i] != kPattern[i])
            return std::nullopt;
    }
    const auto number = [&line](size_t at, size_t width) {
        return std::stoi(line.substr(at, width));
    };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(5, 2) - 1;
    local.tm_mday = number(8, 2);
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_isdst = -1;
    std::tm asked = local;
    const std::time_t when = std::mktime(&local);
    // mktime carries 02-30 or 24:00 over into the next field; such a line is no minute.
    if (when == std::time_t(-1) || local.tm_year != asked.tm_year || local.tm_mon != asked.tm_mon ||
        local.tm_mday != asked.tm_mday || local.tm_hour != asked.tm_hour ||
        local.tm_min != asked.tm_min)
        return std::nullopt;
    return when;
}

} // namespace

std::optional<std::time_t> ReadLastScan() {
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    std::string text;
    if (!detail::ReadRegularFile(path, &text))
        return std::nullopt;
    return ParseMinute(text.substr(0, text.find('\n')));
}

bool WriteLastScan(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local))
        return false;
    char minute[64];
    std::snprintf(minute, sizeof minute, "%04d-%02d-%02d %02d:%02d\n", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    const std::string path = win16::SystemPath(kLastStateFile);
    detail::FileLock lock(path);
    if (!lock.ok())
        return false;
    // The lines after the first belong to other state; they go into the new file unchanged.
    std::string old;
    detail::ReadRegularFile(path, &old);
    const size_t firstEnd = old.find('\n');
    const std::string text =
        minute + (firstEnd == std::string::npos ? std::string() : old.substr(firstEnd + 1));
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = detail::WriteAll(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    detail::SyncFolder(path);
    return true;
}

} // namespace korva2
