// Peer standing for a program outside the project: it reaches global memory only through
// dlopen and dlsym of libwin16.so, with the C types spelt out by hand.
//   <library> alloc <text>   allocate a shareable block holding text, print its handle
//   <library> read <handle>  print the block's size and text
//   <library> free <handle>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

using Alloc = uint16_t (*)(uint16_t, uint32_t);
using Lock = void* (*)(uint16_t);
using Unlock = int16_t (*)(uint16_t);
using Free = uint16_t (*)(uint16_t);
using Size = uint32_t (*)(uint16_t);

template <typename F> F Symbol(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        std::fprintf(stderr, "gmem_dlopen_peer: no %s\n", name);
        std::exit(3);
    }
    return reinterpret_cast<F>(symbol);
}

} // namespace

int main(int argc, char** argv) {
    // Proof that nothing of the library came in by linking.
    if (dlsym(RTLD_DEFAULT, "GlobalAlloc")) {
        std::fprintf(stderr, "gmem_dlopen_peer: linked with the library\n");
        return 4;
    }
    if (argc != 4)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "gmem_dlopen_peer: %s\n", dlerror());
        return 3;
    }
    const auto globalAlloc = Symbol<Alloc>(library, "GlobalAlloc");
    const auto globalLock = Symbol<Lock>(library, "GlobalLock");
    const auto globalUnlock = Symbol<Unlock>(library, "GlobalUnlock");
    const auto globalFree = Symbol<Free>(library, "GlobalFree");
    const auto globalSize = Symbol<Size>(library, "GlobalSize");
    const std::string op = argv[2];
    const auto handle = static_cast<uint16_t>(std::strtoul(argv[3], nullptr, 16));
    if (op == "alloc") {
        const uint16_t mem = globalAlloc(0x0002 | 0x0040 | 0x2000, 917);
        char* p = static_cast<char*>(globalLock(mem));
        if (!p)
            return 1;
        std::strcpy(p, argv[3]);
        globalUnlock(mem);
        std::printf("%X\n", mem);
        return 0;
    }
    if (op == "read") {
        const char* p = static_cast<const char*>(globalLock(handle));
        if (!p)
            return 1;
        std::printf("%lu %s\n", static_cast<unsigned long>(globalSize(handle)), p);
        globalUnlock(handle);
        return 0;
    }
    if (op == "free")
        return globalFree(handle) == 0 ? 0 : 1;
    return 2;
}
