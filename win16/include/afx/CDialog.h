// CDialog: a dialog made from a template by id, run modally by DoModal or modeless by Create,
// whose controls are bound to member objects by dialog data exchange.
#pragma once

#include "afx/CWnd.h"
#include "win16/dialogs.h"

#include <optional>
#include <string>

class CDialog;

// Which way the data goes: into the members (saving) or out to the controls.
class CDataExchange {
  public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    // The control of that id; 0 (and a logged fault) when the template has none.
    HWND PrepareCtrl(int id);
};

// Binds control to the template's control id once; owner-drawn list and combo boxes are
// measured again through their object.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// A check box's state as 0, 1 (or 2).
void DDX_Check(CDataExchange* dx, int id, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
  public:
    // Without a parent the framework makes the active window of the program, or its main
    // window, the owner.
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // A nested message loop until EndDialog; its result, or -1 when the dialog cannot be made.
    virtual int DoModal();
    // A modeless dialog; CWinApp::Run passes its keys to IsDialogMessage.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // The same from a template in memory instead of the program's resources.
    BOOL InitModalIndirect(const win16::DialogTemplate& dialog);
    BOOL CreateIndirect(const win16::DialogTemplate& dialog, CWnd* parent = nullptr);
    void EndDialog(int result);

    // Runs DoDataExchange: TRUE saves the controls into the members.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control) const {
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, control ? control->m_hWnd : HWND(0), 1);
    }
    void MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }
    BOOL IsDialogMessage(MSG* msg) { return ::IsDialogMessage(m_hWnd, msg); }

    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, int16_t(id)); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, int16_t(id), check); }
    void CheckRadioButton(int first, int last, int check) {
        ::CheckRadioButton(m_hWnd, int16_t(first), int16_t(last), int16_t(check));
    }
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, int16_t(id), text); }
    int GetDlgItemText(int id, LPSTR text, int size) const {
        return ::GetDlgItemText(m_hWnd, int16_t(id), text, int16_t(size));
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendDlgItemMessage(m_hWnd, int16_t(id), message, wParam, lParam);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  protected:
    // The controls exist; the default exchanges the data out to them and lets the first
    // tab stop take the focus (TRUE).
    virtual BOOL OnInitDialog();
    // The default saves the data and ends with IDOK; a failed save keeps the dialog open.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    LPCSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

  private:
    static BOOL CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND OwnerWindow() const;
    bool Load(win16::DialogTemplate* t) const;
    std::string m_templateName; // a copy of a named template's name
    std::optional<win16::DialogTemplate> m_indirect;
};
