// Global memory: a shareable block is a file of the desktop's "gmem" folder, mapped on lock.
//
// A block's file is named by its handle (four hex digits) and holds exactly its bytes, so its
// size is the block's size and any process of the desktop can lock it by handle. Creating the
// file with O_EXCL claims the handle. A reallocation writes a new file and renames it over the
// old name, so a mapping another process still holds stays valid (the block moved). Free and
// reallocate bump a desktop-wide generation counter; while it is unchanged a process may reuse
// its cached mapping, and the size it saw, without asking the file system again.
// Blocks without GMEM_DDESHARE never come here: they live in the process (privateblocks.cpp).
#include "kernel_private.h"
#include "win16/desktop.h"
#include "win16/kernel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct Mapping {
    void* address = nullptr;
    size_t length = 0;
};

// What this process knows of one block.
struct CachedBlock {
    dev_t device = 0;
    ino_t inode = 0; // 0: not mapped (unknown, zero-size or gone)
    size_t size = 0;
    Mapping current;
    std::vector<Mapping> retired; // earlier mappings still locked by the caller
    uint64_t checkedAt = UINT64_MAX;
    int lockCount = 0;
};

// A valid address for a locked zero-size block: there is nothing to read, but it is no failure.
char g_emptyBlock;

class GlobalHeap {
  public:
    static GlobalHeap& Instance() {
        static GlobalHeap* heap = new GlobalHeap; // never destroyed: usable from atexit handlers
        return *heap;
    }

    HGLOBAL Alloc(UINT flags, DWORD bytes);
    HGLOBAL ReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
    void* Lock(HGLOBAL mem);
    BOOL Unlock(HGLOBAL mem);
    void LockMany(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes);
    void UnlockMany(const HGLOBAL* mems, int count, void* const* addresses);
    HGLOBAL Free(HGLOBAL mem);
    DWORD Size(HGLOBAL mem);
    void Sweep();

  private:
    GlobalHeap();
    std::string BlockPath(HGLOBAL mem) const;
    uint64_t Generation() const;
    void BumpGeneration();
    bool Reserve(int fd, DWORD bytes);
    bool Refresh(HGLOBAL mem, CachedBlock& block, uint64_t generation);
    bool Adopt(int fd, CachedBlock& block, uint64_t generation);
    void Forget(HGLOBAL mem);
    void Drop(CachedBlock& block);
    void* LockHeld(HGLOBAL mem, uint64_t generation, DWORD* size);
    BOOL UnlockHeld(HGLOBAL mem);

    std::mutex m_mutex;
    std::string m_folder;
    int m_lockFd = -1;                   // flock'd around free and reallocate
    std::atomic<uint64_t>* m_generation; // shared by every process of the desktop
    uint16_t m_cursor;
    unsigned m_tempCounter = 0;
    std::unordered_map<HGLOBAL, CachedBlock> m_cache;
};

