// CPen: its run-time class; everything else forwards to GDI in the header.
#include "afx/CPen.h"

CRuntimeClass CPen::classOf = {"CPen", nullptr, &CGdiObject::classCGdiObject, nullptr};
