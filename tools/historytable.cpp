// korjob history: reads both history files and prints the lines a filter keeps as a table.
#include "historytable.h"

#include "jobtext.h"

#include <cstdio>

namespace korjob {

namespace {

constexpr int kOk = 0;
constexpr int kUsage = 2;

int Usage(const std::string& problem) {
    std::fprintf(stderr, "korjob: %s\nsee korjob --help\n", problem.c_str());
    return kUsage;
}

// A date as "YYYY-MM-DD" with a month and day that can be.
bool IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    return ParseNumber(text.substr(0, 4), 1, 9999) && ParseNumber(text.substr(5, 2), 1, 12) &&
           ParseNumber(text.substr(8, 2), 1, 31);
}

} // namespace

std::string FormatHistoryTable(const std::vector<korva2::HistoryEntry>& entries,
                               const HistoryFilter& filter) {
    std::string out;
    char row[128];
    std::snprintf(row, sizeof row, "%-19s  %-10s  %5s  %-7s  %s\n", "TIME", "EVENT", "JOB", "TYPE",
                  "TEXT");
    out += row;
    for (const korva2::HistoryEntry& e : entries) {
        // The times are ISO dates, so their order is the order of their texts.
        if (!filter.since.empty() && e.time.compare(0, filter.since.size(), filter.since) < 0)
            continue;
        if (filter.job && e.record != *filter.job)
            continue;
        std::snprintf(row, sizeof row, "%-19s  %-10s  %5d  %-7s  ", e.time.c_str(), e.event.c_str(),
                      e.record, e.type.c_str());
        out += row + e.text + "\n";
    }
    return out;
}

int History(const std::vector<std::string>& args) {
    HistoryFilter filter;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option != "--since" && option != "--job")
            return Usage("history takes --since YYYY-MM-DD and --job N, not '" + option + "'");
        if (i + 1 == args.size())
            return Usage(option + " needs a value");
        const std::string& value = args[++i];
        if (option == "--since") {
            if (!IsDate(value))
                return Usage("--since takes a date YYYY-MM-DD");
            filter.since = value;
        } else {
            filter.job = ParseNumber(value, 0, 32767);
            if (!filter.job)
                return Usage("--job takes a job number");
        }
    }
    std::printf("%s", FormatHistoryTable(korva2::ReadHistory(), filter).c_str());
    return kOk;
}

} // namespace korjob
