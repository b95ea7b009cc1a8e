// CBrush: its run-time class; everything else forwards to GDI in the header.
#include "afx/CBrush.h"

CRuntimeClass CBrush::classOf = {"CBrush", nullptr, &CGdiObject::classCGdiObject, nullptr};
