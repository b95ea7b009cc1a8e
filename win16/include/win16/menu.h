// USER of the win16 API: menus and popup menus, message boxes, the clipboard.
#pragma once

#include "win16/types.h"

WIN16_BEGIN_DECLS

// ---- Menu item flags ---------------------------------------------------------------------
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000

// TrackPopupMenu flags: which mouse buttons choose, where the menu stands to x.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// Item texts are CP932. '&' marks the mnemonic letter ("&&" is a plain '&'); a tab starts
// the right-aligned accelerator text. The bytes 0x1E and 0x1F around a Latin letter followed
// by a kana ("(\x1EO\x1Fﾗ)") give the item two mnemonics: the letter is shown underlined, the
// kana is not shown, and either key chooses the item.
#define MNEMONIC_LATIN '\x1E'
#define MNEMONIC_KANA '\x1F'

// ---- Menus -------------------------------------------------------------------------------
WINAPI_EXPORT HMENU CreateMenu(void);
WINAPI_EXPORT HMENU CreatePopupMenu(void);
// Destroys the menu and its popups, recursively.
WINAPI_EXPORT BOOL DestroyMenu(HMENU menu);
WINAPI_EXPORT BOOL IsMenu(HMENU menu);
// newItem is the command id, or the popup's HMENU with MF_POPUP. With MF_SEPARATOR the text
// is ignored.
WINAPI_EXPORT BOOL AppendMenu(HMENU menu, UINT flags, UINT newItem, LPCSTR text);
// Before the item at position (MF_BYPOSITION; 0xFFFF or a position past the end appends) or
// the item with command id position (MF_BYCOMMAND).
WINAPI_EXPORT BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT newItem, LPCSTR text);
WINAPI_EXPORT BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newItem, LPCSTR text);
// RemoveMenu keeps a removed popup alive; DeleteMenu destroys it.
WINAPI_EXPORT BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
WINAPI_EXPORT BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Both return the item's previous state (MF_CHECKED / MF_GRAYED | MF_DISABLED), or 0xFFFF
// (-1) when there is no such item.
WINAPI_EXPORT int16_t CheckMenuItem(HMENU menu, UINT item, UINT check);
WINAPI_EXPORT int16_t EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags (for a popup its item count in the high byte), 0xFFFF when none.
WINAPI_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags);
WINAPI_EXPORT int16_t GetMenuItemCount(HMENU menu);
// The command id at position; 0xFFFF for a popup, 0 for a separator or a bad position.
WINAPI_EXPORT UINT GetMenuItemID(HMENU menu, int16_t position);
WINAPI_EXPORT int16_t GetMenuString(HMENU menu, UINT item, LPSTR text, int16_t size, UINT flags);
WINAPI_EXPORT HMENU GetSubMenu(HMENU menu, int16_t position);
// The window's own system menu; revert TRUE puts back the default items and returns 0.
WINAPI_EXPORT HMENU GetSystemMenu(HWND window, BOOL revert);
// Windows here have no menu bar; after a change of the system menu it has nothing to redraw.
WINAPI_EXPORT void DrawMenuBar(HWND window);
WINAPI_EXPORT HMENU GetMenu(HWND window);
WINAPI_EXPORT BOOL SetMenu(HWND window, HMENU menu);
// Shows the menu at the screen point and returns when it closes. A chosen item is posted to
// owner as WM_COMMAND (id, 0), or as WM_SYSCOMMAND (id, 0) when menu is owner's
// system menu. WM_INITMENU and WM_INITMENUPOPUP are sent to owner before it opens.
WINAPI_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int16_t x, int16_t y, int16_t reserved,
                                  HWND owner, const RECT* rect);

// ---- Owner-drawn items (menus, list boxes, combo boxes, buttons) -------------------------
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// itemData is pointer-sized: it carries the lParam of the item's LB_ADDSTRING/CB_ADDSTRING.
typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
} DRAWITEMSTRUCT;
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    uintptr_t itemData;
} MEASUREITEMSTRUCT;
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

// ---- Message boxes -----------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0
#define MB_DEFMASK 0x0F00
#define MB_MODEMASK 0x3000

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

// A modal box; timers and messages from other processes keep being handled while it is open.
// A null caption shows "エラー". With $KORVAN_MSGBOX_LOG set nothing is shown: one UTF-8 line
// "caption<TAB>text" (a line feed in the text written as \n) is appended to that file and
// the default button's result returned. 0 when the box cannot be made.
WINAPI_EXPORT int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// type is an MB_ICONxxx value, 0 or 0xFFFF.
WINAPI_EXPORT void MessageBeep(UINT type);

// ---- Clipboard ---------------------------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7

// The clipboard is open for one caller at a time; the desktop's clipboard receives CF_TEXT
// as Unicode. SetClipboardData takes over the block: the caller must not use or free it after;
// a refused block stays the caller's.
WINAPI_EXPORT BOOL OpenClipboard(HWND owner);
WINAPI_EXPORT BOOL CloseClipboard(void);
WINAPI_EXPORT BOOL EmptyClipboard(void);
WINAPI_EXPORT HANDLE SetClipboardData(UINT format, HANDLE data);
// A block the clipboard owns (zero-terminated CP932 text for CF_TEXT), valid until the
// clipboard is emptied or closed; the caller locks it but never frees it.
WINAPI_EXPORT HANDLE GetClipboardData(UINT format);
WINAPI_EXPORT BOOL IsClipboardFormatAvailable(UINT format);
WINAPI_EXPORT HWND GetClipboardOwner(void);

WIN16_END_DECLS
