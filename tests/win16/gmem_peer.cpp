// Peer for global-memory process tests: one operation on a block of the shared desktop.
//   alloc <count>            allocate shareable 917-byte blocks, print their handles, keep them
//   private                  allocate a non-shareable block, print its handle and end
//   hold-private <count>     allocate non-shareable blocks, print their handles, then wait for
//                            the end of stdin with them alive
//   write <handle> <text>    lock, write text at the start, unlock
//   read <handle>            print the block's size and its text
//   realloc <handle> <bytes> <text>   resize, then write text at the start
//   free <handle>
//   sizes <handle>...        print each block's size, without locking it
// Handles are hexadecimal, as on a board's command line. Exit 1 when the operation fails.
#include "win16/kernel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HGLOBAL Handle(const char* text) {
    return static_cast<HGLOBAL>(std::strtoul(text, nullptr, 16));
}

bool Write(HGLOBAL mem, const char* text) {
    char* p = static_cast<char*>(GlobalLock(mem));
    if (!p)
        return false;
    std::memcpy(p, text, std::strlen(text) + 1);
    GlobalUnlock(mem);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string op = argc > 1 ? argv[1] : "";
    if (op == "alloc" && argc == 3) {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, 917);
            if (!mem)
                return 1;
            std::printf("%X\n", mem);
        }
        return 0;
    }
    if (op == "private" && argc == 2) {
        const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 917);
        std::printf("%X\n", mem);
        return mem ? 0 : 1;
    }
    if (op == "hold-private" && argc == 3) {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 917);
            if (!mem)
                return 1;
            std::printf("%X\n", mem);
        }
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (op == "write" && argc == 4)
        return Write(Handle(argv[2]), argv[3]) ? 0 : 1;
    if (op == "read" && argc == 3) {
        const HGLOBAL mem = Handle(argv[2]);
        const char* p = static_cast<const char*>(GlobalLock(mem));
        if (!p)
            return 1;
        std::printf("%lu %s\n", static_cast<unsigned long>(GlobalSize(mem)), p);
        GlobalUnlock(mem);
        return 0;
    }
    if (op == "realloc" && argc == 5) {
        const HGLOBAL mem = GlobalReAlloc(Handle(argv[2]), std::strtoul(argv[3], nullptr, 10),
                                          GMEM_MOVEABLE | GMEM_ZEROINIT);
        return mem && Write(mem, argv[4]) ? 0 : 1;
    }
    if (op == "sizes") {
        for (int i = 2; i < argc; ++i)
            std::printf("%lu\n", static_cast<unsigned long>(GlobalSize(Handle(argv[i]))));
        return 0;
    }
    if (op == "free" && argc == 3)
        return GlobalFree(Handle(argv[2])) == 0 ? 0 : 1;
    std::fprintf(stderr, "gmem_peer: bad arguments\n");
    return 2;
}
