// What the calendar commands of korjob share: their exit status and how they report a fault.
#pragma once

#include "korva2.h"

#include "win16/codepage.h"

#include <cstdio>
#include <string>

namespace korjob {

inline constexpr int kCommandOk = 0;
inline constexpr int kCommandFailed = 1; // the store refused, or the file could not be used
inline constexpr int kCommandUsage = 2;

// A bad argument: one line and where to read more.
inline int CommandUsage(const std::string& problem) {
    std::fprintf(stderr, "korjob: %s\nsee korjob --help\n", problem.c_str());
    return kCommandUsage;
}

// The store's own words for its last failure.
inline int CommandStoreError() {
    char text[256];
    GETFILEERRORSTRING(text);
    std::fprintf(stderr, "korjob: %s\n", win16::Cp932ToUtf8(text).c_str());
    return kCommandFailed;
}

} // namespace korjob
