// CSplashDlg: the start-up window on its template, with the version from the string table.
#include "scheduler/CSplashDlg.h"

#include "afx/CWinApp.h"
#include "win16/kernel.h"

namespace {

constexpr UINT kTemplate = 101;
constexpr int kVersionField = 141;
constexpr UINT kVersionString = 3;
constexpr int kVersionBytes = 10;

} // namespace

CSplashDlg::CSplashDlg() : CDialog(kTemplate) {}

BOOL CSplashDlg::Create() {
    if (!CDialog::Create(kTemplate, nullptr))
        return FALSE;
    // No message loop runs during the main window's creation: paint now.
    UpdateWindow();
    return TRUE;
}

BOOL CSplashDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    char version[kVersionBytes + 1] = {};
    if (LoadString(AfxGetInstanceHandle(), kVersionString, version, sizeof version) > 0)
        SetDlgItemText(kVersionField, version);
    return TRUE;
}
