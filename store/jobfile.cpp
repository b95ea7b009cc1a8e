// The job file: header, reading by cursor or whole, saving, removal; each call under its lock.
#include "filelock.h"
#include "store_private.h"

#include "win16/codepage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korva2 {
namespace detail {

void PutLE16(uint8_t* p, int16_t value) {
    p[0] = uint8_t(uint16_t(value));
    p[1] = uint8_t(uint16_t(value) >> 8);
}

// The base name and extension of a name that may carry a drive and folders, cut to what
// the header's name field holds without splitting a two-byte character.
std::string HeaderName(const char* name) {
    size_t start = 0;
    for (size_t i = 0; name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (win16::IsLeadByte(c) && name[i + 1]) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
    }
    std::string base(name + start);
    base.resize(win16::Cp932CutLength(base, JOBFILE_NAME_SIZE - 1));
    return base;
}

namespace {

int16_t g_cursor = 0;
char g_error[256] = "";

// pread/pwrite until done; the count of bytes moved, or -1 on an error before any byte.
ssize_t ReadAt(int fd, void* buffer, size_t size, int64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? ssize_t(done) : -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool WriteAt(int fd, const void* data, size_t size, int64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            pwrite(fd, static_cast<const char*>(data) + done, size - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

int16_t GetLE16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// The file behind one call: the name as passed (for texts and the header) and its path.
struct JobFile {
    const char* name;
    std::string path;

    explicit JobFile(const char* fileName)
        : name(fileName ? fileName : ""), path(win16::SystemPath(name)) {}

    int16_t Fail(const char* format) const {
        SetError(format, name);
        return -2;
    }

    int Failed(const char* format) const {
        SetError(format, name);
        return -1;
    }

    int16_t WriteHeader(int16_t count) const {
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return Fail(OpenFailedText());
        uint8_t header[JOBFILE_HEADER_SIZE] = {};
        const std::string base = HeaderName(name);
        std::memcpy(header, base.data(), base.size());
        PutLE16(header + offsetof(JOBFILEHEADER, Version), JOBFILE_VERSION);
        PutLE16(header + offsetof(JOBFILEHEADER, RecordCount), count);
        // Flushed before the call reports success, as the commit is.
        const bool written = WriteAt(fd, header, sizeof header, 0) && fsync(fd) == 0;
        if (close(fd) != 0 || !written)
            return Fail(OutputFailedText());
        return 1;
    }

    int16_t Create() const {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return Fail(CreateFailedText());
        close(fd);
        return WriteHeader(0);
    }

    // Opens the file for reading, -1 when that fails. Only a regular file is read: a pipe or a
    // device could keep the read, and with it the file's lock, waiting for ever.
    int OpenForReading() const {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat status;
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            errno = EINVAL;
            return -1;
        }
        return fd;
    }

    // Opens the file and reads its checked header into header, creating a missing or empty
    // file. The open descriptor for the caller to read on and close, or -1 (error text set).
    int OpenChecked(uint8_t (&header)[JOBFILE_HEADER_SIZE]) const {
        int fd = OpenForReading();
        if (fd < 0) {
            // Only a missing file is created: truncating one we may not read would lose it.
            if (errno != ENOENT)
                return Failed(OpenFailedText());
            if (Create() != 1)
                return -1;
            fd = OpenForReading();
            if (fd < 0)
                return Failed(OpenFailedText());
        }
        ssize_t n = ReadAt(fd, header, sizeof header, 0);
        if (n == 0) {
            close(fd);
            if (Create() != 1)
                return -1;
            fd = OpenForReading();
            if (fd < 0)
                return Failed(OpenFailedText());
            n = ReadAt(fd, header, sizeof header, 0);
            if (n == JOBFILE_HEADER_SIZE)
                return fd;
        }
        if (n != JOBFILE_HEADER_SIZE) {
            close(fd);
            return Failed(HeaderFailedText());
        }
        const std::string base = HeaderName(name);
        // A negative count promises no records and leaves no place to append one.
        if (std::strncmp(reinterpret_cast<const char*>(header), base.c_str(),
                         JOBFILE_NAME_SIZE - 1) != 0 ||
            GetLE16(header + offsetof(JOBFILEHEADER, RecordCount)) < 0) {
            close(fd);
            return Failed(BrokenFileText());
        }
        return fd;
    }

    // Reads the checked header into header, as OpenChecked. 1 or -2.
    int16_t ReadHeader(uint8_t (&header)[JOBFILE_HEADER_SIZE]) const {
        const int fd = OpenChecked(header);
        if (fd < 0)
            return -2;
        close(fd);
        return 1;
    }

    int16_t WriteRecord(const JOBRECORD& record, int16_t index) const {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return Fail(OpenFailedText());
        uint8_t bytes[JOBFILE_RECORD_SIZE];
        EncodeRecord(record, bytes);
        const bool written =
            WriteAt(fd, bytes, sizeof bytes, RecordOffset(index)) && fsync(fd) == 0;
        if (close(fd) != 0 || !written)
            return Fail(OutputFailedText());
        return 1;
    }
};

int16_t CountOf(const uint8_t (&header)[JOBFILE_HEADER_SIZE]) {
    return GetLE16(header + offsetof(JOBFILEHEADER, RecordCount));
}

// A descriptor closed at the end of the call that opened it.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    explicit operator bool() const { return m_fd >= 0; }
    operator int() const { return m_fd; }

  private:
    int m_fd;
};

// A record as every reader delivers it: decoded, its sizes made plausible unless the dump
// flag is set, numbered by its place in the file.
void Deliver(const uint8_t (&bytes)[JOBFILE_RECORD_SIZE], int16_t index, JOBRECORD* job) {
    DecodeRecord(bytes, job);
    if (DumpFlag() == 0) {
        if (job->WindowWidth > 10000)
            job->WindowWidth = 400;
        if (job->WindowHeight > 10000)
            job->WindowHeight = 0;
    }
    job->RecordNo = index;
}

// Delivers every record of file, each into place(count) and then to done, in a few large
// reads instead of one per record. 1, or -2 after the records before the first that the
// file does not hold whole, as a walk would.
template <typename Place, typename Done>
int16_t WalkRecords(const JobFile& file, Place place, Done done) {
    uint8_t header[JOBFILE_HEADER_SIZE];
    const Descriptor fd(file.OpenChecked(header));
    if (!fd)
        return -2;
    const int16_t count = CountOf(header);
    // A chunk stays small beside the records.
    constexpr int kChunk = 64;
    std::vector<uint8_t> chunk(size_t(kChunk) * JOBFILE_RECORD_SIZE);
    for (int first = 0; first < count; first += kChunk) {
        const int wanted = std::min(kChunk, count - first);
        const ssize_t n =
            ReadAt(fd, chunk.data(), size_t(wanted) * JOBFILE_RECORD_SIZE, RecordOffset(first));
        const int whole = n < 0 ? 0 : int(n / JOBFILE_RECORD_SIZE);
        for (int i = 0; i < whole; ++i) {
            JOBRECORD* record = place(count);
            Deliver(*reinterpret_cast<const uint8_t(*)[JOBFILE_RECORD_SIZE]>(
                        chunk.data() + size_t(i) * JOBFILE_RECORD_SIZE),
                    int16_t(first + i), record);
            done(*record);
        }
        if (whole < wanted)
            return file.Fail(BrokenFileText());
    }
    return 1;
}

} // namespace

int16_t& Cursor() {
    return g_cursor;
}

void SetError(const char* format, const char* name) {
    std::string text;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += name;
            ++p;
        } else {
            text += *p;
        }
    }
    const size_t length = win16::Cp932CutLength(text, sizeof g_error - 1);
    std::memcpy(g_error, text.data(), length);
    g_error[length] = '\0';
}

