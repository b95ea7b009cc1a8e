// CDialog: template dialogs bound to their object, DoModal's nested loop, OK and Cancel, and
// dialog data exchange.
#include "afx/CDialog.h"
#include "afx/CComboBox.h"
#include "afx/CListBox.h"
#include "afx/CWinApp.h"
#include "afx_private.h"

// Runs modal and modeless dialogs from templates and moves data between controls and variables.
// DoModal and CreateIndirect leave the object in g_dialogCreating; the first message to reach
// DialogProc attaches it to the new window, and later messages go to its WindowProc. There
// WM_INITDIALOG leads through OnInitDialog to DoDataExchange, and OnCommand turns OK and Cancel
// clicks into virtual calls that end the dialog.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// The object whose dialog is being made; the dialog's first message binds it.
CDialog* g_dialogCreating = nullptr;

// SetDialogBkColor's colours reach every dialog the program makes from then on.
void ApplyAppColors() {
    if (const CWinApp* app = AfxGetApp(); app && app->m_bDialogColors)
        win16::SetDialogColors(app->m_dialogBkColor, app->m_dialogTextColor);
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    const HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, int16_t(id)) : HWND(0);
    if (!control)
        qCWarning(lcAfx) << "CDataExchange::PrepareCtrl: the dialog has no control" << id;
    return control;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd)
        return; // bound once, at the first exchange
    const HWND h = dx->PrepareCtrl(id);
    if (!h || !control.SubclassWindow(h))
        return;
    // The template made this control before the object was bound to it, so MeasureItem has had no
    // say in the item height yet.
    if (auto* list = dynamic_cast<CListBox*>(&control))
        list->MeasureAgain();
    else if (auto* combo = dynamic_cast<CComboBox*>(&control))
        combo->MeasureAgain();
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    const HWND h = dx->PrepareCtrl(id);
    if (!h)
        return;
    // When saving, the control's state goes into the variable; otherwise the variable sets the
    // control.
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, WPARAM(value), 0);
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(templateId ? MAKEINTRESOURCE(templateId) : nullptr), m_pParentWnd(parent) {
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_pParentWnd(parent) {
    // A string name is copied, so the caller's buffer may go away afterwards. A MAKEINTRESOURCE
    // value is a number in a pointer's clothes and must not be read as text.
    if (templateName && !IS_INTRESOURCE(templateName)) {
        m_templateName = templateName;
        m_lpszTemplateName = m_templateName.c_str();
    } else {
        m_lpszTemplateName = templateName;
    }
}

CDialog::~CDialog() {
    // Destroying the window here, not in ~CWnd, lets its last messages still reach CDialog's
    // overrides; those of derived classes are already out of reach.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CALLBACK CDialog::DialogProc(HWND window, UINT, WPARAM, LPARAM) {
    if (g_dialogCreating && !CWnd::FromHandlePermanent(window)) {
        CDialog* dialog = g_dialogCreating;
        // Cleared before Attach, so a dialog created later from one of this dialog's handlers
        // cannot bind to the same object.
        g_dialogCreating = nullptr;
        dialog->Attach(window);
    }
    return FALSE; // everything goes through the object's own dispatch
}

HWND CDialog::OwnerWindow() const {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    // A missing or hidden owner is replaced by the main window, if there is one.
    if (!owner || !::IsWindowVisible(owner))
        owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : HWND(0);
    // A child window cannot own a dialog, so climb to the window that holds it: for a button
    // inside a frame the result is the frame.
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    return owner;
}

bool CDialog::Load(win16::DialogTemplate* t) const {
    // A template given to InitModalIndirect wins over the resource name.
    if (m_indirect) {
        *t = *m_indirect;
        return true;
    }
    auto loaded = win16::LoadDialogTemplate(AfxGetInstanceHandle(), m_lpszTemplateName);
    if (!loaded)
        return false;
    *t = std::move(*loaded);
    return true;
}

BOOL CDialog::InitModalIndirect(const win16::DialogTemplate& dialog) {
    m_indirect = dialog;
    return TRUE;
}

int CDialog::DoModal() {
    win16::DialogTemplate t;
    // The result is -1 both when the object already has a window and when no template can be
    // loaded.
    if (m_hWnd || !Load(&t))
        return -1;
    ApplyAppColors();
    g_dialogCreating = this;
    const int result =
        win16::DialogBoxFromTemplate(t, AfxGetInstanceHandle(), OwnerWindow(), DialogProc, 0);
    // If creation failed before a message arrived, the pointer is still set, and the next dialog
    // would bind to this object.
    g_dialogCreating = nullptr;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    m_pParentWnd = parent;
    win16::DialogTemplate t;
    return Load(&t) && CreateIndirect(t, parent);
}

BOOL CDialog::CreateIndirect(const win16::DialogTemplate& dialog, CWnd* parent) {
    if (m_hWnd)
        return FALSE;
    m_pParentWnd = parent;
    ApplyAppColors();
    g_dialogCreating = this;
    const HWND h = win16::CreateDialogFromTemplate(
        dialog, AfxGetInstanceHandle(), parent ? parent->m_hWnd : HWND(0), DialogProc, 0);
    g_dialogCreating = nullptr;
    // Success needs both a window and its binding to this object by DialogProc.
    return h != 0 && m_hWnd == h;
}

void CDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, int16_t(result));
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message ends here: the dialog's former procedure does not see it, and OnInitDialog's
    // answer becomes the result.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The control's own object gets the first chance to handle its notice.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    const WORD code = HIWORD(lParam);
    // BN_CLICKED is 0, so a command with lParam 0, which has no control behind it, also passes as
    // a click.
    if (code != BN_CLICKED)
        return FALSE;
    if (wParam == IDOK) {
        OnOK();
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnInitDialog() {
    // This first exchange fills the controls and binds the DDX_Control members, so an override
    // should call it before using them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}
