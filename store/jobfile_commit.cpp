// The job file written anew under a temporary name and renamed over the old one.
#include "jobfile_commit.h"

#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace korva2 {

namespace detail {

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The rename is only lasting once the folder that holds the name is flushed too.
void SyncFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace detail

namespace {

using namespace detail;

int16_t Fail(const char* format, const char* name) {
    SetError(format, name);
    return -2;
}

} // namespace

int16_t CommitJobFile(const char* fileName, JOBRECORD* const* records, int16_t count) {
    const char* name = fileName ? fileName : "";
    FileLock lock(win16::SystemPath(name));
    if (!lock.ok())
        return Fail(OpenFailedText(), name);
    return CommitRecordsLocked(fileName, records, count);
}

JobFileUpdate::JobFileUpdate(const char* fileName)
    : m_name(fileName ? fileName : ""),
      m_lock(std::make_unique<FileLock>(win16::SystemPath(m_name.c_str()))) {}

JobFileUpdate::~JobFileUpdate() = default;

int16_t JobFileUpdate::Read(std::vector<JOBRECORD>& records) {
    records.clear();
    if (!m_lock->ok())
        return Fail(OpenFailedText(), m_name.c_str());
    return ReadRecordsLocked(m_name.c_str(), records);
}

int16_t JobFileUpdate::Commit(JOBRECORD* const* records, int16_t count) {
    if (!m_lock->ok())
        return Fail(OpenFailedText(), m_name.c_str());
    return CommitRecordsLocked(m_name.c_str(), records, count);
}

namespace detail {

int16_t CommitRecordsLocked(const char* fileName, JOBRECORD* const* records, int16_t count) {
    const char* name = fileName ? fileName : "";
    if (count < 0 || (count > 0 && !records))
        return Fail(OutputFailedText(), name);
    for (int16_t i = 0; i < count; ++i)
        if (!records[i])
            return Fail(OutputFailedText(), name);
    const std::string path = win16::SystemPath(name);

    // The whole file in memory first: one write, and nothing on disk until it is complete.
    std::vector<uint8_t> bytes(size_t(RecordOffset(count)));
    const std::string base = HeaderName(name);
    std::memcpy(bytes.data(), base.data(), base.size());
    PutLE16(bytes.data() + offsetof(JOBFILEHEADER, Version), JOBFILE_VERSION);
    PutLE16(bytes.data() + offsetof(JOBFILEHEADER, RecordCount), count);
    for (int16_t i = 0; i < count; ++i) {
        ClearReserved(records[i]);
        uint8_t record[JOBFILE_RECORD_SIZE];
        EncodeRecord(*records[i], record);
        std::memcpy(bytes.data() + RecordOffset(i), record, sizeof record);
    }

    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(CreateFailedText(), name);
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return Fail(OutputFailedText(), name);
    }
    SyncFolder(path);
    // Numbers are given only once the file that holds them is in place.
    for (int16_t i = 0; i < count; ++i)
        records[i]->RecordNo = i;
    return 1;
}

} // namespace detail
} // namespace korva2
