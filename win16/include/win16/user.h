// USER of the win16 API: window classes, windows, messages, timers, painting, drag and drop.
// Menus, message boxes and the clipboard are in win16/menu.h; drawing with rectangles and
// icons (FillRect, InvertRect, DrawFocusRect, DrawIcon, LoadIcon, GetSysColor) in win16/gdi.h.
#pragma once

#include "win16/kernel.h" // SW_xxx show commands
#include "win16/types.h"

// These declarations sit between the DECLS macros so that C and C++ programs can share them; the
// part that needs the C++ library follows after the closing macro.
WIN16_BEGIN_DECLS

// ---- Callbacks and structures ------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// The arguments are the window, WM_TIMER, the timer's id and the tick count at the time of the
// call.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);
// Returning FALSE ends the enumeration early; a callback that wants the next window returns TRUE.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// One registered class serves every window created under its name, so a change to the class is
// seen by all of them. Per-window state belongs in the window's extra bytes, its properties or
// GWLP_USERDATA.
typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    // The two counts reserve bytes that the Get/SetClassWord and Get/SetWindowWord families
    // address from offset 0 upwards. Negative offsets name the built-in fields instead.
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // The + 1 keeps the colour numbered 0 apart from a null brush, which means that the class has
    // no background and the program erases it itself.
    HBRUSH hbrBackground; // a brush, or a COLOR_xxx value + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

// WM_NCCREATE and WM_CREATE carry a pointer to this in lParam. lpCreateParams is the last argument
// of CreateWindow, the usual way to hand a window its object before it receives other work.
typedef struct tagCREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu; // the control id for a child window
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindow's arguments. Fill
    // these by name, since a positional initialiser in argument order would swap them.
    int16_t cy;
    int16_t cx;
    int16_t y;
    int16_t x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT;

// GetMessage and PeekMessage fill this. time and pt describe the moment the message was queued, so
// pt can differ from what GetCursorPos returns while the message is being handled.
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

// BeginPaint fills this and EndPaint needs the same structure back, so it has to outlive the
// painting between the two calls.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    // Nonzero means that the background has not been erased yet and the painting code has to do
    // it, as happens when WM_ERASEBKGND returned 0.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT;

// Passed by pointer in the lParam of WM_GETMINMAXINFO with defaults already in place; a handler
// overwrites just the limits it wants to change.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO;

#ifndef MAKEINTRESOURCE
// The cast to WORD comes first, so a negative id does not sign-extend into a large pointer: -1
// becomes 0xFFFF. The result is a number dressed as a pointer and must not be read as a string.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#endif
// Tests whether a name argument is really an id: 32512 gives 0x7F00, below 0x10000, so it counts
// as one. A null pointer passes as well, so check for null first where the two differ.
#define IS_INTRESOURCE(p) (((uintptr_t)(p)) < 0x10000)

// ---- Window messages ---------------------------------------------------------------------
#define WM_NULL 0x0000
// A window procedure that returns -1 here makes CreateWindow fail and return 0.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// This ends the message loop: GetMessage returns 0 for it, so it is not dispatched to a window
// procedure.
#define WM_QUIT 0x0012
// A nonzero result says the background is done; 0 leaves it to the painting code through
// PAINTSTRUCT.fErase.
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
// One message covers every kind of control here, where Win32 has one per kind. The handler returns
// the brush for the control's background.
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
// Each non-client mouse message lies 0x160 below its client counterpart: 0x00A1 + 0x160 = 0x0201,
// WM_LBUTTONDOWN. Its wParam is a hit-test code instead of the MK_ flags, and its position is in
// screen coordinates.
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
// The SYS messages, for keys pressed with Alt, lie 4 above the plain ones: 0x0100 + 4 = 0x0104. A
// handler that swallows them without calling DefWindowProc disables the menu keys and Alt+F4.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// Sent in place of the second button-down, and just to windows whose class has CS_DBLCLKS. Each
// button takes three numbers in the order down, up, double click, so the right button starts at
// 0x0201 + 3 = 0x0204.
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_PARENTNOTIFY 0x0210
// wParam is the HDROP that the DragQuery functions read; the receiver ends its use with
// DragFinish.
#define WM_DROPFILES 0x0233
// Numbers from here up are free for a program's own messages, such as the clickMessage given to
// Win16TrayAdd. Lower ones can collide with the system's.
#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_SYSCOMMAND wParam (the low four bits are the system's own)
#define SC_SIZE 0xF000
// Mask wParam with 0xFFF0 before comparing: 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE, while a
// direct comparison would miss it.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// WM_NCHITTEST results
#define HTERROR (-2)
// The window lets the pointer through, and the search goes on with the windows beneath it.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTSIZE 4
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// Mouse message wParam
#define MK_LBUTTON 0x0001
// The flags combine, so test them with &: a left drag with Control held gives 0x0001 | 0x0008 =
// 0x0009.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key. Letters and digits have no VK_ name here because their codes equal the ASCII of the
// capital letter or digit.
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
// Function keys are numbered without gaps from VK_F1, so F4 is 0x70 + 3 = 0x73.
#define VK_F4 0x73

