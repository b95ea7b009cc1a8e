// The job file written anew under a temporary name and renamed over the old one.
#include "jobfile_commit.h"

#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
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

std::string ReplacedPath(const std::string& path) {
    // Write through a symbolic link to the file it names instead of replacing the link.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    return path;
}

void RemoveLeftovers(const std::string& path) {
    unlink((path + ".tmp").c_str());
    const std::string target = ReplacedPath(path);
    if (target != path)
        unlink((target + ".tmp").c_str());
}

const char* ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    RemoveLeftovers(path);
    const std::string target = ReplacedPath(path);
    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    const std::string temporary = target + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return CreateFailedText();
    // Before any byte is in it: a private job file stays private.
    if (existed)
        fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return OutputFailedText();
    }
    SyncFolder(target);
    return nullptr;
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

void RemoveLeftoverCommit(const char* fileName) {
    const std::string path = win16::SystemPath(fileName ? fileName : "");
    FileLock lock(path);
    if (lock.ok())
        RemoveLeftovers(path);
}

JobFileUpdate::JobFileUpdate(const char* fileName)
    : m_name(fileName ? fileName : ""),
      m_lock(std::make_unique<FileLock>(win16::SystemPath(m_name.c_str()))) {}

JobFileUpdate::~JobFileUpdate() = default;

int16_t JobFileUpdate::Read(std::vector<JOBRECORD>& records) {
    records.clear();
    const int16_t result = m_lock->ok() ? ReadRecordsLocked(m_name.c_str(), records)
                                        : Fail(OpenFailedText(), m_name.c_str());
    if (result != 1)
        m_readFailure = ErrorText();
    return result;
}

int16_t JobFileUpdate::Commit(JOBRECORD* const* records, int16_t count) {
    if (!m_lock->ok())
        return Fail(OpenFailedText(), m_name.c_str());
    // What was merged with a part of the file would lose the rest of it.
    if (!m_readFailure.empty())
        return Fail("%s", m_readFailure.c_str());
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

    if (const char* failure = ReplaceFile(path, bytes))
        return Fail(failure, name);
    // Numbers are given only once the file that holds them is in place.
    for (int16_t i = 0; i < count; ++i)
        records[i]->RecordNo = i;
    return 1;
}

} // namespace detail
} // namespace korva2
