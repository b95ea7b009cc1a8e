// Exports of libkorva2.so's job option editor: the editor, its pages, the scroll-type defaults,
// and the dialog-message filter.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// Runs the editor modally on record (0 = a new job from the default job). Returns the edited
// handle on OK; 0 on cancel, after freeing the block it was given.
WINAPI_EXPORT HGLOBAL _SHOWOPTIONDIALOG(HWND owner, HGLOBAL record, HINSTANCE ctl3d);
// Runs the scroll-type defaults dialog modally; always 0 (each "set" is written at once).
WINAPI_EXPORT int16_t DIALOGSCROLLDEFAULT(HWND owner);

// The frame's and the pages' dialog procedures (the pages are called by the frame only).
WINAPI_EXPORT BOOL CALLBACK OPTIONMAINWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK MSGOPTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK PROCOPTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK TIMEROPTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK BOOKOPTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK EXTOPTWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL CALLBACK SCRDEFWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct tagMSG;
// Nonzero when message was a keyboard message of the modeless dialog and has been handled.
WINAPI_EXPORT BOOL FILTERDLGMESSAGE(HWND dialog, struct tagMSG* message);

// The frame's store request to the page shown: copy its controls into the record.
#define WM_OPTIONSTORE (WM_USER + 200)

WIN16_END_DECLS