// ---- Styles ------------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, so test it with (style & WS_CAPTION) == WS_CAPTION. A plain & is also nonzero for a
// window that has just WS_BORDER.
#define WS_CAPTION 0x00C00000L // WS_BORDER | WS_DLGFRAME
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// This and WS_MAXIMIZEBOX reuse the bits of WS_GROUP and WS_TABSTOP. Which meaning holds depends
// on whether the window is a control or a framed window, so look at that before testing either
// bit.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// The parts add up to 0x00CF0000; WS_OVERLAPPED contributes no bit and so cannot be tested with &.
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// The cast matters: as int16_t this is -32768 and equals what an int16_t parameter holds, whereas
// a bare 0x8000 is the int 32768 and would never compare equal to one.
#define CW_USEDEFAULT ((int16_t)0x8000)

// ---- System colours ----------------------------------------------------------------------
#include "win16/syscolors.h"

// ---- Cursors ---------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
// The standard cursors are ids, not names, and are loaded with instance 0.
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// ---- System metrics ----------------------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS 41
#define SM_DBCSENABLED 42

// ---- Window placement ----------------------------------------------------------------------
#define SWP_NOSIZE 0x0001
// Each NO flag makes SetWindowPos ignore the matching arguments. SWP_NOSIZE | SWP_NOMOVE, 0x0003,
// changes just the stacking order.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// This equals a null handle, so passing 0 as insertAfter raises the window. To keep its place in
// the order, pass SWP_NOZORDER.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// These values are markers for the insertAfter argument and not windows; 0xFFFF is -1 in 16 bits.
#define HWND_TOPMOST ((HWND)0xFFFF)
#define HWND_NOTOPMOST ((HWND)0xFFFE)

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// GetClassWord / GetWindowWord / GetWindowLong offsets
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCW_STYLE (-26)
// An offset has meaning only with its own family of functions: -16 is GCW_HMODULE for GetClassWord
// but GWL_STYLE for GetWindowLong.
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Pointer-sized slots: the window procedure and one value for the program's own use.
#define GWLP_WNDPROC (-4)
#define GWLP_USERDATA (-21)

// PeekMessage
#define PM_NOREMOVE 0x0000
// PM_NOREMOVE is 0, so the absence of this bit is what leaves the message in the queue.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// GetQueueStatus
#define QS_SENDMESSAGE 0x0040

// ---- Window classes ----------------------------------------------------------------------
WINAPI_EXPORT ATOM RegisterClass(const WNDCLASS* wndClass);
WINAPI_EXPORT BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
WINAPI_EXPORT BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);
// size counts bytes and includes the terminating NUL.
WINAPI_EXPORT int16_t GetClassName(HWND window, LPSTR className, int16_t size);
WINAPI_EXPORT WORD GetClassWord(HWND window, int16_t index);
WINAPI_EXPORT WORD SetClassWord(HWND window, int16_t index, WORD value);
WINAPI_EXPORT HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName);
WINAPI_EXPORT HCURSOR SetCursor(HCURSOR cursor);

// ---- Windows -----------------------------------------------------------------------------
WINAPI_EXPORT HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x,
                                int16_t y, int16_t width, int16_t height, HWND parent, HMENU menu,
                                HINSTANCE instance, void* param);
// Adds exStyle in front of CreateWindow's arguments. For a WS_CHILD window, menu carries the
// control id that GetDlgItem looks for. The window procedure already runs during this call, before
// the caller has the handle, and the result is 0 on failure.
WINAPI_EXPORT HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                  int16_t x, int16_t y, int16_t width, int16_t height, HWND parent,
                                  HMENU menu, HINSTANCE instance, void* param);
