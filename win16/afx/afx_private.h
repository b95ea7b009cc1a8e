// What the framework's files share: the handle maps and the temporary objects.
#pragma once

#include "win16/menu.h" // owner-draw structures
#include "win16/types.h"
#include "win16/user.h"

#include <QLoggingCategory>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcAfx)

class CWnd;

// Temporary wrappers made by FromHandle live until the application is next idle.
void AfxDeleteTempObjects();
// Registers a way to drop one kind of temporary wrapper.
void AfxAddTempCleaner(std::function<void()> cleaner);

// Tells a CreateEx in progress that its object was deleted with its window.
void AfxNoteObjectGone(CWnd* object);

// Hands the parent's owner-draw request for a control to the control object's virtuals;
// TRUE with *result TRUE when the message was one.
template <class Control>
BOOL AfxForwardOwnerDraw(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
    if (!lParam)
        return FALSE;
    if (message == WM_DRAWITEM)
        control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    else if (message == WM_MEASUREITEM)
        control.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else
        return FALSE;
    if (result)
        *result = TRUE;
    return TRUE;
}

// The framework's own window classes, registered on first use with AfxWndProc.
LPCSTR AfxFrameClassName();
LPCSTR AfxWndClassName();
