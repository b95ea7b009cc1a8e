// Dialogs: creation from a template, the dialog class's procedure, modal and modeless runs,
// EndDialog and the conversion of dialog units.
#include "dialogs_private.h"
#include "win16/codepage.h"
#include "win16/surface.h"

#include <QFontMetrics>

#include <algorithm>
#include <map>

namespace win16::user {
namespace {

// An entry appears with the window's first message and is erased at WM_NCDESTROY. Map nodes do not
// move, so a DialogState pointer survives the creation of other dialogs, but not the end of its
// own.
std::map<HWND, DialogState>& States() {
    static std::map<HWND, DialogState> states;
    return states;
}

// The state of the dialog being created, until its window's first message binds it.
DialogState* g_creating = nullptr;

std::function<void(HWND)>& Hook() {
    static std::function<void(HWND)> hook;
    return hook;
}

// What the dialog manager does with a message that the dialog procedure left alone.
LRESULT DefaultDialogMessage(HWND h, DialogState& d, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        // The dialog asks itself for its background, so its procedure may choose it.
        HBRUSH brush = HBRUSH(SendMessage(h, WM_CTLCOLOR, wParam, MAKELPARAM(h, CTLCOLOR_DLG)));
        if (!brush || !DialogOf(h))
            brush = DialogBackgroundBrush();
        RECT r;
        GetClientRect(h, &r);
        FillRect(HDC(wParam), &r, brush);
        return 1;
    }
    // The colour questions that controls send to the dialog end here when the procedure gives no
    // brush. The high word holds the CTLCOLOR kind, the low word the control.
    case WM_CTLCOLOR:
        return DialogControlColor(HDC(wParam), HIWORD(lParam));
    case WM_CLOSE:
        // The close box and Alt+F4 are the cancel button.
        PostMessage(h, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(h, IDCANCEL), BN_CLICKED));
        return 0;
    case WM_SETFONT:
        // From here the state owns the font, which is deleted with the window at WM_NCDESTROY. The
        // base units follow the font, and so does MapDialogRect.
        d.font = HFONT(wParam);
        FontBaseUnits(d.font, &d.baseX, &d.baseY);
        return 0;
    case WM_GETFONT:
        return d.font;
    case DM_GETDEFID:
        // The low word is the button's id and the high word DC_HASDEFID. A plain 0 says that there
        // is no default button.
        return d.defaultId ? MAKELPARAM(d.defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        d.defaultId = wParam;
        return TRUE;
    case WM_NEXTDLGCTL: {
        // The message has two forms: with a nonzero low word in lParam, wParam is the control
        // itself; otherwise wParam chooses the direction from the current focus, nonzero for the
        // previous tab stop and 0 for the next.
        const HWND target =
            LOWORD(lParam) ? HWND(wParam) : GetNextDlgTabItem(h, GetFocus(), wParam != 0);
        if (target)
            FocusControl(h, target);
        return 0;
    }
    // The dialog window does not keep the focus but hands it to the control that had it last. That
    // control may have been destroyed since, hence the IsChild test and the fallback to the first
    // tab stop.
    case WM_SETFOCUS:
        if (d.lastFocus && IsChild(h, d.lastFocus))
            SetFocus(d.lastFocus);
        else if (const HWND first = GetNextDlgTabItem(h, 0, FALSE))
            FocusControl(h, first);
        return 0;
    case WM_KILLFOCUS:
        return 0;
    case WM_COMMAND:
        return 0; // a command nobody handles ends nothing
    default:
        return DefWindowProc(h, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message arrives while CreateWindowEx is still running, before the creator knows
    // the handle. The state waiting in g_creating is therefore copied into the map here, and that
    // copy is the live one from then on.
    auto it = States().find(h);
    if (it == States().end() && g_creating) {
        it = States().emplace(h, *g_creating).first;
        // Cleared at once, so that another dialog window created while this message is handled
        // cannot take the same state.
        g_creating = nullptr;
    }
    if (it == States().end())
        return DefWindowProc(h, message, wParam, lParam);
    // The procedure sees its last message while the state and the font still exist. After the
    // erase DialogOf returns null, which is how a modal loop learns that its window is gone.
    if (message == WM_NCDESTROY) {
        if (it->second.proc)
            it->second.proc(h, message, wParam, lParam);
        if (it->second.font)
            DeleteObject(it->second.font);
        States().erase(it);
        return 0;
    }
    return DefDlgProc(h, message, wParam, lParam);
}

// The class is registered during static initialisation. The constant exists only to run this code.
const bool registered = [] {
    AddBuiltInClass({kDialogClass, CS_DBLCLKS | CS_SAVEBITS, DialogWndProc, 30, IDC_ARROW, 0});
    return true;
}();

// The template's font at its point size, or the system font (0).
HFONT TemplateFont(const DialogTemplate& t) {
    // The result 0 stands for the system font and leaves nothing to delete.
    if (!(t.style & DS_SETFONT) || t.faceName.empty())
        return 0;
    LOGFONT lf{};
    // Adding 36, half of 72, rounds to the nearest pixel: 9 points give 900 / 72, so -12, and 10
    // points give 996 / 72, so -13.
    lf.lfHeight = int16_t(-(t.pointSize * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // The structure starts zeroed and the last byte of the name is not written, so the face name
    // stays terminated.
    const size_t n = Cp932CutLength(t.faceName, LF_FACESIZE - 1);
    t.faceName.copy(lf.lfFaceName, n);
    return CreateFontIndirect(&lf);
}

// Where the dialog's window goes on the screen: units from the owner's client area unless
// the template asks for the screen.
QRect DialogWindowRect(const DialogTemplate& t, DWORD style, HWND owner, int baseX, int baseY) {
    // Edges are scaled instead of sizes, so rectangles that touch in dialog units also touch in
    // pixels.
    const RECT units{t.x, t.y, int16_t(t.x + t.cx), int16_t(t.y + t.cy)};
    RECT r = DialogUnitsToPixels(units, baseX, baseY);
    if (owner && !(t.style & DS_ABSALIGN) && Find(owner)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        OffsetRect(&r, origin.x, origin.y);
    }
    // The template's size is that of the client area, so the frame and caption are added around it
    // before the position is checked against the screen.
    AdjustWindowRectEx(&r, style, FALSE, (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // An owner near the screen's edge (an icon at the bottom) must not push its dialog off
    // the screen, where nobody could answer it.
    if (!(style & WS_CHILD)) {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // With a screen 640 wide, a dialog 200 wide at 500 moves to 440. The outer max comes last,
        // so a dialog larger than the screen starts at 0 and keeps its caption reachable.
        rect.moveLeft(std::max(0, std::min(rect.left(), screenWidth - rect.width())));
        rect.moveTop(std::max(0, std::min(rect.top(), screenHeight - rect.height())));
    }
    return rect;
}

// A dialog comes up active, with the keyboard: no window manager may be there to give it.
void ShowDialog(HWND h) {
    ShowWindow(h, SW_SHOWNORMAL);
    if (const Window* w = Find(h); w && !w->parent)
        SetActiveWindow(h);
}

} // namespace

// The pointer is good only until the dialog is destroyed. Any message sent or procedure called may
// do that, so callers look it up again afterwards.
DialogState* DialogOf(HWND dialog) {
    auto it = States().find(dialog);
    return it == States().end() ? nullptr : &it->second;
}

// The advance covers 52 letters; dividing by 26, adding 1 and halving gives the rounded average:
// 416 gives 16, then 8. At least 1 is returned, so that no dialog shrinks to nothing.
void FontBaseUnits(HFONT font, int* baseX, int* baseY) {
    const QFontMetrics metrics(FontOf(font));
    // The average of the Latin letters, as the original dialog manager measured it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    *baseX = std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
    *baseY = std::max(1, metrics.ascent() + metrics.descent());
}

void FocusControl(HWND dialog, HWND control) {
    if (!control)
        return;
    // The focus moves before the state is looked up, because focus messages run program code that
    // may destroy the dialog.
    SetFocus(control);
    if (DialogState* d = DialogOf(dialog))
        d->lastFocus = control;
    // Controls that report DLGC_HASSETSEL get their whole text selected, from 0 to 0xFFFF, so
    // typing replaces it.
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

} // namespace win16::user

using namespace win16::user;

namespace win16 {

// Four horizontal units make one baseX and eight vertical units one baseY. Halves round away from
// zero on both sides: with baseX 7, 5 units are 35 / 4, so 9, and -5 units are -9.
RECT DialogUnitsToPixels(const RECT& u, int baseX, int baseY) {
    auto scale = [](int value, int base, int units) {
        const long long v = (long long)value * base;
        return int16_t(v >= 0 ? (v + units / 2) / units : -((-v + units / 2) / units));
    };
    return RECT{scale(u.left, baseX, 4), scale(u.top, baseY, 8), scale(u.right, baseX, 4),
                scale(u.bottom, baseY, 8)};
}

// The hook runs at the end of creation, before a modal loop starts. If it calls EndDialog, the
// loop finds the dialog ended on its first check.
void SetDialogHook(std::function<void(HWND)> hook) {
    Hook() = std::move(hook);
}

HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM initParam) {
    EnsureApplication();
    WatchDialogKeys();
    DialogState state;
    state.proc = proc;
    state.initParam = initParam;
    state.font = TemplateFont(t);
    FontBaseUnits(state.font, &state.baseX, &state.baseY);
    for (const DialogItemTemplate& item : t.items)
        if (item.className == "BUTTON" && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            state.defaultId = item.id;
            break;
        }
    DWORD style = t.style & ~DWORD(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_SYSMODAL |
                                   DS_ABSALIGN | DS_LOCALEDIT | DS_NOIDLEMSG);
    if (style & WS_CHILD)
        style &= ~DWORD(WS_POPUP);
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    const QRect rect = DialogWindowRect(t, style, owner, state.baseX, state.baseY);
    const HFONT font = state.font;
    const int baseX = state.baseX, baseY = state.baseY;

    g_creating = &state;
    const HWND h =
        CreateWindowEx(exStyle, t.className.empty() ? kDialogClass : t.className.c_str(),
                       t.caption.c_str(), style, int16_t(rect.x()), int16_t(rect.y()),
                       int16_t(rect.width()), int16_t(rect.height()), owner, 0, instance, nullptr);
    g_creating = nullptr;
    if (!h) {
        if (font)
            DeleteObject(font);
        qCWarning(lcDialogs) << "CreateDialog: the dialog window cannot be made";
        return 0;
    }
    SendMessage(h, WM_SETFONT, font, FALSE);

    HWND previous = 0;
    for (const DialogItemTemplate& item : t.items) {
        const RECT units{item.x, item.y, int16_t(item.x + item.cx), int16_t(item.y + item.cy)};
        const RECT r = DialogUnitsToPixels(units, baseX, baseY);
        const HWND control = CreateWindowEx(
            WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(), item.style, r.left,
            r.top, int16_t(r.right - r.left), int16_t(r.bottom - r.top), h, HMENU(item.id),
            instance, item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data()));
        if (!control) {
            qCWarning(lcDialogs) << "CreateDialog: control" << item.id << "of class"
                                 << item.className.c_str() << "cannot be made";
            DestroyWindow(h);
            return 0;
        }
        // The template's order is the window order, and so the tab order.
        SetWindowPos(control, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(control, WM_SETFONT, font, FALSE);
        previous = control;
    }

    const HWND first = GetNextDlgTabItem(h, 0, FALSE);
    if (SendMessage(h, WM_INITDIALOG, first, initParam) && IsWindow(h) && first && IsWindow(first))
        FocusControl(h, first);
    if (!IsWindow(h))
        return 0;
    if (t.style & WS_VISIBLE)
        ShowDialog(h);
    if (Hook())
        Hook()(h);
    return IsWindow(h) ? h : 0;
}

int16_t DialogBoxFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM initParam) {
    const HWND h = CreateDialogFromTemplate(t, instance, owner, proc, initParam);
    if (!h)
        return -1;
    DialogState* d = DialogOf(h);
    if (!d)
        return -1;
    d->modal = true;
    // The owner takes no input while its dialog runs.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (!d->ended) {
        ShowDialog(h);
        if (ownerWasEnabled)
            EnableWindow(owner, FALSE);
    }
    bool quit = false;
    int16_t quitCode = 0;
    int16_t result = -1;
    while ((d = DialogOf(h))) {
        if (d->ended) {
            result = d->result;
            break;
        }
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            quitCode = int16_t(msg.wParam);
            break;
        }
        if (!IsDialogMessage(h, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(h))
        DestroyWindow(h);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    if (quit)
        PostQuitMessage(quitCode); // the program's own loop ends as asked
    return result;
}

} // namespace win16

// ---- DialogBox ----
int16_t DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}

// ---- DialogBoxParam: a modal dialog in its own message loop ----
int16_t DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                       LPARAM initParam) {
    // A template that cannot be loaded gives -1, the same result as a dialog that cannot be
    // created.
    const auto t = win16::LoadDialogTemplate(instance, name);
    return t ? win16::DialogBoxFromTemplate(*t, instance, owner, proc, initParam) : int16_t(-1);
}

// ---- CreateDialog ----
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

// ---- CreateDialogParam: a modeless dialog ----
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                       LPARAM initParam) {
    const auto t = win16::LoadDialogTemplate(instance, name);
    return t ? win16::CreateDialogFromTemplate(*t, instance, owner, proc, initParam) : HWND(0);
}

