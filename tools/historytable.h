// korjob history: the history of starts and ends as a table, filtered by date and job.
#pragma once

#include "history.h"

#include <optional>
#include <string>
#include <vector>

namespace korjob {

struct HistoryFilter {
    std::string since; // "YYYY-MM-DD"; empty = from the beginning
    std::optional<int> job;
};

// A heading and one row per entry the filter lets through, columns aligned, the text last.
std::string FormatHistoryTable(const std::vector<korva2::HistoryEntry>& entries,
                               const HistoryFilter& filter);

// [--since YYYY-MM-DD] [--job N] over the history in the current folder. Returns korjob's
// exit status.
int History(const std::vector<std::string>& args);

} // namespace korjob
