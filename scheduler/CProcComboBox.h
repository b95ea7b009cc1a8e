// CProcComboBox: the launcher's owner-drawn combo box of command lines, each with its icon.
#pragma once

#include "afx/CComboBox.h"

// Every entry is an icon-high row: the program's icon, then its command line.
class CProcComboBox : public CComboBox {
  public:
    CProcComboBox() = default;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    // Splits a request by its action into the three parts below.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    // Inverts the text part of the row, not the icon.
    virtual void DrawSelection(LPDRAWITEMSTRUCT lpDIS);
    // The focus rectangle around the whole row.
    virtual void DrawFocus(LPDRAWITEMSTRUCT lpDIS);
    // The icon at the row's left and the command line beside it.
    virtual void DrawEntireItem(LPDRAWITEMSTRUCT lpDIS);
};
