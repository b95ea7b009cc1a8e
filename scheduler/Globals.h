// The scheduler's program-wide settings: debug mode, board directory, the 3D library.
#pragma once

#include "scheduler/CommandLine.h"
#include "win16/types.h"

// 1 after "/D": message jobs are listed as shown but no board is started.
extern int16_t g_bDebug;
// Directory of the board program after "/P"; empty: the board is started by its bare name.
extern char g_szBoardDir[scheduler::kBoardDirSize];
// Module handle of "CTL3D.DLL" while it is loaded, 0 otherwise.
extern HINSTANCE g_hCtl3d;
