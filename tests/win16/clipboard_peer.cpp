// Peer that copies its argument (UTF-8) to the clipboard and ends as a program ends, through the
// quit message of its loop.
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"
#include "win16/program.h"
#include "win16/user.h"

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    HINSTANCE self = 0, previous = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &self, &previous, &cmdLine);
    const std::string text = win16::Utf8ToCp932(argv[1]);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(text.size() + 1));
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(0) || !EmptyClipboard() || !SetClipboardData(CF_TEXT, block))
        return 1;
    CloseClipboard();
    PostQuitMessage(0);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
