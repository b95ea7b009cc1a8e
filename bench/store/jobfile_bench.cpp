// Prints what appending, walking, picking and counting cost on a job file of 10,000 records.
#include "jobrecord.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRecords = 10000;
constexpr const char* kFile = "KOR2JOB.DAT";

using Clock = std::chrono::steady_clock;

void Report(const char* what, Clock::time_point start, int calls) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-34s %8.3f s total  %8.1f us per call  (%d calls)\n", what, seconds,
                seconds * 1e6 / calls, calls);
}

} // namespace

int main() {
    std::string dir = (std::filesystem::temp_directory_path() / "korvan-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        perror("bench folder");
        return 2;
    }
    JOBRECORD record;
    korva2::FillNewRecord(&record);

    auto start = Clock::now();
    for (int i = 0; i < kRecords; ++i) {
        record.RecordNo = JOB_RECORD_NEW;
        std::snprintf(record.MessageText, sizeof record.MessageText, "job %d", i);
        if (KORFILESAVE(kFile, &record) != 1) {
            std::fprintf(stderr, "append %d failed\n", i);
            return 1;
        }
    }
    Report("append (KORFILESAVE, new)", start, kRecords);

    start = Clock::now();
    int read = 0;
    for (int16_t r = KORFILEREAD(kFile, &record, KORFILE_FIRST); r == 1;
         r = KORFILEREAD(kFile, &record, KORFILE_NEXT))
        ++read;
    Report("read back (KORFILEREAD 0, then 1)", start, read + 1);
    if (read != kRecords) {
        std::fprintf(stderr, "read %d of %d records\n", read, kRecords);
        return 1;
    }

    start = Clock::now();
    for (int i = 0; i < kRecords; ++i) {
        korva2::SetReadCursor(int16_t((i * 7919) % kRecords));
        KORFILEREAD(kFile, &record, KORFILE_CURRENT);
        KORFILESAVE(kFile, &record);
    }
    Report("pick and overwrite (mode 3, save)", start, 2 * kRecords);

    start = Clock::now();
    for (int i = 0; i < kRecords; ++i)
        GETRECORDCOUNT(kFile);
    Report("count (GETRECORDCOUNT)", start, kRecords);

    std::printf("file size: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(kFile)));
    std::filesystem::remove_all(dir);
    return 0;
}