// Serialises free and reallocate across the desktop, so a rename never revives a freed block.
class FolderLock {
  public:
    explicit FolderLock(int fd) : m_fd(fd) {
        while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() { flock(m_fd, LOCK_UN); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int m_fd;
};

[[noreturn]] void Fatal(const std::string& what) {
    std::fprintf(stderr, "korvan: global memory: %s: %s.\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

GlobalHeap::GlobalHeap() : m_folder(win16::DesktopPath("gmem")) {
    m_lockFd = open((m_folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        Fatal(m_folder + "/.lock");
    const std::string counter = m_folder + "/.generation";
    const int fd = open(counter.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        Fatal(counter);
    if (st.st_size < static_cast<off_t>(sizeof(uint64_t)) && ftruncate(fd, sizeof(uint64_t)) != 0)
        Fatal(counter);
    void* page = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED)
        Fatal(counter);
    close(fd);
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
    m_generation = static_cast<std::atomic<uint64_t>*>(page);
    // Processes start their search at different places, so they rarely meet on one handle.
    m_cursor = static_cast<uint16_t>((static_cast<uint32_t>(getpid()) * 2654435761u >> 16) %
                                     (win16::kernel::kFirstPrivateHandle - 1));
}

std::string GlobalHeap::BlockPath(HGLOBAL mem) const {
    char name[8];
    std::snprintf(name, sizeof name, "/%04X", static_cast<unsigned>(mem));
    return m_folder + name;
}

uint64_t GlobalHeap::Generation() const {
    return m_generation->load(std::memory_order_acquire);
}

void GlobalHeap::BumpGeneration() {
    m_generation->fetch_add(1, std::memory_order_acq_rel);
}

// Allocates the file's space now: a full disk fails here, not as a fault when written.
bool GlobalHeap::Reserve(int fd, DWORD bytes) {
    if (bytes == 0)
        return true;
    return posix_fallocate(fd, 0, static_cast<off_t>(bytes)) == 0;
}

void GlobalHeap::Drop(CachedBlock& block) {
    if (block.current.address) {
        if (block.lockCount > 0)
            block.retired.push_back(block.current);
        else
            munmap(block.current.address, block.current.length);
    }
    block.current = {};
    block.inode = 0;
    block.size = 0;
    block.checkedAt = UINT64_MAX;
}

void GlobalHeap::Forget(HGLOBAL mem) {
    auto it = m_cache.find(mem);
    if (it == m_cache.end())
        return;
    Drop(it->second);
    if (it->second.lockCount == 0)
        m_cache.erase(it);
}

// Brings the cached view of a block up to date; false when the block does not exist.
bool GlobalHeap::Refresh(HGLOBAL mem, CachedBlock& block, uint64_t generation) {
    const int fd = open(BlockPath(mem).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        Drop(block);
        return false;
    }
    const bool known = Adopt(fd, block, generation);
    close(fd);
    return known;
}

// The cached view from the block's open file: mapped anew only when the file changed.
bool GlobalHeap::Adopt(int fd, CachedBlock& block, uint64_t generation) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Drop(block);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    if (block.inode != st.st_ino || block.device != st.st_dev || block.size != size) {
        Drop(block);
        if (size > 0) {
            void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (address == MAP_FAILED)
                return false;
            block.current = {address, size};
        }
        block.device = st.st_dev;
        block.inode = st.st_ino;
        block.size = size;
    }
    block.checkedAt = generation;
    return true;
}

HGLOBAL GlobalHeap::Alloc(UINT, DWORD bytes) {
    std::lock_guard guard(m_mutex);
    for (int attempt = 0; attempt < win16::kernel::kFirstPrivateHandle - 1; ++attempt) {
        if (++m_cursor >= win16::kernel::kFirstPrivateHandle)
            m_cursor = 1;
        const HGLOBAL mem = m_cursor;
        const int fd = open(BlockPath(mem).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return 0;
        }
        // New files read as zeros, so every block starts zero-filled, GMEM_ZEROINIT or not.
        if (!Reserve(fd, bytes)) {
            close(fd);
            unlink(BlockPath(mem).c_str());
            return 0;
        }
        Forget(mem); // a stale view of an earlier block with this handle
        // Mapped now, while the file is open: the first lock needs no look-up of its own.
        Adopt(fd, m_cache[mem], Generation());
        close(fd);
        return mem;
    }
    return 0; // every handle is in use
}

HGLOBAL GlobalHeap::ReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    if (mem == 0)
        return 0;
    std::lock_guard guard(m_mutex);
    FolderLock folder(m_lockFd);
    const std::string path = BlockPath(mem);
    const int source = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return 0;
    if (flags & GMEM_MODIFY) { // only the flags change, and they live nowhere
        close(source);
        return mem;
    }
    const std::string temp =
        m_folder + "/.new-" + std::to_string(getpid()) + "-" + std::to_string(++m_tempCounter);
    const int target = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool done = target >= 0 && Reserve(target, bytes);
    // The kept part is copied; the grown part of the new file is zero already.
    char buffer[16384];
    for (off_t offset = 0; done && offset < static_cast<off_t>(bytes);) {
        const size_t want = std::min<size_t>(sizeof buffer, bytes - offset);
        const ssize_t got = pread(source, buffer, want, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // end of the old block
        done = pwrite(target, buffer, static_cast<size_t>(got), offset) == got;
        offset += got;
    }
    close(source);
    if (target >= 0)
        close(target);
    if (!done || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return 0; // the old block is untouched
    }
    BumpGeneration();
    if (auto it = m_cache.find(mem); it != m_cache.end())
        Drop(it->second);
    return mem;
}

void* GlobalHeap::Lock(HGLOBAL mem) {
    if (mem == 0)
        return nullptr;
    std::lock_guard guard(m_mutex);
    return LockHeld(mem, Generation(), nullptr);
}

// Lock with the mutex held; the size is the block's as just seen.
void* GlobalHeap::LockHeld(HGLOBAL mem, uint64_t generation, DWORD* size) {
    CachedBlock& block = m_cache[mem];
    if (block.checkedAt != generation && !Refresh(mem, block, generation)) {
        if (block.lockCount == 0)
            m_cache.erase(mem);
        return nullptr;
    }
    ++block.lockCount;
    if (size)
        *size = static_cast<DWORD>(block.size);
    return block.current.address ? block.current.address : &g_emptyBlock;
}

BOOL GlobalHeap::Unlock(HGLOBAL mem) {
    std::lock_guard guard(m_mutex);
    return UnlockHeld(mem);
}

BOOL GlobalHeap::UnlockHeld(HGLOBAL mem) {
    auto it = m_cache.find(mem);
    if (it == m_cache.end() || it->second.lockCount == 0)
        return FALSE;
    CachedBlock& block = it->second;
    if (--block.lockCount > 0)
        return TRUE;
    for (const Mapping& old : block.retired)
        munmap(old.address, old.length);
    block.retired.clear();
    if (block.checkedAt == UINT64_MAX && !block.current.address)
        m_cache.erase(it); // the block went away while locked
    return FALSE;
}

// One hold of the mutex and one look at the desktop's counter for all the shareable blocks;
// the process's own go to their heap one by one.
void GlobalHeap::LockMany(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes) {
    std::lock_guard guard(m_mutex);
    const uint64_t generation = Generation();
    for (int i = 0; i < count; ++i) {
        const HGLOBAL mem = mems[i];
        sizes[i] = 0;
        if (win16::kernel::IsPrivateHandle(mem)) {
            addresses[i] = win16::kernel::PrivateLock(mem);
            if (addresses[i])
                sizes[i] = win16::kernel::PrivateSize(mem);
        } else {
            addresses[i] = mem ? LockHeld(mem, generation, &sizes[i]) : nullptr;
        }
    }
}

void GlobalHeap::UnlockMany(const HGLOBAL* mems, int count, void* const* addresses) {
    std::lock_guard guard(m_mutex);
    for (int i = 0; i < count; ++i) {
        if (!addresses[i])
            continue;
        if (win16::kernel::IsPrivateHandle(mems[i]))
            win16::kernel::PrivateUnlock(mems[i]);
        else
            UnlockHeld(mems[i]);
    }
}

HGLOBAL GlobalHeap::Free(HGLOBAL mem) {
    if (mem == 0)
        return mem;
    std::lock_guard guard(m_mutex);
    FolderLock folder(m_lockFd);
    if (unlink(BlockPath(mem).c_str()) != 0)
        return mem;
    BumpGeneration();
    Forget(mem);
    return 0;
}

DWORD GlobalHeap::Size(HGLOBAL mem) {
    if (mem == 0)
        return 0;
    {
        // A block mapped here while nothing changed on the desktop: its size is known.
        std::lock_guard guard(m_mutex);
        if (auto it = m_cache.find(mem);
            it != m_cache.end() && it->second.checkedAt == Generation())
            return static_cast<DWORD>(it->second.size);
    }
    struct stat st {};
    if (stat(BlockPath(mem).c_str(), &st) != 0)
        return 0;
    return static_cast<DWORD>(st.st_size);
}

void GlobalHeap::Sweep() {
    std::lock_guard guard(m_mutex);
    FolderLock folder(m_lockFd);
    DIR* dir = opendir(m_folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        char* end = nullptr;
        const unsigned long handle = std::strtoul(name.c_str(), &end, 16);
        const bool block = name.size() == 4 && *end == 0 && !m_cache.contains(HGLOBAL(handle));
        if (block || name.rfind(".new-", 0) == 0)
            stale.push_back(m_folder + "/" + name);
    }
    closedir(dir);
    for (const std::string& path : stale)
        unlink(path.c_str());
    BumpGeneration();
}

} // namespace

void win16::kernel::SweepSharedBlocks() {
    GlobalHeap::Instance().Sweep();
}

// ---- GlobalAlloc: allocate a block ----
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (!(flags & GMEM_DDESHARE))
        return win16::kernel::PrivateAlloc(bytes);
    return GlobalHeap::Instance().Alloc(flags, bytes);
}

// ---- GlobalReAlloc: resize a block; it may move ----
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateReAlloc(mem, bytes, flags);
    return GlobalHeap::Instance().ReAlloc(mem, bytes, flags);
}

// ---- GlobalLock: address of a block, valid until the matching unlock ----
void* GlobalLock(HGLOBAL mem) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateLock(mem);
    return GlobalHeap::Instance().Lock(mem);
}

// ---- GlobalUnlock: nonzero while the block stays locked ----
BOOL GlobalUnlock(HGLOBAL mem) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateUnlock(mem);
    return GlobalHeap::Instance().Unlock(mem);
}

// ---- GlobalLockBlocks: many blocks locked at once, each with its size ----
void GlobalLockBlocks(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes) {
    GlobalHeap::Instance().LockMany(mems, count, addresses, sizes);
}

// ---- GlobalUnlockBlocks: the blocks GlobalLockBlocks locked ----
void GlobalUnlockBlocks(const HGLOBAL* mems, int count, void* const* addresses) {
    GlobalHeap::Instance().UnlockMany(mems, count, addresses);
}

// ---- GlobalFree: 0 on success, the handle on failure ----
HGLOBAL GlobalFree(HGLOBAL mem) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateFree(mem);
    return GlobalHeap::Instance().Free(mem);
}

// ---- GlobalSize: size of a block in bytes, 0 for an unknown handle ----
DWORD GlobalSize(HGLOBAL mem) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateSize(mem);
    return GlobalHeap::Instance().Size(mem);
}
