// Helpers of the board's tests: message records, handles on the command line, files.
#pragma once

#include "process.h"
#include "records.h"
#include "store/jobrecord.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/user.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace boardtest {

// A new job's record with a message in the given effect.
inline JOBRECORD MessageRecord(const char* utf8Text, int16_t scrollType) {
    // Zeroing the record first leaves fields not set below at zero and, as each strncpy stops one
    // byte short of its array, keeps a terminator behind even an overlong text.
    JOBRECORD r{};
    r.RecordNo = JOB_RECORD_NEW;
    std::strncpy(r.MessageText, win16::Utf8ToCp932(utf8Text).c_str(), sizeof(r.MessageText) - 1);
    r.Speed = 50;
    r.Fineness = FINENESS_COARSE;
    r.Position = POSITION_TOP_LEFT;
    r.ScrollType = scrollType;
    r.FontHeight = 15;
    std::strncpy(r.FontFace, SJ("標準明朝"), sizeof(r.FontFace) - 1);
    r.TextColor = 0x00000000;
    r.BackColor = 0x00C0C0C0;
    r.WindowWidth = 400;
    return r;
}

using testsupport::ReadRecord;
using testsupport::ShareRecord;

// Gives bare lower-case hex without a prefix, so 0x1a2b becomes "1a2b"; the buffer holds seven
// digits and the terminator.
inline std::string HexHandle(HGLOBAL block) {
    char text[8];
    std::snprintf(text, sizeof(text), "%x", unsigned(block));
    return text;
}

using Child = testsupport::Process;
using testsupport::WaitFor;

// A file that does not exist yet reads as an empty string, the same as an empty file, so a caller
// cannot tell the two apart.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace boardtest
