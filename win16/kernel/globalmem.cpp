// Global memory: shareable blocks carved from one heap file of the desktop's "gmem" folder.
//
// Every process of the desktop maps the file "blocks" once, always at the same length, and
// finds a block by its handle in the file's table: where its bytes are and how many there are.
// A robust process-shared mutex in the file's header guards the table and the free lists, so a
// process that dies holding it leaves it usable. A block's storage is pinned while a process
// has it locked: freed or moved meanwhile, it is reused only after the last unlock, so an
// address locked before stays readable. The file grows with the blocks and is emptied by the
// sweep of a desktop whose other processes are gone.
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
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using win16::kernel::kFirstPrivateHandle;

constexpr uint32_t kMagic = 0x4B564850; // "PHVK"
constexpr uint32_t kVersion = 1;
constexpr uint64_t kMapLength = uint64_t(1) << 30; // the most the blocks may take together
constexpr uint64_t kGrowStep = 64 * 1024;
constexpr uint64_t kAlign = 16;
constexpr uint64_t kSmallLimit = 64 * 1024; // up to here in steps of kAlign, then powers of two
constexpr int kSmallClasses = int(kSmallLimit / kAlign);
constexpr int kClasses = kSmallClasses + 32;

struct Header {
    uint32_t magic;
    uint32_t version;
    pthread_mutex_t mutex;
    uint64_t top;      // end of the part carved into chunks
    uint64_t reserved; // end of the part with its space allocated: the file's size
    uint64_t freeHeads[kClasses + 1]; // first free chunk of each capacity class, 0: none
};

// One handle's block: 0 when the handle is free.
struct Entry {
    uint64_t chunk;
    uint32_t size;
    int32_t owner; // the process that allocated it
};

enum ChunkState : uint32_t { kFree = 0, kInUse = 1, kRetired = 2 };

// Precedes a block's bytes; a free chunk keeps the next free one of its class in its bytes.
struct Chunk {
    uint32_t pins; // processes that have it locked
    uint32_t state;
    uint64_t capacity;
};
static_assert(sizeof(Chunk) == kAlign);

constexpr uint64_t kTableOffset = 64 * 1024;
constexpr uint64_t kDataOffset = kTableOffset + kFirstPrivateHandle * sizeof(Entry);
static_assert(sizeof(Header) <= kTableOffset);

uint64_t Capacity(DWORD bytes) {
    if (bytes <= kSmallLimit)
        return std::max<uint64_t>(kAlign, (uint64_t(bytes) + kAlign - 1) / kAlign * kAlign);
    uint64_t capacity = kSmallLimit * 2;
    while (capacity < bytes)
        capacity *= 2;
    return capacity;
}

int ClassOf(uint64_t capacity) {
    if (capacity <= kSmallLimit)
        return int(capacity / kAlign);
    int cls = kSmallClasses;
    for (uint64_t c = kSmallLimit; c < capacity; c *= 2)
        ++cls;
    return std::min(cls, kClasses);
}

