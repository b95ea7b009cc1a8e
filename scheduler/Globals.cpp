// The scheduler's program-wide settings, one of each per process.
#include "scheduler/Globals.h"

int16_t g_bDebug = 0;
char g_szBoardDir[scheduler::kBoardDirSize] = {};
HINSTANCE g_hCtl3d = 0;
