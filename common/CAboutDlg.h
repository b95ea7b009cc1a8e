// CAboutDlg: the about box of the scheduler and the board, with its two mail templates.
#pragma once

#include "afx/CDialog.h"

// Template 100 of the program that shows it (each program has its own), made without parent:
// the version text and two buttons that put a mail template on the clipboard. The board
// links this class too.
class CAboutDlg : public CDialog {
  public:
    CAboutDlg();

    // The comments-and-wishes template (button 140), then its confirmation.
    virtual void CopyFeedbackTemplate();
    // The fault-report template (button 139), then its confirmation.
    virtual void CopyFaultReportTemplate();

  protected:
    // Writes the version text, string 3 of the program, into its field.
    BOOL OnInitDialog() override;
    // The two template buttons leave the dialog open; "了解" ends it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    // Hands text to the clipboard in one new block and says so; false when it could not.
    bool PutOnClipboard(const std::string& text);
};
