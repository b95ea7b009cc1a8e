// CEnvDlg: the environment settings dialog — four settings and the two editors of defaults.
#pragma once

#include "afx/CButton.h"
#include "afx/CDialog.h"

// Template 107, made without parent. The settings are written only by OK; the default job
// and the scroll-type defaults are written at once by their own editors.
class CEnvDlg : public CDialog {
  public:
    CEnvDlg();

    // Each writes its setting from its check box: "ICONIC" and "3D" as checked, "DEFNONE"
    // and "RANCHA" inverted; FALSE when the profile could not be written.
    virtual BOOL SaveIconic();
    virtual BOOL SaveDefNone();
    virtual BOOL Save3D();
    virtual BOOL SaveRancha();
    // Stores the record as the default job, the first record of "KOR2DEF.DAT".
    virtual void SaveDefaultOption(HGLOBAL hJob);

    CButton m_iconic;  // 146
    CButton m_3d;      // 165
    CButton m_rancha;  // 166
    CButton m_defNone; // 149

  protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The four check boxes from the profile.
    BOOL OnInitDialog() override;
    // The four settings, then the framework's OK; a profile that cannot be written is
    // reported and the dialog stays open.
    void OnOK() override;
    // The default job editor (148) and the scroll-type defaults (153).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    void EditDefaultJob();
};
