// A stand-in for the scheduler's main window: records the notices boards send it.
// Usage: main_peer <log file>. One line per notice: "message wParam lowWord highWord".
#include "win16/program.h"
#include "win16/user.h"

#include <cstdio>

namespace {

const char* g_log = nullptr;

LRESULT CALLBACK MainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER + 100 && message <= WM_USER + 199) {
        if (FILE* f = std::fopen(g_log, "a")) {
            std::fprintf(f, "%u %u %u %u\n", unsigned(message - WM_USER), unsigned(wParam),
                         unsigned(LOWORD(lParam)), unsigned(HIWORD(lParam)));
            std::fclose(f);
        }
        return 1;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_log = argv[1];
    HINSTANCE instance = 0, prev = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &prev, &cmdLine);
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.lpszClassName = "Korva2MainClass";
    if (!RegisterClass(&wc))
        return 3;
    if (!CreateWindow("Korva2MainClass", "Korvan", WS_OVERLAPPED, 0, 0, 100, 40, 0, 0, instance,
                      nullptr))
        return 4;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
