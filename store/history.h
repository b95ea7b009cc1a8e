// The history of starts and ends: one tab-separated line per event in the data folder.
#pragma once

#include "jobrecord.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace korva2 {

inline constexpr char kHistoryFile[] = "KORHIST.LOG";
inline constexpr char kHistoryOldFile[] = "KORHIST.LOG.1";
// Past this size the file becomes the old one and a new file begins.
inline constexpr int64_t kHistoryLimit = 1024 * 1024;
// Characters of the job's text or command line a line keeps.
inline constexpr int kHistoryTextLength = 40;

enum class HistoryEvent {
    StartTime, // its start condition came
    StartLate, // a condition came while no scan ran
    StartAuto, // the scheduler's automatic start
    StartUser, // started by hand
    EndCount,  // the board ended after its repeat count
    EndUser,   // closed by the user
    EndExit,   // ended by the scheduler's end
    EndDied,   // the board's process went away
    EndSnooze, // put off by the user, to be shown again later
};

// The word a line holds for event: "start-time", "end-died", ...
WINAPI_EXPORT const char* HistoryEventWord(HistoryEvent event);

// One line without its line break: local time "YYYY-MM-DD HH:MM:SS", event, record number,
// "message" or "program", the first characters of the text in UTF-8, tab-separated.
WINAPI_EXPORT std::string FormatHistoryLine(HistoryEvent event, const JOBRECORD& record,
                                            std::time_t when);

// Appends the line for record at when (now by default) to the history in the current folder.
// False when the file cannot be written.
WINAPI_EXPORT bool AppendHistory(HistoryEvent event, const JOBRECORD& record,
                                 std::time_t when = std::time(nullptr));

struct HistoryEntry {
    std::string time; // "YYYY-MM-DD HH:MM:SS"
    std::string event;
    int record = 0;
    std::string type;
    std::string text;
};

// Every well-formed line of the old file and then of the current one, in order.
WINAPI_EXPORT std::vector<HistoryEntry> ReadHistory();

} // namespace korva2
