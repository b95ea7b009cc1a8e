// Umbrella header of the win16 platform substitute: KERNEL, USER and GDI.
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/program.h"
#include "win16/gdi.h"
#include "win16/user.h"
#include "win16/menu.h"
#include "win16/controls.h"
#include "win16/dialogs.h"