WINAPI_EXPORT BOOL DestroyWindow(HWND window);
WINAPI_EXPORT BOOL IsWindow(HWND window);
// The result tells whether the window was visible before the call, not whether the call succeeded.
WINAPI_EXPORT BOOL ShowWindow(HWND window, int16_t show);
WINAPI_EXPORT BOOL IsWindowVisible(HWND window);
WINAPI_EXPORT BOOL IsIconic(HWND window);
WINAPI_EXPORT BOOL OpenIcon(HWND window);
WINAPI_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
WINAPI_EXPORT BOOL IsWindowEnabled(HWND window);
WINAPI_EXPORT BOOL SetWindowPos(HWND window, HWND insertAfter, int16_t x, int16_t y, int16_t cx,
                                int16_t cy, UINT flags);
WINAPI_EXPORT BOOL MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height,
                              BOOL repaint);
WINAPI_EXPORT BOOL BringWindowToTop(HWND window);
WINAPI_EXPORT void GetWindowRect(HWND window, RECT* rect);
WINAPI_EXPORT void GetClientRect(HWND window, RECT* rect);
WINAPI_EXPORT void ClientToScreen(HWND window, POINT* point);
WINAPI_EXPORT void ScreenToClient(HWND window, POINT* point);
// rect goes in as the wanted client area and comes out as the window rectangle around it, so left
// and top can turn negative. Scroll bars are not counted.
WINAPI_EXPORT void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
WINAPI_EXPORT void AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
WINAPI_EXPORT HWND GetDesktopWindow(void);
WINAPI_EXPORT int16_t GetSystemMetrics(int16_t index);
WINAPI_EXPORT HWND WindowFromPoint(POINT point);
WINAPI_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT point);
WINAPI_EXPORT HWND FindWindow(LPCSTR className, LPCSTR windowName);
WINAPI_EXPORT HWND GetParent(HWND window);
WINAPI_EXPORT HWND SetParent(HWND child, HWND newParent);
WINAPI_EXPORT BOOL IsChild(HWND parent, HWND window);
WINAPI_EXPORT HWND GetWindow(HWND window, UINT relation);
WINAPI_EXPORT HWND GetTopWindow(HWND window);
WINAPI_EXPORT HWND GetNextWindow(HWND window, UINT direction);
WINAPI_EXPORT HWND GetDlgItem(HWND parent, int16_t id);
WINAPI_EXPORT int16_t GetDlgCtrlID(HWND window);
WINAPI_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
WINAPI_EXPORT BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
WINAPI_EXPORT void SetWindowText(HWND window, LPCSTR text);
WINAPI_EXPORT int16_t GetWindowText(HWND window, LPSTR text, int16_t size);
WINAPI_EXPORT int16_t GetWindowTextLength(HWND window);
WINAPI_EXPORT WORD GetWindowWord(HWND window, int16_t index);
WINAPI_EXPORT WORD SetWindowWord(HWND window, int16_t index, WORD value);
WINAPI_EXPORT LONG GetWindowLong(HWND window, int16_t index);
WINAPI_EXPORT LONG SetWindowLong(HWND window, int16_t index, LONG value);
// Use the Ptr pair for a window procedure or an object pointer; the LONG pair is meant for values
// such as the styles.
WINAPI_EXPORT intptr_t GetWindowLongPtr(HWND window, int16_t index);
WINAPI_EXPORT intptr_t SetWindowLongPtr(HWND window, int16_t index, intptr_t value);
// The program removes its properties with RemoveProp before the window is gone, at the latest in
// WM_DESTROY.
WINAPI_EXPORT BOOL SetProp(HWND window, LPCSTR name, HANDLE data);
WINAPI_EXPORT HANDLE GetProp(HWND window, LPCSTR name);
WINAPI_EXPORT HANDLE RemoveProp(HWND window, LPCSTR name);
WINAPI_EXPORT HWND SetFocus(HWND window);
WINAPI_EXPORT HWND GetFocus(void);
WINAPI_EXPORT HWND SetActiveWindow(HWND window);
WINAPI_EXPORT HWND GetActiveWindow(void);
WINAPI_EXPORT HWND SetCapture(HWND window);
WINAPI_EXPORT void ReleaseCapture(void);
WINAPI_EXPORT HWND GetCapture(void);
WINAPI_EXPORT void GetCursorPos(POINT* point);

