// What the fuzz targets share: a private working folder and a check that aborts loudly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

// Under libFuzzer the target runs in a folder of its own; the replay test brings one.
inline void EnterWorkFolder() {
    if (getenv("KORVAN_DESKTOP"))
        return;
    std::string path = (std::filesystem::temp_directory_path() / "korvan-fuzz-XXXXXX").string();
    if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) {
        perror("korvan fuzz work folder");
        std::exit(2);
    }
    setenv("KORVAN_DESKTOP", path.c_str(), 1);
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

} // namespace fuzzsupport
