// CRgn: its run-time class; everything else forwards to GDI in the header.
#include "afx/CRgn.h"

CRuntimeClass CRgn::classOf = {"CRgn", nullptr, &CGdiObject::classCGdiObject, nullptr};
