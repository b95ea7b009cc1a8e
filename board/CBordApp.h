// CBordApp: the board program — class registration, the 3D library, the command line, the loop.
#pragma once

#include "win16/types.h"

#include <memory>

class CBordFrame;

// The 3D library's module, 0 when it is not loaded.
extern HINSTANCE g_hCtl3d;

class CBordApp {
  public:
    CBordApp(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPCSTR lpCmdLine);
    virtual ~CBordApp();
    CBordApp(const CBordApp&) = delete;
    CBordApp& operator=(const CBordApp&) = delete;

    // The start sequence; false ends the program.
    virtual BOOL InitInstance();
    // Messages until the frame is destroyed; the exit code.
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL RegisterBordClass();

    CBordFrame* m_pBordFrame = nullptr;

  private:
    std::unique_ptr<CBordFrame> m_frame; // outlives its window until the loop has ended
    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPCSTR m_lpCmdLine;
};

namespace board {

// The record handle from the command line: hexadecimal at its start, as "%x" reads it;
// 0 when there is none or it does not fit a handle.
HGLOBAL ParseRecordHandle(LPCSTR cmdLine);

} // namespace board
