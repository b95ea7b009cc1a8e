// CJobInfoDlg: one job record shown read-only on template 108, editable through "設定...".
#pragma once

#include "afx/CDialog.h"

#include <functional>

class CJobInfoDlg : public CDialog {
  public:
    // ctl3d: the module handle of the 3D library while it is loaded, passed to the editor.
    explicit CJobInfoDlg(CWnd* parent = nullptr, HINSTANCE ctl3d = 0);

    virtual void SetJob(HGLOBAL hJob);
    virtual int16_t IsModified();
    // Writes the record into the controls.
    virtual void FillFields();

    // Asked after the editor returns: an edit is written only into a job that still exists
    // under its handle (a running job can end or move while the editor is open).
    void SetLiveCheck(std::function<bool(HGLOBAL)> isLive) { m_isLive = std::move(isLive); }

    CWnd m_Note;       // 180
    CWnd m_Type;       // 159
    CWnd m_Timer;      // 161
    CWnd m_Speed;      // 164
    CWnd m_Size;       // 162
    CWnd m_ScrollType; // 163
    CWnd m_Text;       // 156
    CWnd m_Auto;       // 160
    HGLOBAL m_hJob = 0;
    int16_t m_bModified = 0;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    void Edit();
    HINSTANCE m_hCtl3d;
    std::function<bool(HGLOBAL)> m_isLive;
};

namespace jobbook {

// "メモリが不足しています", captioned "エラー".
void ReportNoMemory(HWND owner);

} // namespace jobbook