const char* ErrorText() {
    return g_error;
}

const char* OpenFailedText() {
    return SJ("%s のｵｰﾌﾟﾝに失敗しました");
}
const char* HeaderFailedText() {
    return SJ("%s のﾍｯﾀﾞｰ入力に失敗しました");
}
const char* BrokenFileText() {
    return SJ("%s が壊れているか、古いVERSIONのﾌｧｲﾙです");
}
const char* CreateFailedText() {
    return SJ("%s のCREATEに失敗しました");
}
const char* OutputFailedText() {
    return SJ("%s の出力に失敗しました");
}

} // namespace detail

using namespace detail;

namespace {

// Every call holds the file's lock throughout; a lock kept by a stuck process reads as a
// file that cannot be opened.
#define LOCK_JOB_FILE(file)                                                                        \
    FileLock lock((file).path);                                                                    \
    if (!lock.ok())                                                                                \
        return (file).Fail(OpenFailedText());

} // namespace

int16_t RemoveRecord(const char* fileName, int16_t index) {
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    uint8_t header[JOBFILE_HEADER_SIZE];
    const Descriptor in(file.OpenChecked(header));
    if (!in)
        return -2;
    const int16_t count = CountOf(header);
    if (index < 0 || index >= count)
        return -1;
    // The new file takes the old one's place in one rename, so a reader sees one or the other.
    std::vector<uint8_t> bytes(size_t(RecordOffset(count - 1)));
    PutLE16(header + offsetof(JOBFILEHEADER, RecordCount), int16_t(count - 1));
    std::memcpy(bytes.data(), header, sizeof header);
    for (int32_t i = 0, to = 0; i < count; ++i) {
        uint8_t record[JOBFILE_RECORD_SIZE];
        if (ReadAt(in, record, sizeof record, RecordOffset(i)) != JOBFILE_RECORD_SIZE)
            return file.Fail(BrokenFileText());
        if (i != index)
            std::memcpy(bytes.data() + RecordOffset(to++), record, sizeof record);
    }
    if (const char* failure = ReplaceFile(file.path, bytes))
        return file.Fail(failure);
    return 1;
}

