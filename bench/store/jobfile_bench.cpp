// Prints what appending, walking, reading whole, picking and counting cost on a job file of
// 10,000 records, and what `korjob list` of it costs as a whole process beside its target.
#include "jobrecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds a job file of 10,000 records in a new temporary folder and times the store's operations
// on it in turn. The order matters: the append phase creates the file that all later phases use,
// and a wrong record count ends the run before they start. The phases share one start time, set
// anew before each and read by Report, so other work between a phase and its Report would be
// counted too. The korjob process inherits the folder and so lists the same file.
extern char** environ;

namespace {

constexpr int kRecords = 10000;
constexpr const char* kFile = "KOR2JOB.DAT";

using Clock = std::chrono::steady_clock;

// Reads the clock before anything else, so printing is not measured. calls must not be 0; 2 s over
// 10,000 calls prints as 200 us per call.
void Report(const char* what, Clock::time_point start, int calls) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-34s %8.3f s total  %8.1f us per call  (%d calls)\n", what, seconds,
                seconds * 1e6 / calls, calls);
}

// The -1 defaults mark a measurement that failed, as no real time is negative.
struct ProcessTimes {
    double wallMs = -1, cpuMs = -1;
};

// Medians of one `korjob list` from start to exit, its output thrown away: wall-clock time,
// and processor time, which a busy machine inflates less.
ProcessTimes KorjobList(int rounds) {
    // Held in strings because argv needs writable char pointers that stay valid through every
    // round.
    std::string program = std::string(BIN_DIR) + "/korjob";
    std::string command = "list";
    char* argv[] = {program.data(), command.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Opens /dev/null as descriptor 1 in the child only; this program's own output is untouched.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    std::vector<double> wall, cpu;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        pid_t pid = 0;
        int status = 0;
        rusage usage{};
        // wait4 gives the usage of just this child, where getrusage would add up all children so
        // far. A failed spawn, a signal or a non-zero exit code all end the measurement.
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv, environ) != 0 ||
            wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "korjob list failed\n");
            return {};
        }
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Converts seconds and microseconds: 1 s and 250,000 us give 1250 ms.
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        cpu.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
    }
    posix_spawn_file_actions_destroy(&files);
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // The two lists are sorted separately, so the medians may come from different runs.
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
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
        // Set again for every record so that each save appends; a number left from the save before
        // would make it an overwrite.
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
    // The first call starts at the beginning of the file and the others move on by one, until a
    // result other than 1 ends the walk.
    for (int16_t r = KORFILEREAD(kFile, &record, KORFILE_FIRST); r == 1;
         r = KORFILEREAD(kFile, &record, KORFILE_NEXT))
        ++read;
    // The call that found the end took time as well, hence one more than the records read.
    Report("read back (KORFILEREAD 0, then 1)", start, read + 1);
    if (read != kRecords) {
        std::fprintf(stderr, "read %d of %d records\n", read, kRecords);
        return 1;
    }

    constexpr int kWholeReads = 20;
    std::vector<JOBRECORD> records;
    start = Clock::now();
    for (int i = 0; i < kWholeReads; ++i)
        if (korva2::ReadJobFile(kFile, records) != 1 || records.size() != size_t(kRecords)) {
            std::fprintf(stderr, "whole read failed\n");
            return 1;
        }
    Report("read whole (ReadJobFile)", start, kWholeReads);

    const ProcessTimes list = KorjobList(11);
    std::printf("korjob list, whole process         %8.1f ms (target < 30 ms), %.1f ms processor"
                "  (median of 11)\n",
                list.wallMs, list.cpuMs);

    start = Clock::now();
    for (int i = 0; i < kRecords; ++i) {
        // 7919 is prime and does not divide 10,000, so every record is picked exactly once in
        // scattered order: 0, 7919, 5838 and so on. The largest product, about 79 million, fits an
        // int.
        korva2::SetReadCursor(int16_t((i * 7919) % kRecords));
        KORFILEREAD(kFile, &record, KORFILE_CURRENT);
        // Writes the record back under the number it was read with, so the file does not grow.
        KORFILESAVE(kFile, &record);
    }
    // Each round makes two timed calls, the read and the save.
    Report("pick and overwrite (mode 3, save)", start, 2 * kRecords);

    start = Clock::now();
    for (int i = 0; i < kRecords; ++i)
        GETRECORDCOUNT(kFile);
    Report("count (GETRECORDCOUNT)", start, kRecords);

    std::printf("file size: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(kFile)));
    std::filesystem::remove_all(dir);
    return 0;
}
