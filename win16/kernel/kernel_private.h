// What the files of win16/kernel share among themselves.
#pragma once

#include "modules.h"
#include "win16/types.h"

#include <optional>
#include <sys/types.h>
#include <string>
#include <vector>

namespace win16::kernel {

// ASCII letters to lower case; file and module names are matched without case this way.
inline std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// ---- module.cpp: the module table of this process (the rest in modules.h) ----
// Registers the running program's executable as a module and returns its instance handle.
HINSTANCE RegisterProgramModule(const std::string& executablePath);

// ---- instance.cpp: instances on the desktop ----
// Claims this process's instance slot for executablePath on the desktop (held until the
// process ends) and returns nonzero when another live process holds one for the same file.
HINSTANCE ClaimInstanceSlot(const std::string& executablePath, HINSTANCE self);

// ---- processid.cpp ----
// getpid() without a system call per use; right in a forked child too.
pid_t ProcessId();
// Where this process starts looking for a free one of count places: processes start at
// different places, so they rarely meet on one.
inline unsigned SearchStart(unsigned count) {
    return (static_cast<uint32_t>(ProcessId()) * 2654435761u >> 16) % count;
}

// ---- globalmem.cpp ----
// Removes every shareable block this process has not mapped; only for a process alone on the
// desktop, where no one else can hold a handle.
void SweepSharedBlocks();

// ---- privateblocks.cpp: blocks without GMEM_DDESHARE, in this process's memory ----
// Shareable blocks have handles below this one, private blocks this one and above.
inline constexpr HGLOBAL kFirstPrivateHandle = 0x8000;
inline bool IsPrivateHandle(HGLOBAL mem) {
    return mem >= kFirstPrivateHandle;
}
// The global-memory calls for private handles, with the same results.
HGLOBAL PrivateAlloc(DWORD bytes);
HGLOBAL PrivateReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* PrivateLock(HGLOBAL mem);
BOOL PrivateUnlock(HGLOBAL mem);
HGLOBAL PrivateFree(HGLOBAL mem);
DWORD PrivateSize(HGLOBAL mem);

// ---- textfile.cpp ----
struct TextFile {
    std::vector<std::string> lines; // without their line ends
    bool crlf = false;              // the first line ended in "\r\n"
};
// A whole file as lines; nullopt (errno set) when it cannot be opened or is no regular file.
std::optional<TextFile> ReadTextFile(const std::string& path);

} // namespace win16::kernel
