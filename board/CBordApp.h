// CBordApp: the board program — class registration, the 3D library, the command line.
#pragma once

#include "afx/CWinApp.h"

#include <string>

class CBordFrame;

// The 3D library's module, 0 when it is not loaded.
extern HINSTANCE g_hCtl3d;

class CBordApp : public CWinApp {
  public:
    CBordApp();
    ~CBordApp() override;

    // The start sequence; false ends the program.
    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual BOOL RegisterBordClass();

    CBordFrame* m_pBordFrame = nullptr;
};

namespace board {

// The record handle from the command line: hexadecimal at its start, as "%x" reads it;
// 0 when there is none or it does not fit a handle.
HGLOBAL ParseRecordHandle(LPCSTR cmdLine);

// The minute a late board stands for, "HH:MM" as the word after the handle gives it; empty
// when there is no such word (a board on time).
std::string ParseLateTime(LPCSTR cmdLine);

// The caption: the title, with the minute a late board stands for after it.
std::string Caption(const std::string& lateTime);

} // namespace board
