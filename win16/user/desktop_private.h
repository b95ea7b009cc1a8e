// The desktop's window directory and the messages between its processes: over QtCore alone, so
// that a program without windows can reach the windows of others. The window layer puts its
// own windows behind the hooks when it starts.
#pragma once

#include "win16/user.h"

#include <QLoggingCategory>
#include <QRect>

#include <string>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcUser)
Q_DECLARE_LOGGING_CATEGORY(lcUserMsg)
Q_DECLARE_LOGGING_CATEGORY(lcUserIpc)

namespace win16::user {

constexpr HWND kDesktopWindow = 0x0001;

// ---- directory.cpp: the windows of the whole desktop ----
struct DirectoryEntry {
    HWND handle = 0;
    std::string owner; // process token
    std::string className;
    std::string title;
    std::string module; // path of the module that registered the class
    DWORD style = 0;
    HWND parent = 0;
    QRect rect;
    bool visible = false;
    long long zStamp = 0;
};
const std::string& ProcessToken();
HWND ClaimHandle();                         // a fresh handle, unique on the desktop
void PublishEntry(const DirectoryEntry& e); // e.owner is this process
void Unpublish(HWND handle);
// A window of another live process; drops the entry when its process is gone.
bool LookUp(HWND handle, DirectoryEntry* entry);
std::vector<DirectoryEntry> LiveEntries();
bool ProcessAlive(const std::string& token);
bool SameName(const std::string& a, const char* b); // class names, without regard to case

// ---- ipc.cpp: messages to other processes ----
// The windows of this process, as the window layer answers for them. Without it a process
// has none: what other processes send finds no window.
struct LocalWindows {
    HWND (*findTopLevel)(LPCSTR className, LPCSTR windowName) = nullptr;
    bool (*owns)(HWND h) = nullptr;
    LRESULT (*send)(HWND h, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void (*post)(HWND h, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    // From another process: refused (0, nothing posted) where it may not reach the window.
    LRESULT (*sendFromPeer)(HWND h, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void (*postFromPeer)(HWND h, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void (*ensureApplication)() = nullptr;
};
void InstallLocalWindows(const LocalWindows& local);
const LocalWindows& Local();

LRESULT SendRemote(const DirectoryEntry& entry, UINT message, WPARAM wParam, LPARAM lParam,
                   bool* delivered);
bool PostRemote(const DirectoryEntry& entry, UINT message, WPARAM wParam, LPARAM lParam);
void StartListening();
int SendDepth();          // sends from other processes being served now
bool RemoteSendWaiting(); // a peer has connected or sent, and nothing has served it yet

} // namespace win16::user
