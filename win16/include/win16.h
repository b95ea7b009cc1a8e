// Umbrella header of the win16 platform substitute: KERNEL, USER and GDI.
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#if __has_include("win16/user.h")
#include "win16/user.h"
#endif
#if __has_include("win16/gdi.h")
#include "win16/gdi.h"
#endif
