// Start-up of a win16 program: what its entry point receives from the platform.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// Registers the running program (its executable from /proc/self/exe) as a module, claims its
// instance slot on the desktop and converts argv[1..] to one CP932 command line. prevInstance
// is nonzero when another process of the same program file runs on this desktop.
WINAPI_EXPORT void Win16InitProgram(int argc, char** argv, HINSTANCE* instance,
                                    HINSTANCE* prevInstance, LPSTR* cmdLine);

// Ends the process with status 1 and one sentence on stderr when no display can be reached and
// no other platform (such as offscreen) was chosen, where the windowing would otherwise abort.
WINAPI_EXPORT void Win16RequireDisplay(void);

// Starts readying the windowing in the background (the font configuration) while the program
// goes on with its own start; the first window waits for it. The program's entry point calls
// it first thing; the first window calls it too, for programs that skipped it.
WINAPI_EXPORT void Win16PrepareWindowing(void);

// The program never shows a tray icon: its windowing stops hearing what other programs send to
// the whole screen, which only a tray that starts later needs. Its own windows hear as before.
// Call it before the first window; a call later takes effect from then on.
WINAPI_EXPORT void Win16WithoutTrayIcon(void);

WIN16_END_DECLS
