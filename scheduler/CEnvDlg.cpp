// CEnvDlg: the four environment settings shown and written, and the two editors of defaults.
#include "scheduler/CEnvDlg.h"

#include "common/AppTitle.h"
#include "optioneditor.h"
#include "scheduler/Globals.h"
#include "store/filenames.h"
#include "store/korva2.h"
#include "store/recordlock.h"
#include "win16/codepage.h"
#include "win16/kernel.h"

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

constexpr UINT kTemplate = 107;
constexpr int kIconicBox = 146;
constexpr int kDefNoneBox = 149;
constexpr int k3DBox = 165;
constexpr int kRanchaBox = 166;
constexpr UINT kDefaultJobButton = 148;
constexpr UINT kScrollDefaultsButton = 153;

// What the user can do something about, named in the profile writer's failure.
std::string Cause(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return SJ("ディスクに空きがありません");
    case EACCES:
    case EPERM:
    case EROFS:
        return SJ("書き込みが許されていません");
    case EISDIR:
        return SJ("同じ名前のフォルダーがあります");
    default:
        return error ? SJ("エラー ") + std::to_string(error) : std::string();
    }
}

// The profile's full path, so that the user knows which folder to mend.
std::string ProfileFailure(int error) {
    std::string text = SJ("設定を書き込めませんでした: ");
    std::error_code ignored;
    const auto path = std::filesystem::absolute(win16::SystemPath(kProfileFileName), ignored);
    text += win16::Utf8ToCp932(path.lexically_normal().string());
    const std::string cause = Cause(error);
    if (!cause.empty())
        text += SJ("（") + cause + SJ("）");
    return text + SJ("。");
}

// Any state other than unchecked counts as checked.
int16_t Checked(const CButton& box) {
    // The result is exactly 0 or 1, so the inverted settings, computed as 1 minus it, stay in that
    // range too.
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
    // The base call runs DoDataExchange, which attaches the four members to their controls;
    // SetCheck needs them attached.
    CDialog::OnInitDialog();
    // A hand-edited value other than 0 or 1 shows as the scheduler acts on it.
    m_iconic.SetCheck(GETPROFILEICONIC() == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Inverted: 0 shows as checked. A stored 2 shows as unchecked, and OK then writes 1 - 0 = 1,
    // so odd values are normalized.
    m_defNone.SetCheck(GETPROFILEDEFNONE() == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_3d.SetCheck(GETPROFILE3D() == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_rancha.SetCheck(GETPROFILERANCHA() == 0 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CEnvDlg::OnOK() {
    // The writer leaves the cause of its failure in errno; nothing runs in between.
    errno = 0;
    const bool saved = SaveIconic() && SaveDefNone() && Save3D() && SaveRancha();
    if (!saved) {
        const std::string text = ProfileFailure(errno);
        MessageBox(text.c_str(), common::kAppTitle, MB_OK | MB_ICONEXCLAMATION);
        return; // open, so that the user can mend the folder and press OK again or cancel
    }
    CDialog::OnOK();
}

BOOL CEnvDlg::SaveIconic() {
    return SETPROFILEICONIC(Checked(m_iconic)) != 0;
}

BOOL CEnvDlg::SaveDefNone() {
    return SETPROFILEDEFNONE(1 - Checked(m_defNone)) != 0;
}

BOOL CEnvDlg::Save3D() {
    return SETPROFILE3D(Checked(m_3d)) != 0;
}

BOOL CEnvDlg::SaveRancha() {
    return SETPROFILERANCHA(1 - Checked(m_rancha)) != 0;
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

// The returned block is ours and is freed whether or not the save succeeds; 0 means there is
// nothing to store.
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
