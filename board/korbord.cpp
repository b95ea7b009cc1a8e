// korbord: the message board's entry point; its one argument is a record handle in hex.
#include "board/CBordApp.h"
#include "win16/program.h"

int main(int argc, char** argv) {
    HINSTANCE instance = 0;
    HINSTANCE prevInstance = 0;
    LPSTR cmdLine = nullptr;
    Win16InitProgram(argc, argv, &instance, &prevInstance, &cmdLine);
    CBordApp app(instance, prevInstance, cmdLine);
    if (!app.InitInstance())
        return app.ExitInstance() == 1 ? 0 : 1;
    return app.Run() == 1 ? 0 : 1;
}
