// Peer for the commit's crash test: replaces FILE with COUNT jobs of set B, then of set A, and
// so on until it is killed.
#include "jobfile_commit.h"
#include "jobrecord.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE COUNT\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[2]);
    std::vector<JOBRECORD> sets[2];
    for (int s = 0; s < 2; ++s) {
        sets[s].resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            JOBRECORD& r = sets[s][size_t(i)];
            korva2::FillNewRecord(&r);
            std::snprintf(r.MessageText, sizeof r.MessageText, "%c %d", "AB"[s], i);
            r.RepeatCount = int16_t(i);
        }
    }
    // The killer's clock starts here, not at the program's loading.
    std::fprintf(stdout, "ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        std::vector<JOBRECORD*> records;
        for (JOBRECORD& r : sets[(round + 1) % 2])
            records.push_back(&r);
        if (korva2::CommitJobFile(argv[1], records.data(), int16_t(count)) != 1) {
            char error[256];
            GETFILEERRORSTRING(error);
            std::fprintf(stderr, "commit %d failed: %s\n", round, error);
            return 1;
        }
    }
}
