// What the framework's files share: the handle maps and the temporary objects.
#pragma once

#include "win16/types.h"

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

// The framework's own window classes, registered on first use with AfxWndProc.
LPCSTR AfxFrameClassName();
LPCSTR AfxWndClassName();
