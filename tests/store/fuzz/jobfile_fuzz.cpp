// Fuzz target for the job-file reader: any file content is read, walked and saved safely.
#include "fuzz_support.h"
#include "jobrecord.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kName = "FUZZ.DAT";

void CheckErrorText() {
    char text[256];
    std::memset(text, 0x55, sizeof text);
    GETFILEERRORSTRING(text);
    FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr);
}

void Exercise(const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile(kName, data, size);
    uint8_t header[JOBFILE_HEADER_SIZE];
    const int16_t headerResult = READHEADER(kName, header);
    FUZZ_CHECK(headerResult == 1 || headerResult == -2);
    const int16_t count = GETRECORDCOUNT(kName);
    CheckErrorText();

    JOBRECORD record;
    int steps = 0;
    for (int16_t r = KORFILEREAD(kName, &record, KORFILE_FIRST); r == 1 && steps < 64;
         r = KORFILEREAD(kName, &record, KORFILE_NEXT), ++steps) {
        FUZZ_CHECK(record.RecordNo == korva2::ReadCursor());
        FUZZ_CHECK(record.RecordNo >= 0 && record.RecordNo < count);
        FUZZ_CHECK(record.WindowWidth <= 10000 && record.WindowHeight <= 10000);
    }
    // Cursors picked from the data itself, including negative and far ones.
    for (size_t i = 0; i + 1 < size && i < 8; i += 2) {
        korva2::SetReadCursor(int16_t(data[i] | (data[i + 1] << 8)));
        const int16_t r = KORFILEREAD(kName, &record, KORFILE_CURRENT);
        FUZZ_CHECK(r == 1 || r == -1 || r == -2);
    }
    FUZZ_CHECK(KORFILEREAD(kName, &record, KORFILE_END) != 1);
    CheckErrorText();

    // Saving over a broken file must fail cleanly or leave a file that reads back.
    if (headerResult == 1 && count >= 0 && count < 100) {
        JOBRECORD job;
        korva2::FillNewRecord(&job);
        if (KORFILESAVE(kName, &job) == 1) {
            FUZZ_CHECK(job.RecordNo == count);
            FUZZ_CHECK(GETRECORDCOUNT(kName) == count + 1);
            korva2::SetReadCursor(job.RecordNo);
            FUZZ_CHECK(KORFILEREAD(kName, &record, KORFILE_CURRENT) == 1);
            FUZZ_CHECK(std::strcmp(record.MessageText, "Message") == 0);
            FUZZ_CHECK(KORFILESAVE(kName, &record) == 1);
            const int16_t removed = korva2::RemoveRecord(kName, 0);
            FUZZ_CHECK(removed == 1 || removed == -2);
        }
    }
    FUZZ_CHECK(KORFILEREMOVE(kName) == 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise(data, size);
    // Again with a header name that matches, so the records behind it are reached.
    if (size >= JOBFILE_NAME_SIZE) {
        std::vector<uint8_t> named(data, data + size);
        std::memset(named.data(), 0, JOBFILE_NAME_SIZE);
        std::memcpy(named.data(), kName, std::strlen(kName));
        Exercise(named.data(), named.size());
    }
    return 0;
}
