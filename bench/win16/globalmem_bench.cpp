// Figures of global memory: lock+unlock and alloc+free of a shareable 917-byte block.
#include "win16/kernel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

template <typename F> double NanosPerCall(int calls, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

constexpr UINT kShared = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;

} // namespace

int main() {
    // A desktop of its own, so the figures neither see nor leave blocks of a real session.
    const char* base = getenv("KORVAN_BENCH_TMP");
    std::string desktop =
        (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
        "korvan-bench-desktop-XXXXXX";
    if (!mkdtemp(desktop.data()))
        return 1;
    setenv("KORVAN_DESKTOP", desktop.c_str(), 1);
    std::printf("desktop in %s (KORVAN_BENCH_TMP=/dev/shm puts it on tmpfs, as a session's is)\n",
                desktop.c_str());

    const HGLOBAL block = GlobalAlloc(kShared, 917);
    volatile char sink = 0;
    const double warm = NanosPerCall(1000000, [&](int) {
        sink = *static_cast<char*>(GlobalLock(block));
        GlobalUnlock(block);
    });
    // Every free on the desktop makes the next lock look at the block's file again.
    const double checked = NanosPerCall(20000, [&](int) {
        GlobalFree(GlobalAlloc(kShared, 0));
        sink = *static_cast<char*>(GlobalLock(block));
        GlobalUnlock(block);
    });
    const double allocFree =
        NanosPerCall(20000, [&](int) { GlobalFree(GlobalAlloc(kShared, 917)); });
    const double grow = NanosPerCall(
        20000, [&](int i) { GlobalReAlloc(block, 917 + (i & 1), GMEM_MOVEABLE | GMEM_ZEROINIT); });
    GlobalFree(block);

    std::printf("GlobalLock+GlobalUnlock, 917-byte shareable block, cached mapping: %8.0f ns\n",
                warm);
    std::printf("GlobalLock+GlobalUnlock after a free elsewhere (file checked):   %8.0f ns "
                "(includes that alloc+free)\n",
                checked);
    std::printf("GlobalAlloc+GlobalFree, 917-byte shareable block:                %8.0f ns\n",
                allocFree);
    std::printf("GlobalReAlloc of a 917-byte shareable block by one byte:          %8.0f ns\n",
                grow);
    std::filesystem::remove_all(desktop);
    return 0;
}
