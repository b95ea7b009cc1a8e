// Cost of testing a waiting job's ten start conditions, as the five-second scan does.
#include "scheduler/TimeMatch.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main() {
    JOBRECORD record;
    std::memset(&record, 0, sizeof record);
    // Ten conditions of every kind, none matching the clock below: the scan's worst case.
    for (int i = 0; i < JOB_MAX_STARTS; ++i) {
        record.StartKind[i] = static_cast<int16_t>(1 + i % 5);
        record.StartMonth[i] = 6;
        record.StartDay[i] = 3;
        record.StartHour[i] = 7;
        record.StartMinute[i] = static_cast<int16_t>(10 + i);
        record.StartWeekday[i] = 2;
    }
    std::tm now{};
    now.tm_mon = 11;
    now.tm_mday = 21;
    now.tm_wday = 1;
    now.tm_hour = 12;
    now.tm_min = 30;

    constexpr int kRuns = 10'000'000;
    int matched = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        now.tm_sec = i & 63; // keeps the loop from being folded away
        matched += scheduler::IsTimeMatched(record, now);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    std::printf("IsTimeMatched, 10 conditions, no match: %.1f ns per job (%d matched)\n",
                ns / kRuns, matched);
    std::printf("a scan of 50 waiting jobs: %.2f us\n", 50 * ns / kRuns / 1000);
    return 0;
}
