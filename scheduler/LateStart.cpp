// The late-start rule: the latest skipped minute within the job's window that its times match.
#include "scheduler/LateStart.h"

#include "scheduler/TimeMatch.h"

#include <algorithm>

namespace scheduler {

namespace {

constexpr int kLateAlways = 1, kLateNever = 2; // as the job extension's rule

// Minutes since the epoch; local minutes begin where these do in every zone of today.
int64_t MinuteOf(std::time_t t) {
    return t >= 0 ? int64_t(t) / 60 : -((-int64_t(t) + 59) / 60);
}

int WindowUnder(int window, int lateRule) {
    if (lateRule == kLateNever)
        return 0;
    return lateRule == kLateAlways ? kLateAlwaysMinutes : window;
}

} // namespace

std::optional<std::time_t> LateStartMinute(std::time_t previousScan, std::time_t now,
                                           const JOBRECORD& record, int window, int lateRule) {
    window = WindowUnder(window, lateRule);
    if (window <= 0)
        return std::nullopt;
    const int64_t current = MinuteOf(now);
    // A clock set back, or a scan in the next minute, skipped nothing.
    const int64_t first = std::max(MinuteOf(previousScan) + 1, current - window);
    for (int64_t minute = current - 1; minute >= first; --minute) {
        const std::time_t start = std::time_t(minute * 60);
        std::tm local{};
        localtime_r(&start, &local);
        if (IsTimeMatched(record, local))
            return start;
    }
    return std::nullopt;
}

bool SnoozeStartsLate(std::time_t due, std::time_t now, int window, int lateRule) {
    const int64_t late = MinuteOf(now) - MinuteOf(due);
    return late > 0 && late <= WindowUnder(window, lateRule);
}

} // namespace scheduler
