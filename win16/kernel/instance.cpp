// Instances on the desktop: which processes of one program file are running.
//
// Every running process of a program holds a shared flock on one file per program file in the
// desktop's "instances" folder. A claimer that can take the lock exclusively is alone; the
// kernel drops a dead process's lock, so a killed instance no longer counts.
#include "kernel_private.h"
#include "win16/desktop.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace win16::kernel {
namespace {

std::string CanonicalPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// The file's name: a hash keeps names short and free of slashes whatever the path holds.
std::string SlotName(const std::string& canonical) {
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : canonical) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool Flock(int fd, int operation) {
    while (flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void Complain(const std::string& path) {
    std::fprintf(stderr, "korvan: cannot claim the instance slot %s: %s.\n", path.c_str(),
                 std::strerror(errno));
}

} // namespace

HINSTANCE ClaimInstanceSlot(const std::string& executablePath, HINSTANCE self) {
    static int held = -1; // stays open, and locked, for the life of the process
    const std::string path =
        DesktopPath("instances") + "/" + SlotName(CanonicalPath(executablePath));
    // The guard makes test-and-claim one step: two programs starting together agree on who
    // came first, and no one sees the slot free while another converts its lock.
    const int guard = open((path + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (guard < 0 || !Flock(guard, LOCK_EX)) {
        Complain(path + ".guard");
        if (guard >= 0)
            close(guard);
        return 0;
    }
    HINSTANCE previous = 0;
    const int slot = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (slot < 0) {
        Complain(path);
    } else if (flock(slot, LOCK_EX | LOCK_NB) == 0) {
        // Alone: record our handle for those who come later, then share the slot.
        const uint16_t value = self;
        if (pwrite(slot, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
            Complain(path);
        Flock(slot, LOCK_SH);
    } else {
        uint16_t value = 0;
        if (pread(slot, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
            value = 0;
        previous = value != 0 ? value : (self != 0 ? self : 1);
        if (!Flock(slot, LOCK_SH))
            Complain(path);
    }
    if (slot >= 0) {
        if (held >= 0)
            close(held); // a second claim replaces the first
        held = slot;
    }
    flock(guard, LOCK_UN);
    close(guard);
    return previous;
}

} // namespace win16::kernel
