// The words that start a program with its own clock beginning at a local time ("2026-12-21
// 12:30:00") and running on, as every child of it does again.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> FakedClock(const std::string& at) {
    return {"/usr/bin/env", std::string("LD_PRELOAD=") + FAKETIME_LIBRARY, "FAKETIME=@" + at};
}

} // namespace testsupport
