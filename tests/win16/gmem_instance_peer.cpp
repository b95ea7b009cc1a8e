// Peer for instance tests: claims the instance slot of a program file, prints the previous
// instance it was told of (0 = none), and holds the slot until its stdin closes.
//   [program file]   defaults to this peer's own executable
#include "../../win16/kernel/kernel_private.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : "";
    if (program.empty()) {
        char self[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return 1;
        program.assign(self, static_cast<size_t>(length));
    }
    const HINSTANCE previous = win16::kernel::ClaimInstanceSlot(program, 0x40);
    std::printf("%u\n", static_cast<unsigned>(previous));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
