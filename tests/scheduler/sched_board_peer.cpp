// A stand-in for the message board: takes the record handle, announces itself, obeys stops.
// Each event is one line of boards.log in the current directory. With SCHED_BOARD_ANNOUNCE_ZERO
// set it announces without its record, as older boards do. A message "after N" holds the
// announcement until N other boards have started, or until the file "announce-now" exists, to
// make boards announce out of order or late. A late board's minute is a line of late.log.
#include "store/jobrecord.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/user.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

HGLOBAL g_record = 0;
HWND g_self = 0;
bool g_toldEnd = false;

void Note(const char* event) {
    if (FILE* log = std::fopen("boards.log", "a")) {
        std::fprintf(log, "%s %x %u %d\n", event, unsigned(g_record), unsigned(g_self),
                     int(getpid()));
        std::fclose(log);
    }
}

int StartedBoards() {
    int count = 0;
    if (FILE* log = std::fopen("boards.log", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, log))
            count += std::strncmp(line, "started ", 8) == 0;
        std::fclose(log);
    }
    return count;
}

HWND MainWindow() {
    return FindWindow("Korva2MainClass", nullptr);
}

LRESULT CALLBACK BoardProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER + 105: // stopped by the scheduler: no end notice
        Note("stopped");
        g_toldEnd = true;
        DestroyWindow(hWnd);
        return 1;
    case WM_USER + 112:
        Note("edited");
        return 0;
    case WM_CLOSE: // the user closes the board: it tells the scheduler first
        Note("closed");
        SendMessage(MainWindow(), WM_USER + 102, g_record, MAKELPARAM(hWnd, 0));
        g_toldEnd = true;
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        GlobalFree(g_record); // the board owns the record it was given
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    HINSTANCE instance = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &previous, &cmdLine);
    unsigned handle = 0;
    // A late board gets the minute it stands for after its handle.
    if (argc < 2 || argc > 3 || std::sscanf(argv[1], "%x", &handle) != 1)
        return 2;
    if (argc == 3)
        if (FILE* log = std::fopen("late.log", "a")) {
            std::fprintf(log, "%s\n", argv[2]);
            std::fclose(log);
        }
    g_record = HGLOBAL(handle);
    const auto* record = static_cast<const JOBRECORD*>(GlobalLock(g_record));
    if (!record) {
        Note("unreadable");
        return 3;
    }
    char title[64] = {};
    std::snprintf(title, sizeof title, "board %x", handle);
    int others = 0;
    std::sscanf(record->MessageText, "after %d", &others);
    GlobalUnlock(g_record);

    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = BoardProc;
    wc.hInstance = instance;
    wc.lpszClassName = "SchedTestBoard";
    if (!previous)
        RegisterClass(&wc);
    g_self = CreateWindow("SchedTestBoard", title, WS_OVERLAPPED | WS_CAPTION, 0, 0, 100, 50, 0, 0,
                          instance, nullptr);
    if (!g_self)
        return 4;
    for (int tries = 0;
         StartedBoards() < others && access("announce-now", F_OK) != 0 && tries < 3000; ++tries)
        usleep(10000);
    const LPARAM named = std::getenv("SCHED_BOARD_ANNOUNCE_ZERO") ? 0 : LPARAM(g_record);
    SendMessage(MainWindow(), WM_USER + 104, g_self, named);
    Note("started");
    ShowWindow(g_self, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
