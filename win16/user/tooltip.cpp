// Tips of controls: the Qt control behind a handle shows the text while the pointer rests on it.
#include "user_private.h"

#include "win16/codepage.h"
#include "win16/tooltip.h"

#include <QWidget>

using namespace win16::user;

// ---- Win16SetToolTip ----
BOOL Win16SetToolTip(HWND h, LPCSTR text) {
    Window* w = Find(h);
    if (!w || !w->control)
        return FALSE;
    w->control->setToolTip(text ? QString::fromStdString(win16::Cp932ToUtf8(text)) : QString());
    // A tool bar is seldom the active window, and its tips are wanted all the same.
    w->control->setAttribute(Qt::WA_AlwaysShowToolTips);
    w->control->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    return TRUE;
}