int16_t ReadJobFile(const char* fileName, std::vector<JOBRECORD>& records) {
    records.clear();
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    return ReadRecordsLocked(fileName, records);
}

int16_t ReadJobFile(const char* fileName, const std::function<void(const JOBRECORD&)>& each) {
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    // One record decoded at a time stays in the cache; a large file is not held at once.
    JOBRECORD record;
    return WalkRecords(
        file, [&record](int16_t) { return &record; }, [&each](const JOBRECORD& r) { each(r); });
}

namespace detail {

namespace {

// Fresh pages made present in one call: written one by one, a large file's records would cost
// a fault each page, most of the file's reading. A kernel without the call faults as before.
void MakePresent(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr size_t kWorthIt = 256 * 1024;
    if (bytes < kWorthIt)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

int16_t ReadRecordsLocked(const char* fileName, std::vector<JOBRECORD>& records) {
    records.clear();
    const JobFile file(fileName);
    // Each record is made where it is decoded, so the large array is gone through once.
    return WalkRecords(
        file,
        [&records](int16_t count) {
            if (records.empty()) {
                records.reserve(size_t(count));
                MakePresent(records.data(), records.capacity() * sizeof(JOBRECORD));
            }
            return &records.emplace_back();
        },
        [](const JOBRECORD&) {});
}

} // namespace detail

namespace {

// Changes some fields of stored record index and writes it back with every other byte as the
// file holds it, so that a copy's stale fields never reach the file.
template <typename Change>
int16_t ChangeStoredRecord(const char* fileName, int16_t index, Change change) {
    // A record never stored has no place to write to; the file is not even created for it.
    if (index < 0)
        return -1;
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    uint8_t header[JOBFILE_HEADER_SIZE];
    const Descriptor in(file.OpenChecked(header));
    if (!in)
        return -2;
    if (index >= CountOf(header))
        return -1;
    uint8_t bytes[JOBFILE_RECORD_SIZE];
    if (ReadAt(in, bytes, sizeof bytes, RecordOffset(index)) != JOBFILE_RECORD_SIZE)
        return file.Fail(BrokenFileText());
    // Decoded as stored, without the readers' corrections: every other byte goes back as it was.
    JOBRECORD record{};
    DecodeRecord(bytes, &record);
    change(record);
    return file.WriteRecord(record, index);
}

} // namespace

int16_t SaveWindowSize(const char* fileName, int16_t index, int16_t width, int16_t height) {
    return ChangeStoredRecord(fileName, index, [&](JOBRECORD& record) {
        record.WindowWidth = width;
        record.WindowHeight = height;
    });
}

int16_t SaveStartFlags(const char* fileName, int16_t index, int16_t timerFlag,
                       int16_t autoStart) {
    return ChangeStoredRecord(fileName, index, [&](JOBRECORD& record) {
        record.TimerFlag = timerFlag;
        record.AutoStart = autoStart;
    });
}

int16_t ReadCursor() {
    return g_cursor;
}

void SetReadCursor(int16_t index) {
    g_cursor = index;
}

} // namespace korva2

using namespace korva2;
using namespace korva2::detail;

// READHEADER: reads and checks the header of a job file, creating a missing or empty file.
int16_t READHEADER(const char* fileName, void* header) {
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    uint8_t bytes[JOBFILE_HEADER_SIZE];
    const int16_t result = file.ReadHeader(bytes);
    if (header && result == 1)
        std::memcpy(header, bytes, sizeof bytes);
    return result;
}

// KORFILEREAD: moves the shared cursor by mode and delivers the record there.
int16_t KORFILEREAD(const char* fileName, void* record, int16_t mode) {
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    uint8_t header[JOBFILE_HEADER_SIZE];
    const Descriptor fd(file.OpenChecked(header));
    if (!fd)
        return -2;
    const int16_t count = CountOf(header);
    switch (mode) {
    case KORFILE_FIRST:
        g_cursor = 0;
        break;
    case KORFILE_NEXT:
        g_cursor = int16_t(g_cursor + 1);
        break;
    case KORFILE_END:
        g_cursor = count;
        break;
    case KORFILE_CURRENT:
        break;
    default:
        return -2;
    }
    if (count == 0 || g_cursor < 0 || g_cursor >= count)
        return -1;
    if (!record)
        return -2;
    uint8_t bytes[JOBFILE_RECORD_SIZE];
    // A record the header promises but the file does not hold whole is never delivered.
    if (ReadAt(fd, bytes, sizeof bytes, RecordOffset(g_cursor)) != JOBFILE_RECORD_SIZE)
        return file.Fail(BrokenFileText());
    Deliver(bytes, g_cursor, static_cast<JOBRECORD*>(record));
    return 1;
}

// KORFILESAVE: appends a record with RecordNo -1, otherwise overwrites record RecordNo.
int16_t KORFILESAVE(const char* fileName, void* record) {
    const JobFile file(fileName);
    if (!record)
        return file.Fail(OutputFailedText());
    LOCK_JOB_FILE(file);
    uint8_t header[JOBFILE_HEADER_SIZE];
    struct stat status {};
    {
        const Descriptor fd(file.OpenChecked(header));
        if (!fd)
            return -2;
        if (fstat(fd, &status) != 0)
            return file.Fail(OpenFailedText());
    }
    const int16_t count = CountOf(header);
    auto* job = static_cast<JOBRECORD*>(record);
    ClearReserved(job);
    const bool append = job->RecordNo == JOB_RECORD_NEW;
    // No place left for a new record; or one past the count, which no reader ever sees.
    if (append ? count == INT16_MAX : job->RecordNo < 0 || job->RecordNo >= count)
        return file.Fail(OutputFailedText());
    // Written past the end of a file that lacks records, the record would leave a gap that
    // reads as empty jobs: the file is reported instead.
    const int16_t place = append ? count : job->RecordNo;
    if (status.st_size < RecordOffset(place))
        return file.Fail(BrokenFileText());
    if (append) {
        // The record goes in before the count that promises it.
        if (file.WriteRecord(*job, count) != 1 || file.WriteHeader(int16_t(count + 1)) != 1)
            return -2;
        job->RecordNo = count;
        return 1;
    }
    if (file.WriteHeader(count) != 1)
        return -2;
    g_cursor = job->RecordNo;
    return file.WriteRecord(*job, job->RecordNo);
}

// KORFILEREMOVE: deletes a job file; a missing file is no failure.
int16_t KORFILEREMOVE(const char* fileName) {
    const JobFile file(fileName);
    LOCK_JOB_FILE(file);
    if (unlink(file.path.c_str()) != 0 && errno != ENOENT)
        return file.Fail(OutputFailedText());
    return 1;
}

// GETRECORDCOUNT: the header's record count, 0 when it cannot be read.
int16_t GETRECORDCOUNT(const char* fileName) {
    const JobFile file(fileName);
    FileLock lock(file.path);
    if (!lock.ok()) {
        file.Fail(OpenFailedText());
        return 0;
    }
    uint8_t header[JOBFILE_HEADER_SIZE];
    if (file.ReadHeader(header) != 1)
        return 0;
    return CountOf(header);
}

// GETFILEERRORSTRING: copies the last error text into a 256-byte buffer.
void GETFILEERRORSTRING(char* buffer) {
    if (buffer)
        std::memcpy(buffer, g_error, std::strlen(g_error) + 1);
}
