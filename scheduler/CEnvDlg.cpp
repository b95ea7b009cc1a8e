// CEnvDlg: the four environment settings shown and written, and the two editors of defaults.
#include "scheduler/CEnvDlg.h"

#include "common/AppTitle.h"
#include "optioneditor.h"
#include "scheduler/Globals.h"
#include "store/filenames.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/kernel.h"

namespace {

constexpr UINT kTemplate = 107;
constexpr int kIconicBox = 146;
constexpr int kDefNoneBox = 149;
constexpr int k3DBox = 165;
constexpr int kRanchaBox = 166;
constexpr UINT kDefaultJobButton = 148;
constexpr UINT kScrollDefaultsButton = 153;

// Any state other than unchecked counts as checked.
int16_t Checked(const CButton& box) {
    return box.GetCheck() != BST_UNCHECKED ? 1 : 0;
}

} // namespace

CEnvDlg::CEnvDlg() : CDialog(kTemplate) {}

void CEnvDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kRanchaBox, m_rancha);
    DDX_Control(dx, k3DBox, m_3d);
    DDX_Control(dx, kDefNoneBox, m_defNone);
    DDX_Control(dx, kIconicBox, m_iconic);
}

BOOL CEnvDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A hand-edited value other than 0 or 1 shows as the scheduler acts on it.
    m_iconic.SetCheck(GETPROFILEICONIC() == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_defNone.SetCheck(GETPROFILEDEFNONE() == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_3d.SetCheck(GETPROFILE3D() == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_rancha.SetCheck(GETPROFILERANCHA() == 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CEnvDlg::OnOK() {
    SaveIconic();
    SaveDefNone();
    Save3D();
    SaveRancha();
    CDialog::OnOK();
}

void CEnvDlg::SaveIconic() {
    SETPROFILEICONIC(Checked(m_iconic));
}

void CEnvDlg::SaveDefNone() {
    SETPROFILEDEFNONE(1 - Checked(m_defNone));
}

void CEnvDlg::Save3D() {
    SETPROFILE3D(Checked(m_3d));
}

void CEnvDlg::SaveRancha() {
    SETPROFILERANCHA(1 - Checked(m_rancha));
}

BOOL CEnvDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(lParam) == BN_CLICKED) {
        if (wParam == kDefaultJobButton) {
            EditDefaultJob();
            return TRUE;
        }
        if (wParam == kScrollDefaultsButton) {
            DIALOGSCROLLDEFAULT(m_hWnd);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CEnvDlg::EditDefaultJob() {
    const HGLOBAL hJob = _SHOWOPTIONDIALOG(m_hWnd, 0, g_hCtl3d);
    if (!hJob)
        return;
    SaveDefaultOption(hJob);
    GlobalFree(hJob);
}

void CEnvDlg::SaveDefaultOption(HGLOBAL hJob) {
    const korva2::RecordLock record(hJob);
    if (!record)
        return;
    // An empty or missing file gets the record appended; otherwise it replaces the first.
    record->RecordNo = GETRECORDCOUNT(kDefaultJobFileName) == 0 ? JOB_RECORD_NEW : 0;
    if (KORFILESAVE(kDefaultJobFileName, &*record) != 1) {
        char text[256] = {};
        GETFILEERRORSTRING(text);
        MessageBox(text, common::kAppTitle);
    }
}
