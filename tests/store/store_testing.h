// Helpers for the store tests: file bytes, CP932 texts and records with recognisable values.
#pragma once

#include "jobrecord.h"

#include "win16/codepage.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storetest {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline int16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
    return int16_t(bytes.at(at) | (bytes.at(at + 1) << 8));
}

inline std::string ErrorText() {
    char buffer[256];
    GETFILEERRORSTRING(buffer);
    return win16::Cp932ToUtf8(buffer);
}

// A new message job whose text names it.
inline JOBRECORD Job(const std::string& text) {
    JOBRECORD record;
    korva2::FillNewRecord(&record);
    std::strncpy(record.MessageText, text.c_str(), sizeof record.MessageText - 1);
    return record;
}

// Appends jobs "job 0", "job 1", ... to file; false when a save fails.
inline bool AppendJobs(const char* file, int count) {
    for (int i = 0; i < count; ++i) {
        JOBRECORD record = Job("job " + std::to_string(i));
        if (KORFILESAVE(file, &record) != 1)
            return false;
    }
    return true;
}

// The time of a local date and time in December 2026 unless told.
inline std::time_t LocalTime(int day, int hour, int minute, int second, int month = 12) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace storetest
