// CBitmapButton: an owner-drawn button that shows one of four bitmaps for its states.
#pragma once

#include "afx/CBitmap.h"
#include "afx/CButton.h"

class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
  public:
    // The bitmaps for normal, pressed, focused and disabled; only the first is needed.
    BOOL LoadBitmaps(LPCSTR up, LPCSTR down = nullptr, LPCSTR focus = nullptr,
                     LPCSTR disabled = nullptr);
    // The pictures name + "U", "D", "F" and "X" of the program's resources.
    BOOL AutoLoad(UINT id, CWnd* parent);
    // The button takes the size of its normal picture and stays where it is.
    void SizeToContent();

    void DrawItem(DRAWITEMSTRUCT* item) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};
