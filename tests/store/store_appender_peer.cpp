// Peer for the locking test: appends COUNT jobs tagged TAG to FILE, each filled recognisably.
#include "jobrecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE TAG COUNT\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        JOBRECORD record;
        korva2::FillNewRecord(&record);
        const std::string text = std::string(argv[2]) + " " + std::to_string(i);
        std::snprintf(record.MessageText, sizeof record.MessageText, "%s", text.c_str());
        // The note repeats the text to its end, so a torn record cannot pass for whole.
        for (size_t at = 0; at + 1 < sizeof record.Note; ++at)
            record.Note[at] = text[at % text.size()];
        std::snprintf(record.ProgramName, sizeof record.ProgramName, "%s", text.c_str());
        record.RepeatCount = int16_t(i);
        if (KORFILESAVE(argv[1], &record) != 1) {
            char error[256];
            GETFILEERRORSTRING(error);
            std::fprintf(stderr, "save %d failed: %s\n", i, error);
            return 1;
        }
    }
    return 0;
}
