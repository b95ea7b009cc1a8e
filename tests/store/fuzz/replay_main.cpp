// Replays a fuzz target's corpus of broken files as an ordinary test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Feeds each file of the corpus folder once through the fuzz entry points linked into this test,
// after one initialization; a failed check inside the target aborts the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FuzzReplay, EveryCorpusFileRunsCleanly) {
    LLVMFuzzerInitialize(nullptr, nullptr);
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        // Names the corpus file in a failure message.
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++replayed;
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(replayed, 0) << "no corpus in " << FUZZ_CORPUS;
}

} // namespace