// ---- Messages ----------------------------------------------------------------------------
WINAPI_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message and returns at once, unlike SendMessage, which returns with the handler's
// result. Pointers in lParam therefore have to stay valid until the message is handled.
WINAPI_EXPORT BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Lets a replacement window procedure pass messages on to the one it replaced.
WINAPI_EXPORT LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam);
// Returns 0 for WM_QUIT, which ends the usual loop. Filters of 0 and 0 let all messages through.
WINAPI_EXPORT BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
WINAPI_EXPORT BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Queues the WM_CHAR that belongs to a key-down, so a loop calls it before DispatchMessage;
// without it no characters arrive.
WINAPI_EXPORT BOOL TranslateMessage(const MSG* msg);
WINAPI_EXPORT LRESULT DispatchMessage(const MSG* msg);
WINAPI_EXPORT void PostQuitMessage(int16_t exitCode);
WINAPI_EXPORT void WaitMessage(void);
WINAPI_EXPORT BOOL InSendMessage(void);
// Only QS_SENDMESSAGE is answered: a send from another process waits to be served.
WINAPI_EXPORT DWORD GetQueueStatus(UINT flags);
WINAPI_EXPORT DWORD GetMessageTime(void);
// Milliseconds in 32 bits, which wrap after about 49.7 days. Compare times by unsigned
// subtraction: 0x00000010 - 0xFFFFFFF0 = 0x20, or 32 ms across the wrap.
WINAPI_EXPORT DWORD GetTickCount(void);
WINAPI_EXPORT DWORD GetCurrentTime(void);

// ---- Timers ------------------------------------------------------------------------------
// Returns the timer's id (id itself for a window timer), 0 when no timer can be made.
WINAPI_EXPORT UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC proc);
// For a timer made without a window, id is the value SetTimer returned, not the one passed to it.
WINAPI_EXPORT BOOL KillTimer(HWND window, UINT id);

// ---- Painting ----------------------------------------------------------------------------
WINAPI_EXPORT void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
WINAPI_EXPORT void ValidateRect(HWND window, const RECT* rect);
WINAPI_EXPORT BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
WINAPI_EXPORT void UpdateWindow(HWND window);
// Takes the update region as handled. A WM_PAINT handler that skips BeginPaint and does not
// validate the window otherwise is sent WM_PAINT again and again.
WINAPI_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
WINAPI_EXPORT void EndPaint(HWND window, const PAINTSTRUCT* paint);
WINAPI_EXPORT HDC GetDC(HWND window);
// Pairs with GetDC; a DC from BeginPaint is given back by EndPaint instead.
WINAPI_EXPORT int16_t ReleaseDC(HWND window, HDC dc);

// ---- Rectangles --------------------------------------------------------------------------
WINAPI_EXPORT void SetRect(RECT* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
WINAPI_EXPORT void SetRectEmpty(RECT* rect);
WINAPI_EXPORT void CopyRect(RECT* dest, const RECT* src);
WINAPI_EXPORT BOOL IsRectEmpty(const RECT* rect);
// Left and top belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
// but not (10, 10).
WINAPI_EXPORT BOOL PtInRect(const RECT* rect, POINT point);
WINAPI_EXPORT void OffsetRect(RECT* rect, int16_t dx, int16_t dy);
// Moves each side outwards, so the width grows by twice dx: 10..20 with dx 2 becomes 8..22.
// Negative values shrink it.
WINAPI_EXPORT void InflateRect(RECT* rect, int16_t dx, int16_t dy);
// Without an overlap dest becomes empty and the result is FALSE. Rectangles that just share an
// edge do not overlap.
WINAPI_EXPORT BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
// Gives the smallest rectangle around both, and an empty input does not count towards it.
WINAPI_EXPORT BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
WINAPI_EXPORT BOOL EqualRect(const RECT* a, const RECT* b);

// ---- Drag and drop from a file manager ---------------------------------------------------
WINAPI_EXPORT void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFF returns the number of files; a null buffer returns the length of one name.
WINAPI_EXPORT UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
WINAPI_EXPORT BOOL DragQueryPoint(HDROP drop, POINT* point);
WINAPI_EXPORT void DragFinish(HDROP drop);

// The C++ part stays outside the C declarations and behind __cplusplus because it uses std::string
// and std::vector.
WIN16_END_DECLS

#ifdef __cplusplus
#include <string>
#include <vector>

namespace win16 {
// A top-level window of the desktop with what GetClassName, GetWindowRect, IsWindowVisible and
// IsIconic answer for it.
struct TopLevelWindow {
    // The entry is a snapshot: the window may move, hide or be destroyed after the read, so check
    // the handle with IsWindow before relying on it later.
    HWND handle = 0;
    std::string className;
    RECT rect{};
    bool visible = false;
    bool iconic = false;
};
// The windows EnumWindows lists, in its order, from one read of the desktop's directory instead
// of a look-up per window and question: what a caller that asks about every window wants.
std::vector<TopLevelWindow> TopLevelWindowsOfDesktop();
} // namespace win16
#endif
