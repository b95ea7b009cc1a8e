// What the store's files share: library-wide state, error texts and the record's file codec.
#pragma once

#include "jobrecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korva2::detail {

// Library-wide state, one copy for all callers in the process.
int16_t& Cursor();
int16_t DumpFlag();
void SetDumpFlag(int16_t flag);

// The last error text: format with each "%s" replaced by name, at most 255 bytes.
void SetError(const char* format, const char* name);
const char* ErrorText();

// The error texts of the job file functions (CP932).
const char* OpenFailedText();
const char* HeaderFailedText();
const char* BrokenFileText();
const char* CreateFailedText();
const char* OutputFailedText();

// A record in the job file's field order, integers little-endian, without RecordNo.
void EncodeRecord(const JOBRECORD& record, uint8_t (&out)[JOBFILE_RECORD_SIZE]);
void DecodeRecord(const uint8_t (&in)[JOBFILE_RECORD_SIZE], JOBRECORD* record);
void ClearReserved(JOBRECORD* record);

// ReadJobFile's work for a caller that already holds the file's lock.
int16_t ReadRecordsLocked(const char* fileName, std::vector<JOBRECORD>& records);
// CommitJobFile's work for a caller that already holds the file's lock.
int16_t CommitRecordsLocked(const char* fileName, JOBRECORD* const* records, int16_t count);

// write until done; false on an error.
bool WriteAll(int fd, const uint8_t* data, size_t size);
// Flushes the folder that holds path, so that a rename into it lasts.
void SyncFolder(const std::string& path);
// The file a replacement of path writes: the target of a symbolic link, otherwise path.
std::string ReplacedPath(const std::string& path);
// The temporary files a killed replacement of path may have left, removed.
void RemoveLeftovers(const std::string& path);
// Makes path hold bytes in one rename of a flushed temporary file in the folder of the file
// written (ReplacedPath), with the old file's mode. Null when done, else the error format.
const char* ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The whole of a regular file into text; false when it is missing, no regular file or unread.
bool ReadRegularFile(const std::string& path, std::string* text);

// A 16-bit value as its two little-endian bytes.
void PutLE16(uint8_t* p, int16_t value);
// The header's name field for a file name: the base name and extension, without drive or
// folders, cut whole to 12 bytes.
std::string HeaderName(const char* name);

// Byte offset of record index in a job file.
constexpr int64_t RecordOffset(int32_t index) {
    return JOBFILE_HEADER_SIZE + int64_t(JOBFILE_RECORD_SIZE) * index;
}

} // namespace korva2::detail
