// CFont: its run-time class; everything else forwards to GDI in the header.
#include "afx/CFont.h"

CRuntimeClass CFont::classOf = {"CFont", nullptr, &CGdiObject::classCGdiObject, nullptr};
