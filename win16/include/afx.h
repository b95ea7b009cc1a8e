// The framework classes: include this one header for all of them.
#pragma once

#include "afx/AfxFunctions.h"
#include "afx/CBitmap.h"
#include "afx/CBrush.h"
#include "afx/CClientDC.h"
#include "afx/CDC.h"
#include "afx/CFont.h"
#include "afx/CFrameWnd.h"
#include "afx/CGdiObject.h"
#include "afx/CMenu.h"
#include "afx/CObject.h"
#include "afx/CPaintDC.h"
#include "afx/CPen.h"
#include "afx/CRgn.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
