// What the other layers of win16 ask the kernel about the program, its modules and where
// their resources lie.
#pragma once

#include "win16/types.h"

#include <string>

namespace win16::kernel {

// ---- module.cpp ----
// The running program's instance handle (0 before registration).
HINSTANCE ProgramInstance();
// A handle for the module file of another process's window class (registered, not loaded).
HINSTANCE ModuleForPath(const std::string& path);
// Absolute path of a module's file (0: the program), empty for an unknown handle.
std::string ModulePath(HINSTANCE module);
// Lower-case module name of a file: "kormain" for .../kormain, "korva2" for libkorva2.so.
std::string ModuleName(const std::string& path);
// The name a module's resources are filed under (0: the program), empty for an unknown handle.
std::string ResourceModule(HINSTANCE module);
// The folder of shared resources as a path, empty when it cannot be named.
std::string ResourceFolder();

// ---- program.cpp ----
// The previous instance that Win16InitProgram found (0 for the first instance).
HINSTANCE PreviousInstance();

} // namespace win16::kernel
