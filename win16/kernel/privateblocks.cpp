// Blocks without GMEM_DDESHARE: the process's own memory, under handles no other process uses.
//
// Shareable blocks take handles below kFirstPrivateHandle; private ones come from runs of 64
// handles above it that a process claims on the desktop by holding a lock on the run's file.
// The kernel drops a dead process's lock, so its runs come free; while the process lives no
// other process allocates in them, so a private handle sent elsewhere is a bad handle there.
// Allocating, resizing and freeing touch no file once a run is claimed.
#include "kernel_private.h"
#include "win16/desktop.h"
#include "win16/kernel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace win16::kernel {
namespace {

constexpr unsigned kRunLength = 64;
constexpr unsigned kRuns = (0x10000u - kFirstPrivateHandle) / kRunLength;

struct Block {
    std::unique_ptr<uint8_t[]> bytes; // null for a zero-size block
    size_t size = 0;
    size_t capacity = 0; // bytes allocated: a block grown one element at a time seldom moves
    int lockCount = 0;
    bool freed = false; // freed while locked: gone once the last lock ends
    std::vector<std::unique_ptr<uint8_t[]>> retired; // earlier storage still locked
};

// A valid address for a locked zero-size block.
uint8_t g_empty;

std::unique_ptr<uint8_t[]> Zeroed(size_t size) {
    if (size == 0)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

class PrivateHeap {
  public:
    static PrivateHeap& Instance() {
        static PrivateHeap* heap = new PrivateHeap; // never destroyed: usable at exit
        return *heap;
    }

    HGLOBAL Alloc(DWORD bytes) {
        std::lock_guard guard(m_mutex);
        const HGLOBAL mem = FreeHandle();
        if (mem == 0)
            return 0;
        Block block;
        block.size = bytes;
        block.capacity = bytes;
        block.bytes = Zeroed(bytes);
        if (bytes && !block.bytes)
            return 0;
        m_blocks.emplace(mem, std::move(block));
        return mem;
    }

    HGLOBAL ReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
        std::lock_guard guard(m_mutex);
        Block* block = Live(mem);
        if (!block)
            return 0;
        if (flags & GMEM_MODIFY)
            return mem;
        // Room enough where it is, and not mostly empty after a shrink: it stays. The grown
        // part reads as zeros, as in a new block.
        if (bytes <= block->capacity && bytes >= block->capacity / 4) {
            if (bytes > block->size)
                std::memset(block->bytes.get() + block->size, 0, bytes - block->size);
            block->size = bytes;
            return mem;
        }
        // Grown by half again, so that growing by one element at a time copies little.
        const size_t capacity =
            bytes > block->size ? std::max<size_t>(bytes, block->size + block->size / 2) : bytes;
        std::unique_ptr<uint8_t[]> bytesNow = Zeroed(capacity);
        if (capacity && !bytesNow)
            return 0; // the old block is untouched
        if (block->size && bytes)
            std::memcpy(bytesNow.get(), block->bytes.get(), std::min<size_t>(block->size, bytes));
        // An address locked before the move stays readable until its unlock.
        if (block->lockCount > 0 && block->bytes)
            block->retired.push_back(std::move(block->bytes));
        block->bytes = std::move(bytesNow);
        block->size = bytes;
        block->capacity = capacity;
        return mem;
    }

    void* Lock(HGLOBAL mem) {
        std::lock_guard guard(m_mutex);
        Block* block = Live(mem);
        if (!block)
            return nullptr;
        ++block->lockCount;
        return block->bytes ? block->bytes.get() : &g_empty;
    }

    BOOL Unlock(HGLOBAL mem) {
        std::lock_guard guard(m_mutex);
        auto it = m_blocks.find(mem);
        if (it == m_blocks.end() || it->second.lockCount == 0)
            return FALSE;
        Block& block = it->second;
        if (--block.lockCount > 0)
            return TRUE;
        block.retired.clear();
        if (block.freed)
            m_blocks.erase(it);
        return FALSE;
    }

    HGLOBAL Free(HGLOBAL mem) {
        std::lock_guard guard(m_mutex);
        auto it = m_blocks.find(mem);
        if (it == m_blocks.end() || it->second.freed)
            return mem;
        if (it->second.lockCount > 0)
            it->second.freed = true; // its handle stays taken until the last unlock
        else
            m_blocks.erase(it);
        return 0;
    }

    DWORD Size(HGLOBAL mem) {
        std::lock_guard guard(m_mutex);
        const Block* block = Live(mem);
        return block ? static_cast<DWORD>(block->size) : 0;
    }

  private:
    PrivateHeap() = default;

    Block* Live(HGLOBAL mem) {
        auto it = m_blocks.find(mem);
        return it == m_blocks.end() || it->second.freed ? nullptr : &it->second;
    }

    HGLOBAL HandleAt(size_t index) const {
        return static_cast<HGLOBAL>(kFirstPrivateHandle + m_runs[index / kRunLength] * kRunLength +
                                    index % kRunLength);
    }

    // The next handle of our runs that no block holds, claiming a run when all are taken.
    HGLOBAL FreeHandle() {
        if (ProcessId() != m_owner) {
            // A forked child shares its parent's run locks; it claims runs of its own.
            for (const int fd : m_runFds)
                close(fd); // the parent's locks stay: it still holds these descriptions
            m_runs.clear();
            m_runFds.clear();
            m_owner = ProcessId();
        }
        const size_t owned = m_runs.size() * kRunLength;
        if (m_blocks.size() < owned) {
            for (size_t step = 0; step < owned; ++step) {
                m_cursor = (m_cursor + 1) % owned;
                if (!m_blocks.contains(HandleAt(m_cursor)))
                    return HandleAt(m_cursor);
            }
        }
        if (!ClaimRun())
            return 0;
        m_cursor = (m_runs.size() - 1) * kRunLength;
        return HandleAt(m_cursor);
    }

    bool ClaimRun() {
        const std::string folder = DesktopPath("gmem");
        // A process's next run is looked for after its last, past the runs it holds.
        const unsigned start =
            m_runs.empty() ? SearchStart(kRuns) : (m_runs.back() + 1u) % kRuns;
        for (unsigned step = 0; step < kRuns; ++step) {
            const unsigned run = (start + step) % kRuns;
            char name[24];
            std::snprintf(name, sizeof name, "/.run-%03X", run);
            const int fd = open((folder + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_runs.push_back(static_cast<uint16_t>(run));
                m_runFds.push_back(fd); // held, and so the run ours, for the life of the process
                return true;
            }
            close(fd);
        }
        errno = ENOMEM;
        return false; // every run is held by a live process
    }

    std::mutex m_mutex;
    std::unordered_map<HGLOBAL, Block> m_blocks;
    std::vector<uint16_t> m_runs;
    std::vector<int> m_runFds;
    size_t m_cursor = 0;
    pid_t m_owner = ProcessId();
};

} // namespace

HGLOBAL PrivateAlloc(DWORD bytes) {
    return PrivateHeap::Instance().Alloc(bytes);
}

HGLOBAL PrivateReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    return PrivateHeap::Instance().ReAlloc(mem, bytes, flags);
}

void* PrivateLock(HGLOBAL mem) {
    return PrivateHeap::Instance().Lock(mem);
}

BOOL PrivateUnlock(HGLOBAL mem) {
    return PrivateHeap::Instance().Unlock(mem);
}

HGLOBAL PrivateFree(HGLOBAL mem) {
    return PrivateHeap::Instance().Free(mem);
}

DWORD PrivateSize(HGLOBAL mem) {
    return PrivateHeap::Instance().Size(mem);
}

} // namespace win16::kernel
