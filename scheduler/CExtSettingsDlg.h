// CExtSettingsDlg: Korvan's own settings — late windows, notifications, tray, snooze, holidays.
#pragma once

#include "afx/CDialog.h"

#include <optional>
#include <string>

// Template 111, made without parent. OK writes every setting once all fields are valid;
// a bad field is reported and the dialog stays open. Cancel writes nothing. The settings take
// effect at once, as their readers go to the profile at every use.
class CExtSettingsDlg : public CDialog {
  public:
    CExtSettingsDlg();

  protected:
    // The fields and boxes from the profile.
    BOOL OnInitDialog() override;
    // Checks the fields, then writes the settings and closes.
    void OnOK() override;
    // The notification box enables the box for notifications instead of the board.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  private:
    // The whole number in field id within low to high; otherwise the user is told what to
    // enter, the field gets the focus, and nothing is returned.
    std::optional<int16_t> ReadNumber(int id, int low, int high, const char* problem);
    // The holiday file's name without surrounding blanks, or nothing after telling the user.
    std::optional<std::string> ReadFileName();
    void Refuse(int id, const char* text);
    void EnableNotifyOnly();
};