// ---- EndDialog: the modal loop ends with result; the window goes when the loop returns ----
void EndDialog(HWND dialog, int16_t result) {
    // A modeless dialog only has its result recorded: its window stays until the program destroys
    // it. A modal one is hidden at once but still exists, so the procedure that called this can go
    // on using its controls.
    DialogState* d = DialogOf(dialog);
    if (!d)
        return;
    d->ended = true;
    d->result = result;
    if (d->modal) {
        ShowWindow(dialog, SW_HIDE);
        PostMessage(0, WM_NULL, 0, 0); // wakes the loop
    }
}

// ---- DefDlgProc: the dialog procedure first, then the dialog manager ----
LRESULT DefDlgProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog procedure must not pass its messages here itself: it would be called again with the
    // same message, without end.
    DialogState* d = DialogOf(h);
    if (!d)
        return DefWindowProc(h, message, wParam, lParam);
    if (d->proc) {
        // Cleared before each call, so that a result left by an earlier message is not taken for
        // the answer to this one.
        SetWindowLong(h, DWL_MSGRESULT, 0);
        const BOOL handled = d->proc(h, message, wParam, lParam);
        if (message == WM_INITDIALOG || !DialogOf(h))
            return handled; // FALSE: the procedure placed the focus itself
        // For these messages the procedure's return value is itself the answer, such as a brush
        // for WM_CTLCOLOR. For others TRUE means handled and DWL_MSGRESULT carries the answer:
        // with 5 stored there the sender gets 5, with 0 it gets the TRUE.
        if (handled) {
            switch (message) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
                return handled;
            default: {
                const LONG result = GetWindowLong(h, DWL_MSGRESULT);
                return result ? LRESULT(result) : LRESULT(handled);
            }
            }
        }
        d = DialogOf(h);
    }
    // Reached only by a dialog without a procedure.
    if (message == WM_INITDIALOG)
        return TRUE; // the first tab stop takes the focus
    return DefaultDialogMessage(h, *d, message, wParam, lParam);
}

// ---- MapDialogRect ----
void MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect)
        return;
    int baseX = 0, baseY = 0;
    // A handle that is no dialog is measured with the system font. With base units 8 and 16, a
    // rectangle of 4, 8, 40, 16 becomes 8, 16, 80, 32.
    if (const DialogState* d = DialogOf(dialog)) {
        baseX = d->baseX;
        baseY = d->baseY;
    } else {
        FontBaseUnits(0, &baseX, &baseY);
    }
    *rect = win16::DialogUnitsToPixels(*rect, baseX, baseY);
}

// ---- GetDialogBaseUnits ----
DWORD GetDialogBaseUnits(void) {
    EnsureApplication();
    int baseX = 0, baseY = 0;
    FontBaseUnits(0, &baseX, &baseY);
    // The width is in the low word and the height in the high word, both for the system font. A
    // dialog with a font of its own has other units, which MapDialogRect uses.
    return DWORD(MAKELONG(baseX, baseY));
}
