// CSplashDlg: the start-up window shown while the main window is being created.
#pragma once

#include "afx/CDialog.h"

// Template 101, modeless and without owner: the program's icon, "Korvan  Version" and the
// version text.
class CSplashDlg : public CDialog {
  public:
    CSplashDlg();

    // Makes the window and shows it at once; false when it cannot be made.
    BOOL Create();

  protected:
    // Writes the version text into its field.
    BOOL OnInitDialog() override;
};
