// The message boxes this test's processes showed: "caption<TAB>text" lines in UTF-8, from the
// log that test_main.cpp names in $KORVAN_MSGBOX_LOG.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> MessageBoxLog() {
    std::vector<std::string> lines;
    std::ifstream in(std::getenv("KORVAN_MSGBOX_LOG"), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The log as written, line feeds and all.
inline std::string MessageBoxText() {
    std::ifstream in(std::getenv("KORVAN_MSGBOX_LOG"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void ForgetMessageBoxes() {
    std::remove(std::getenv("KORVAN_MSGBOX_LOG"));
}

} // namespace testsupport
