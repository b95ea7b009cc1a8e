// CJobInfoDlg: the record's fields as texts, and the option editor run on a copy of it.
#include "jobbook/CJobInfoDlg.h"

#include "editor/editcopy.h"
#include "editor/optioneditor.h"
#include "store/jobrecord.h"
#include "store/recordlock.h"
#include "store/recordtext.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstdio>
#include <cstring>

namespace jobbook {

// Shows one job record as texts in a dialog and lets the option editor change it. SetJob has to
// store the handle before the dialog opens, because OnInitDialog fills the controls from it at
// once. The record stays behind that handle and is locked anew for each fill, so the dialog holds
// no field values of its own. After an accepted edit the modified flag is set and the controls are
// filled again from the same block.
void ReportNoMemory(HWND owner) {
    ::MessageBox(owner, SJ("メモリが不足しています"), SJ("エラー"), MB_OK);
}

} // namespace jobbook

namespace {

constexpr int kEditButton = 168;

// Null for a value other than 0 or 1; FillFields then leaves that control's text as it is.
const char* YesNo(int16_t value) {
    return value == 0 ? SJ("なし") : value == 1 ? SJ("あり") : nullptr;
}

// A text field of the record, which need not end inside its field.
template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(korva2::FieldText(field));
}

} // namespace

CJobInfoDlg::CJobInfoDlg(CWnd* parent, HINSTANCE ctl3d) : CDialog(108, parent), m_hCtl3d(ctl3d) {}

void CJobInfoDlg::SetJob(HGLOBAL hJob) {
    m_hJob = hJob;
}

int16_t CJobInfoDlg::IsModified() {
    return m_bModified;
}

void CJobInfoDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 180, m_Note);
    DDX_Control(dx, 159, m_Type);
    DDX_Control(dx, 161, m_Timer);
    DDX_Control(dx, 164, m_Speed);
    DDX_Control(dx, 162, m_Size);
    DDX_Control(dx, 163, m_ScrollType);
    DDX_Control(dx, 156, m_Text);
    DDX_Control(dx, 160, m_Auto);
}

BOOL CJobInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillFields();
    return TRUE;
}

void CJobInfoDlg::OnOK() {
    EndDialog(IDOK);
}

BOOL CJobInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // In 16-bit messages wParam is the control's id and the notification code is the high word of
    // lParam.
    if (wParam == kEditButton && HIWORD(lParam) == BN_CLICKED) {
        Edit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CJobInfoDlg::FillFields() {
    const korva2::RecordLock record(m_hJob);
    if (!record)
        return;
    if (const char* text = YesNo(record->AutoStart))
        m_Auto.SetWindowText(text);
    if (const char* text = YesNo(record->TimerFlag))
        m_Timer.SetWindowText(text);
    if (record->JobType == JOB_MESSAGE) {
        m_Type.SetWindowText(SJ("メッセージ表示"));
        m_Text.SetWindowText(FieldText(record->MessageText).c_str());
        char speed[16];
        std::snprintf(speed, sizeof speed, "%dms", int(record->Speed));
        m_Speed.SetWindowText(speed);
        // The type and the fineness index name tables, so a value out of range writes no text.
        if (record->ScrollType >= 0 && record->ScrollType < SCROLL_TYPE_COUNT)
            m_ScrollType.SetWindowText(kScrollTypeNames[record->ScrollType]);
        if (record->Fineness >= 0 && record->Fineness < 3)
            m_Size.SetWindowText(kFinenessNames[record->Fineness]);
    } else if (record->JobType == JOB_PROGRAM) {
        m_Type.SetWindowText(SJ("プログラム起動"));
        m_Text.SetWindowText(FieldText(record->ProgramName).c_str());
    }
    m_Note.SetWindowText(FieldText(record->Note).c_str());
}

void CJobInfoDlg::Edit() {
    const HGLOBAL job = m_hJob;
    // The handle is captured by value, so the live check asks about the very job the editor was
    // opened on. With no check set, the job counts as live.
    const editor::CopyEdit outcome = editor::EditAndWriteBack(
        m_hWnd, job, m_hCtl3d, [this, job] { return !m_isLive || m_isLive(job); });
    if (outcome == editor::CopyEdit::NoCopy)
        jobbook::ReportNoMemory(m_hWnd);
    if (outcome != editor::CopyEdit::Edited)
        return;
    // Nothing here clears the flag again, so it stays set when a later edit is cancelled.
    m_bModified = 1;
    FillFields();
}
