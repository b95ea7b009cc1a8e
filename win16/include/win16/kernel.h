// KERNEL of the win16 API: global memory, profiles, program start, modules, strings, code pages.
#pragma once

#include "win16/types.h"

// Declares the KERNEL part of the API: movable global memory, settings in profile files, starting
// programs, loading modules and their strings, and byte-level CP932 text helpers. Memory is
// reached through handles: allocate, lock to get a pointer, unlock, then free. Module calls
// likewise share the handle that LoadLibrary returns, which GetProcAddress takes until FreeLibrary
// gives it up.
WIN16_BEGIN_DECLS

// ---- Global memory ----------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

WINAPI_EXPORT HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
WINAPI_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
WINAPI_EXPORT void* GlobalLock(HGLOBAL mem);
WINAPI_EXPORT BOOL GlobalUnlock(HGLOBAL mem);
WINAPI_EXPORT HGLOBAL GlobalFree(HGLOBAL mem);
WINAPI_EXPORT DWORD GlobalSize(HGLOBAL mem);
// Korvan's own: count blocks locked in one go, for a caller that reads many at once. Each
// addresses[i] is what GlobalLock gives (NULL where it fails) and sizes[i] the block's size;
// GlobalUnlockBlocks unlocks those with an address.
WINAPI_EXPORT void GlobalLockBlocks(const HGLOBAL* mems, int count, void** addresses, DWORD* sizes);
WINAPI_EXPORT void GlobalUnlockBlocks(const HGLOBAL* mems, int count, void* const* addresses);
// Korvan's own: GlobalAlloc of a block that starts as a copy of bytes of contents instead of
// zeros, in one turn of the shared heap; NULL contents gives GlobalAlloc's zeros.
WINAPI_EXPORT HGLOBAL GlobalAllocFilled(UINT flags, DWORD bytes, const void* contents);

// ---- Private profiles --------------------------------------------------------------------
WINAPI_EXPORT int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                              LPSTR buffer, int16_t size, LPCSTR fileName);
// The result is unsigned, so a default of -1 must be cast back to int16_t before it is compared.
WINAPI_EXPORT UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue,
                                        LPCSTR fileName);
WINAPI_EXPORT BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value,
                                             LPCSTR fileName);

// ---- Program start ---------------------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
// Equal to SW_SHOWMAXIMIZED, so one switch cannot have a case for both.
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

WINAPI_EXPORT UINT WinExec(LPCSTR cmdLine, UINT show);
// Korvan's own: WinExec that also tells the caller the process it started (0 when it failed),
// for a caller that must learn when that program has gone.
WINAPI_EXPORT UINT WinExecProcess(LPCSTR cmdLine, UINT show, int32_t* processId);
// Korvan's own: the file that the command line's program names, found as WinExec finds it
// (case, ".exe", PATH), into path (CP932, size bytes); FALSE when there is none or it is longer.
WINAPI_EXPORT BOOL FindCommandProgram(LPCSTR cmdLine, LPSTR path, UINT size);

// ---- Modules and instances ---------------------------------------------------------------
typedef intptr_t (*FARPROC)();

WINAPI_EXPORT HINSTANCE LoadLibrary(LPCSTR libFileName);
WINAPI_EXPORT void FreeLibrary(HINSTANCE module);
// FARPROC declares no parameters; cast the result to the procedure's real type before calling it.
WINAPI_EXPORT FARPROC GetProcAddress(HINSTANCE module, LPCSTR procName);
WINAPI_EXPORT int16_t GetModuleFileName(HINSTANCE module, LPSTR fileName, int16_t size);
WINAPI_EXPORT HMODULE GetModuleHandle(LPCSTR moduleName);
WINAPI_EXPORT UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// ---- String resources --------------------------------------------------------------------
WINAPI_EXPORT int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t size);

// ---- Code page 932 text (CP932 bytes everywhere; UTF-8 only at the edges) -----------------
WINAPI_EXPORT BOOL IsDBCSLeadByte(BYTE c);
WINAPI_EXPORT LPSTR AnsiNext(LPCSTR current);
// Needs start because a trail byte can have a lead byte's value, so looking back one byte cannot
// find the character boundary.
WINAPI_EXPORT LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
// Counts bytes, not characters: a two-byte character adds 2.
WINAPI_EXPORT int16_t lstrlen(LPCSTR text);
WINAPI_EXPORT LPSTR lstrcpy(LPSTR dest, LPCSTR src);
WINAPI_EXPORT LPSTR lstrcat(LPSTR dest, LPCSTR src);
WINAPI_EXPORT int16_t lstrcmp(LPCSTR a, LPCSTR b);
WINAPI_EXPORT int16_t lstrcmpi(LPCSTR a, LPCSTR b);

WIN16_END_DECLS
