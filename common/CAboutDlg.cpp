// CAboutDlg: the version text and the mail templates handed to the desktop's clipboard.
#include "common/CAboutDlg.h"

#include "afx/CWinApp.h"
#include "common/AppTitle.h"
#include "common/FeedbackText.h"
#include "store/korva2.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kTemplate = 100;
constexpr int kVersionField = 141;
constexpr UINT kVersionString = 3;
constexpr int kVersionBytes = 10;
constexpr UINT kFaultReportButton = 139;
constexpr UINT kFeedbackButton = 140;

std::string FeedbackTo() {
    char to[common::kFeedbackSettingBytes + 1] = {};
    korva2::GetFeedbackTo(to, sizeof to);
    return to;
}

std::string FeedbackSignature() {
    char signature[common::kFeedbackSettingBytes + 1] = {};
    korva2::GetFeedbackSignature(signature, sizeof signature);
    return signature;
}

} // namespace

CAboutDlg::CAboutDlg() : CDialog(kTemplate) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    char version[kVersionBytes] = {};
    if (LoadString(AfxGetInstanceHandle(), kVersionString, version, sizeof version) > 0)
        SetDlgItemText(kVersionField, version);
    return TRUE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(lParam) == BN_CLICKED) {
        if (wParam == kFeedbackButton) {
            CopyFeedbackTemplate();
            return TRUE;
        }
        if (wParam == kFaultReportButton) {
            CopyFaultReportTemplate();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAboutDlg::CopyFeedbackTemplate() {
    if (PutOnClipboard(common::FeedbackTemplate(FeedbackTo(), FeedbackSignature())))
        MessageBox(SJ("要望フォーマットをクリップボードに複写しました。"
                      "お手持ちのエディタで編集してください。"),
                   common::kAppTitle);
}

void CAboutDlg::CopyFaultReportTemplate() {
    if (PutOnClipboard(common::FaultReportTemplate(FeedbackTo())))
        MessageBox(SJ("障害通知フォーマットをクリップボードに複写しました。"
                      "お手持ちのエディタで編集してください。"),
                   common::kAppTitle);
}

bool CAboutDlg::PutOnClipboard(const std::string& text) {
    // A template that did not reach the clipboard must not be confirmed as copied.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, common::kFeedbackBlockSize);
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    bool taken = false;
    if (p) {
        // The templates are far below the block's size; the zero behind them stays.
        std::memcpy(p, text.data(), std::min(text.size(), common::kFeedbackBlockSize - 1));
        GlobalUnlock(block);
        if (::OpenClipboard(m_hWnd)) {
            EmptyClipboard();
            // From here on the clipboard owns the block, unless it refused it.
            taken = SetClipboardData(CF_TEXT, block) != 0;
            CloseClipboard();
        }
    }
    if (!taken) {
        if (block)
            GlobalFree(block);
        MessageBox(SJ("クリップボードに複写できませんでした。"), common::kAppTitle,
                   MB_OK | MB_ICONEXCLAMATION);
    }
    return taken;
}
