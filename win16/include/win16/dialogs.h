// Dialogs of the win16 API: templates, modal and modeless dialogs, dialog keys, dialog items,
// the file-open and font dialogs, the help viewer and icons of programs.
#pragma once

#include "win16/controls.h"
#include "win16/gdi.h"
#include "win16/user.h"
#include "win16/types.h"

WIN16_BEGIN_DECLS

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- Dialog styles and messages ------------------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// GetWindowLong offsets of a dialog window.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

// WM_CTLCOLOR: HIWORD(lParam) names the kind of control.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// ---- Dialogs --------------------------------------------------------------------------------
// The template is found by name or number among the instance's dialog resources. Returns the
// value given to EndDialog, or -1 when the dialog cannot be made.
WINAPI_EXPORT int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
WINAPI_EXPORT int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                     DLGPROC proc, LPARAM initParam);
WINAPI_EXPORT HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
WINAPI_EXPORT HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                     DLGPROC proc, LPARAM initParam);
WINAPI_EXPORT void EndDialog(HWND dialog, int16_t result);
WINAPI_EXPORT LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL IsDialogMessage(HWND dialog, MSG* msg);
WINAPI_EXPORT void MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: LOWORD horizontal, HIWORD vertical.
WINAPI_EXPORT DWORD GetDialogBaseUnits(void);
WINAPI_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINAPI_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Dialog items (GetDlgItem and GetDlgCtrlID are in win16/user.h) ----------------------------
WINAPI_EXPORT LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam,
                                         LPARAM lParam);
WINAPI_EXPORT void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text);
WINAPI_EXPORT int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR text, int16_t size);
WINAPI_EXPORT void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned);
// translated receives FALSE (and the result is 0) when the text is not a number in range.
WINAPI_EXPORT UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned);
WINAPI_EXPORT void CheckDlgButton(HWND dialog, int16_t id, UINT check);
WINAPI_EXPORT UINT IsDlgButtonChecked(HWND dialog, int16_t id);
WINAPI_EXPORT void CheckRadioButton(HWND dialog, int16_t firstId, int16_t lastId, int16_t checkId);

// ---- File-open dialog -------------------------------------------------------------------------
#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_NOREADONLYRETURN 0x00008000L
// Korvan's own: the first filter shows the files that can be run, whatever their names.
#define OFN_EXECUTABLEFILTER 0x40000000L

// Texts are CP932; lpstrFilter holds description and pattern pairs, each NUL-ended, and one
// more NUL at the end.
typedef struct tagOPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1 for the first pair
    LPSTR lpstrFile;    // in: the start name or pattern; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    UINT nFileOffset;
    UINT nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME;

// FALSE when the user cancels or the file buffer is too small (CommDlgExtendedError tells).
WINAPI_EXPORT BOOL GetOpenFileName(OPENFILENAME* ofn);

// ---- Font dialog -----------------------------------------------------------------------------
#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_BOTH 0x00000003L
#define CF_SHOWHELP 0x00000004L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE 0x00000080L
#define CF_EFFECTS 0x00000100L
#define CF_ANSIONLY 0x00000400L
#define CF_NOSIMULATIONS 0x00001000L
#define CF_LIMITSIZE 0x00002000L
#define CF_FIXEDPITCHONLY 0x00004000L
#define CF_FORCEFONTEXIST 0x00010000L
#define CF_SCALABLEONLY 0x00020000L
#define CF_TTONLY 0x00040000L

typedef struct tagCHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int16_t iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int16_t nSizeMin;
    int16_t nSizeMax;
} CHOOSEFONT;

WINAPI_EXPORT BOOL ChooseFont(CHOOSEFONT* cf);

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003
WINAPI_EXPORT DWORD CommDlgExtendedError(void);

// ---- Help viewer ---------------------------------------------------------------------------
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_KEY 0x0101

// Shows the help file (our own format) in the help viewer; a missing file is said there.
WINAPI_EXPORT BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);

// ---- Icons of programs ---------------------------------------------------------------------
// The index-th icon of a program or picture file; index 0xFFFF counts them. 0 when the file
// has no such icon, 1 when the file is neither a program nor a picture.
WINAPI_EXPORT HICON ExtractIcon(HINSTANCE instance, LPCSTR fileName, UINT index);

WIN16_END_DECLS

#ifdef __cplusplus
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;

namespace win16 {

// A dialog template as plain data: positions and sizes in dialog units, texts in CP932.
struct DialogItemTemplate {
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX", ...
    WORD id = 0;           // 0xFFFF for a control that nobody asks for
    DWORD style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
    std::vector<BYTE> extra;
};
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string className; // empty: the dialog class
    std::string caption;
    int16_t pointSize = 0; // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// The text form of templates (resources/dialogs/<module>/<id>.dlg, UTF-8). Null with a
// message naming the line on a malformed text.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error);
// A template of a module ("kormain", "korbord", "korva2") by number.
std::optional<DialogTemplate> LoadModuleDialogTemplate(std::string_view module, int id);
// A template among the instance's dialog resources, by number or by name.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);

HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                              DLGPROC proc, LPARAM initParam);
int16_t DialogBoxFromTemplate(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                              DLGPROC proc, LPARAM initParam);

// Dialog units to pixels with the dialog font's metrics.
RECT DialogUnitsToPixels(const RECT& units, int baseX, int baseY);

// The dialogs' background and text colours (light grey and black unless changed).
void SetDialogColors(COLORREF background, COLORREF text);

// Test hooks: called with each dialog right after its WM_INITDIALOG, and with each file or
// font dialog once it is shown (it runs modally; the hook may accept or reject it).
void SetDialogHook(std::function<void(HWND dialog)> hook);
void SetCommonDialogHook(std::function<void(QDialog* dialog)> hook);

} // namespace win16
#endif