[[noreturn]] void Fatal(const std::string& what) {
    std::fprintf(stderr, "korvan: global memory: %s: %s.\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// This process's locks of one handle and the chunk they pinned, kept small: one per handle.
class LocalBlock {
  public:
    int32_t lockCount;
    uint64_t Pinned() const { return uint64_t(m_pinned) * kAlign; }
    void Pin(uint64_t chunk) { m_pinned = uint32_t(chunk / kAlign); } // below kMapLength

  private:
    uint32_t m_pinned;
};
static_assert(kMapLength / kAlign <= UINT32_MAX);

class GlobalHeap {
  public:
    static GlobalHeap& Instance() {
        static GlobalHeap* heap = new GlobalHeap; // never destroyed: usable from atexit handlers
        return *heap;
    }

    HGLOBAL Alloc(DWORD bytes, const void* contents = nullptr);
    HGLOBAL ReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
    void* Lock(HGLOBAL mem);
    BOOL Unlock(HGLOBAL mem);
    void LockMany(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes);
    void UnlockMany(const HGLOBAL* mems, int count, void* const* addresses);
    HGLOBAL Free(HGLOBAL mem);
    DWORD Size(HGLOBAL mem);
    void Sweep();

  private:
    // Holds the heap's mutex; one that died holding it left the heap as it was at its death.
    class Held {
      public:
        explicit Held(Header* header) : m_mutex(&header->mutex) {
            if (pthread_mutex_lock(m_mutex) == EOWNERDEAD)
                pthread_mutex_consistent(m_mutex);
        }
        ~Held() { pthread_mutex_unlock(m_mutex); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

      private:
        pthread_mutex_t* m_mutex;
    };

    GlobalHeap();
    void Initialise();
    Header* Head() const { return reinterpret_cast<Header*>(m_base); }
    Entry& EntryOf(HGLOBAL mem) const {
        return reinterpret_cast<Entry*>(m_base + kTableOffset)[mem];
    }
    Chunk* ChunkAt(uint64_t offset) const { return reinterpret_cast<Chunk*>(m_base + offset); }
    uint8_t* BytesOf(uint64_t offset) const { return m_base + offset + sizeof(Chunk); }
    const Entry* Live(HGLOBAL mem) const;
    uint64_t Carve(DWORD bytes, const void* contents);
    bool WriteZeros(uint64_t from, uint64_t to);
    void Release(uint64_t offset);
    void Retire(uint64_t offset);
    void Unpin(uint64_t offset);
    void* LockHeld(HGLOBAL mem, DWORD* size);
    BOOL UnlockHeld(HGLOBAL mem);

    std::string m_folder;
    int m_fd = -1;
    uint8_t* m_base = nullptr;
    uint16_t m_cursor;
    LocalBlock* m_local; // by handle; pages only where handles are used
    // Chunks pinned by locks that the block moved away from, still locked here.
    std::unordered_map<HGLOBAL, std::vector<uint64_t>> m_movedAway;
};

GlobalHeap::GlobalHeap() : m_folder(win16::DesktopPath("gmem")) {
    const std::string path = m_folder + "/blocks";
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        Fatal(path);
    // Mapped once at its greatest length: the file grows under it, and no address moves.
    void* base = mmap(nullptr, kMapLength, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (base == MAP_FAILED)
        Fatal(path);
    m_base = static_cast<uint8_t*>(base);
    // The first process makes the header; the folder's lock keeps two from making it at once.
    const std::string lockPath = m_folder + "/.lock";
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        Fatal(lockPath);
    while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        Fatal(path);
    if (st.st_size < static_cast<off_t>(kDataOffset) || Head()->magic != kMagic ||
        Head()->version != kVersion)
        Initialise(); // new, or left by a build whose blocks this one cannot read
    close(lockFd);
    m_cursor = static_cast<uint16_t>(win16::kernel::SearchStart(kFirstPrivateHandle - 1));
    m_local = static_cast<LocalBlock*>(std::calloc(kFirstPrivateHandle, sizeof(LocalBlock)));
    if (!m_local)
        Fatal("lock table");
}

void GlobalHeap::Initialise() {
    const std::string path = m_folder + "/blocks";
    if (ftruncate(m_fd, 0) != 0 || !WriteZeros(0, kDataOffset))
        Fatal(path);
    Header* head = Head();
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&head->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    head->top = kDataOffset;
    head->reserved = kDataOffset;
    head->version = kVersion;
    std::atomic_thread_fence(std::memory_order_release);
    head->magic = kMagic;
}

// The handle's entry when it names a block, checked against the heap's bounds.
const Entry* GlobalHeap::Live(HGLOBAL mem) const {
    if (mem == 0 || mem >= kFirstPrivateHandle)
        return nullptr;
    const Entry& entry = EntryOf(mem);
    if (entry.chunk < kDataOffset || entry.chunk + sizeof(Chunk) > Head()->top)
        return nullptr;
    const Chunk* chunk = ChunkAt(entry.chunk);
    if (chunk->state != kInUse || entry.size > chunk->capacity)
        return nullptr;
    return &entry;
}

// A chunk for a block of that many bytes, from the free list or the file's end, holding the
// contents given or zeros.
uint64_t GlobalHeap::Carve(DWORD bytes, const void* contents) {
    Header* head = Head();
    const uint64_t capacity = Capacity(bytes);
    const int cls = ClassOf(capacity);
    uint64_t offset = head->freeHeads[cls];
    if (offset && ChunkAt(offset)->capacity >= capacity) {
        std::memcpy(&head->freeHeads[cls], BytesOf(offset), sizeof(uint64_t));
    } else {
        const uint64_t need = sizeof(Chunk) + capacity;
        if (head->top + need > kMapLength)
            return 0;
        if (head->top + need > head->reserved) {
            const uint64_t reserved = std::min(
                kMapLength, (head->top + need + kGrowStep - 1) / kGrowStep * kGrowStep);
            if (!WriteZeros(head->reserved, reserved))
                return 0;
            head->reserved = reserved;
        }
        offset = head->top;
        head->top += need;
        ChunkAt(offset)->capacity = capacity;
    }
    Chunk* chunk = ChunkAt(offset);
    chunk->pins = 0;
    chunk->state = kInUse;
    if (contents)
        std::memcpy(BytesOf(offset), contents, bytes);
    else
        std::memset(BytesOf(offset), 0, bytes);
    return offset;
}

// The file's space from..to written as zeros: a full disk fails here, not as a fault when a
// block is written, and the blocks' first writes find their pages in the cache.
bool GlobalHeap::WriteZeros(uint64_t from, uint64_t to) {
    static const char zeros[kGrowStep] = {};
    while (from < to) {
        const ssize_t n = pwrite(m_fd, zeros, std::min<uint64_t>(sizeof zeros, to - from),
                                 static_cast<off_t>(from));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += uint64_t(n);
    }
    return true;
}

void GlobalHeap::Release(uint64_t offset) {
    Chunk* chunk = ChunkAt(offset);
    uint64_t& head = Head()->freeHeads[ClassOf(chunk->capacity)];
    chunk->state = kFree;
    chunk->pins = 0;
    std::memcpy(BytesOf(offset), &head, sizeof(uint64_t));
    head = offset;
}

// A chunk no handle names any more: free now, or at the last unlock of whoever has it locked.
void GlobalHeap::Retire(uint64_t offset) {
    if (ChunkAt(offset)->pins == 0)
        Release(offset);
    else
        ChunkAt(offset)->state = kRetired;
}

void GlobalHeap::Unpin(uint64_t offset) {
    Chunk* chunk = ChunkAt(offset);
    if (chunk->pins > 0 && --chunk->pins == 0 && chunk->state == kRetired)
        Release(offset);
}

HGLOBAL GlobalHeap::Alloc(DWORD bytes, const void* contents) {
    Held held(Head());
    for (int attempt = 0; attempt < kFirstPrivateHandle - 1; ++attempt) {
        if (++m_cursor >= kFirstPrivateHandle)
            m_cursor = 1;
        const HGLOBAL mem = m_cursor;
        Entry& entry = EntryOf(mem);
        if (entry.chunk != 0)
            continue;
        // Freed here while still locked here: its last unlock lets the old storage go.
        if (m_local[mem].lockCount > 0)
            continue;
        const uint64_t offset = Carve(bytes, contents);
        if (offset == 0)
            return 0;
        entry.chunk = offset;
        entry.size = bytes;
        entry.owner = win16::kernel::ProcessId();
        return mem;
    }
    return 0; // every handle is in use
}

HGLOBAL GlobalHeap::ReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    Held held(Head());
    const Entry* live = Live(mem);
    if (!live)
        return 0;
    if (flags & GMEM_MODIFY) // only the flags change, and they live nowhere
        return mem;
    Entry& entry = EntryOf(mem);
    if (Capacity(bytes) == ChunkAt(entry.chunk)->capacity) {
        // Room enough where it is; the grown part reads as zeros, as in a new block.
        if (bytes > entry.size)
            std::memset(BytesOf(entry.chunk) + entry.size, 0, bytes - entry.size);
        entry.size = bytes;
        return mem;
    }
    const uint64_t moved = Carve(bytes, nullptr);
    if (moved == 0)
        return 0; // the old block is untouched
    std::memcpy(BytesOf(moved), BytesOf(entry.chunk), std::min<DWORD>(entry.size, bytes));
    const uint64_t old = entry.chunk;
    entry.chunk = moved;
    entry.size = bytes;
    Retire(old);
    return mem;
}

void* GlobalHeap::Lock(HGLOBAL mem) {
    if (mem == 0)
        return nullptr;
    Held held(Head());
    return LockHeld(mem, nullptr);
}

// Lock with the mutex held; the size is the block's as just seen.
void* GlobalHeap::LockHeld(HGLOBAL mem, DWORD* size) {
    const Entry* entry = Live(mem);
    if (!entry)
        return nullptr;
    LocalBlock& local = m_local[mem];
    if (local.lockCount == 0 || local.Pinned() != entry->chunk) {
        if (local.lockCount > 0)
            m_movedAway[mem].push_back(local.Pinned());
        ++ChunkAt(entry->chunk)->pins;
        local.Pin(entry->chunk);
    }
    ++local.lockCount;
    if (size)
        *size = entry->size;
    return BytesOf(entry->chunk);
}

BOOL GlobalHeap::Unlock(HGLOBAL mem) {
    Held held(Head());
    return UnlockHeld(mem);
}

BOOL GlobalHeap::UnlockHeld(HGLOBAL mem) {
    if (mem == 0 || mem >= kFirstPrivateHandle || m_local[mem].lockCount == 0)
        return FALSE;
    LocalBlock& local = m_local[mem];
    if (--local.lockCount > 0)
        return TRUE;
    Unpin(local.Pinned());
    local.Pin(0);
    if (!m_movedAway.empty()) {
        if (auto it = m_movedAway.find(mem); it != m_movedAway.end()) {
            for (const uint64_t offset : it->second)
                Unpin(offset);
            m_movedAway.erase(it);
        }
    }
    return FALSE;
}

// One hold of the mutex for all the shareable blocks; the process's own go to their heap.
void GlobalHeap::LockMany(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes) {
    Held held(Head());
    for (int i = 0; i < count; ++i) {
        const HGLOBAL mem = mems[i];
        sizes[i] = 0;
        if (win16::kernel::IsPrivateHandle(mem)) {
            addresses[i] = win16::kernel::PrivateLock(mem);
            if (addresses[i])
                sizes[i] = win16::kernel::PrivateSize(mem);
        } else {
            addresses[i] = mem ? LockHeld(mem, &sizes[i]) : nullptr;
        }
    }
}

void GlobalHeap::UnlockMany(const HGLOBAL* mems, int count, void* const* addresses) {
    Held held(Head());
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
    Held held(Head());
    if (!Live(mem))
        return mem;
    Entry& entry = EntryOf(mem);
    const uint64_t offset = entry.chunk;
    entry = Entry{};
    Retire(offset); // a lock held here lets it go at its unlock
    return 0;
}

DWORD GlobalHeap::Size(HGLOBAL mem) {
    if (mem == 0)
        return 0;
    Held held(Head());
    const Entry* entry = Live(mem);
    return entry ? entry->size : 0;
}

// Alone on the desktop: every block this process neither allocated nor has locked goes, and
// what the dead had locked comes free. An empty heap gives its space back.
void GlobalHeap::Sweep() {
    Held held(Head());
    Header* head = Head();
    bool anyLive = false;
    const pid_t self = win16::kernel::ProcessId();
    std::unordered_map<uint64_t, uint32_t> ownPins;
    for (HGLOBAL mem = 1; mem < kFirstPrivateHandle; ++mem) {
        if (m_local[mem].lockCount > 0)
            ++ownPins[m_local[mem].Pinned()];
        Entry& entry = EntryOf(mem);
        if (entry.chunk == 0)
            continue;
        if (!Live(mem) || (entry.owner != self && m_local[mem].lockCount == 0))
            entry = Entry{};
        else
            anyLive = true;
    }
    for (const auto& [mem, offsets] : m_movedAway)
        for (const uint64_t offset : offsets)
            ++ownPins[offset];
    anyLive = anyLive || !ownPins.empty();
    if (!anyLive) {
        if (ftruncate(m_fd, static_cast<off_t>(kDataOffset)) == 0) {
            head->top = kDataOffset;
            head->reserved = kDataOffset;
            std::fill(std::begin(head->freeHeads), std::end(head->freeHeads), 0);
            return;
        }
    }
    // The chunks anew: in use when a handle or one of our locks holds them, free otherwise.
    std::unordered_set<uint64_t> inTable;
    for (HGLOBAL mem = 1; mem < kFirstPrivateHandle; ++mem)
        if (const uint64_t offset = EntryOf(mem).chunk)
            inTable.insert(offset);
    std::fill(std::begin(head->freeHeads), std::end(head->freeHeads), 0);
    for (uint64_t offset = kDataOffset; offset + sizeof(Chunk) <= head->top;) {
        Chunk* chunk = ChunkAt(offset);
        const uint64_t next = offset + sizeof(Chunk) + chunk->capacity;
        if (chunk->capacity == 0 || next > head->top)
            break; // torn by a death mid-change: the rest is left as it is
        const auto pins = ownPins.find(offset);
        chunk->pins = pins == ownPins.end() ? 0 : pins->second;
        if (inTable.contains(offset))
            chunk->state = kInUse;
        else if (chunk->pins > 0)
            chunk->state = kRetired;
        else
            Release(offset);
        offset = next;
    }
}

} // namespace

void win16::kernel::SweepSharedBlocks() {
    GlobalHeap::Instance().Sweep();
}

// ---- GlobalAlloc: allocate a block ----
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (!(flags & GMEM_DDESHARE))
        return win16::kernel::PrivateAlloc(bytes);
    return GlobalHeap::Instance().Alloc(bytes);
}

// ---- GlobalAllocFilled: a new block holding a copy of contents ----
HGLOBAL GlobalAllocFilled(UINT flags, DWORD bytes, const void* contents) {
    if (!contents)
        return GlobalAlloc(flags, bytes);
    if (flags & GMEM_DDESHARE)
        return GlobalHeap::Instance().Alloc(bytes, contents);
    const HGLOBAL mem = win16::kernel::PrivateAlloc(bytes);
    if (void* bytesOf = mem && bytes ? win16::kernel::PrivateLock(mem) : nullptr) {
        std::memcpy(bytesOf, contents, bytes);
        win16::kernel::PrivateUnlock(mem);
    }
    return mem;
}

// ---- GlobalReAlloc: resize a block; it may move ----
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
    if (win16::kernel::IsPrivateHandle(mem))
        return win16::kernel::PrivateReAlloc(mem, bytes, flags);
    if (mem == 0)
        return 0;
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
