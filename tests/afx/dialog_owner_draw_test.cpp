// Tests of win16/afx/CListBox.cpp, CComboBox.cpp, CButton.cpp and CBitmapButton.cpp: owner-
// drawn controls reached from their parent's messages, and the four pictures of a button.
#include "afx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that owner-drawn controls are measured and drawn by their own objects, although the
// requests go to the parent window. The list and combo box classes record what they are asked, and
// the tests compare those records with the requests made. The list is tested from a script that
// runs inside the modal dialog, while its window exists. The bitmap button is tested by its result
// instead: it draws onto a memory bitmap, and one pixel tells which picture was used.
struct Draw {
    UINT item, action, state;
};

class CRowList : public CListBox {
  public:
    int measured = 0;
    std::vector<Draw> draws;
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        ++measured;
        item->itemHeight = 16;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override {
        // The fields are copied because the structure belongs to the sender and is gone after the
        // call.
        draws.push_back({item->itemID, item->itemAction, item->itemState});
    }
};

class CSwatches : public CComboBox {
  public:
    std::vector<UINT> measured;
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        measured.push_back(item->itemID);
        // Item -1 stands for the combo box's own field, the others for rows of its list. Two
        // different heights show that each answer ends up in the right place.
        item->itemHeight = item->itemID == UINT(-1) ? 27 : 34;
    }
};

class CBookDlg : public CDialog {
  public:
    CRowList m_list;
    std::function<void(CBookDlg&)> script;

  protected:
    // Binds control 123 to m_list, so that the list's messages reach this object.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 123, m_list); }
    BOOL OnInitDialog() override {
        // The base call runs the data exchange, so the script may use m_list only after it.
        CDialog::OnInitDialog();
        if (script)
            script(*this);
        return TRUE;
    }
};

TEST(OwnerDraw, ABoundListIsMeasuredByItsObjectAndGetsItsDrawRequests) {
    CBookDlg dlg;
    auto t = win16::LoadModuleDialogTemplate("kormain", 110);
    ASSERT_TRUE(t);
    dlg.InitModalIndirect(*t);
    dlg.script = [](CBookDlg& d) {
        // The list has been measured by the time the script runs, and the height it was given is
        // in force.
        EXPECT_EQ(d.m_list.measured, 1);
        EXPECT_EQ(d.m_list.SendMessage(LB_GETITEMHEIGHT, 0, 0), 16);
        // The dialog passes each request of the list on to the list's object, as it came.
        const struct {
            UINT item, action, state;
        } requests[] = {
            {UINT(-1), ODA_FOCUS, ODS_FOCUS},
            {0, ODA_DRAWENTIRE, 0},
            {0, ODA_SELECT, ODS_SELECTED},
            {1, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS},
        };
        for (const auto& r : requests) {
            DRAWITEMSTRUCT dis{ODT_LISTBOX,     123, r.item,         r.action, r.state,
                               d.m_list.m_hWnd, 0,   {0, 0, 10, 16}, 0};
            // Sent, not posted, because the structure lives only for this pass of the loop.
            d.SendMessage(WM_DRAWITEM, 123, reinterpret_cast<LPARAM>(&dis));
        }
        // Ends the modal loop; otherwise DoModal would wait for a user.
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Exactly the four requests of the script, with no drawing of the list's own mixed in. This
    // must hold before the entries are read by index.
    ASSERT_EQ(dlg.m_list.draws.size(), 4u);
    EXPECT_EQ(dlg.m_list.draws[0].item, UINT(-1));
    EXPECT_EQ(dlg.m_list.draws[2].state, UINT(ODS_SELECTED));
    EXPECT_EQ(dlg.m_list.draws[3].action, UINT(ODA_FOCUS));
}

TEST(OwnerDraw, ACreatedComboBoxMeasuresItsFieldAndItems) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CSwatches combo;
    const RECT r{10, 2, 300, 200};
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN |
                                 CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_HASSTRINGS,
                             r, frame, 107));
    // One question for the field and one for item 0: with CBS_OWNERDRAWFIXED a single height
    // serves all the rows.
    EXPECT_EQ(combo.measured, (std::vector<UINT>{UINT(-1), 0}));
    EXPECT_EQ(combo.SendMessage(CB_GETITEMHEIGHT, WPARAM(-1), 0), 27);
    EXPECT_EQ(combo.SendMessage(CB_GETITEMHEIGHT, 0, 0), 34);
    combo.DestroyWindow();
    frame->DestroyWindow();
}

// A picture of one colour, as a bitmap of the program.
HBITMAP Solid(COLORREF color, int w, int h) {
    // The bitmap is made to match the screen, since one made to match a fresh memory DC would be
    // monochrome and lose the colour.
    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, int16_t(w), int16_t(h));
    ReleaseDC(0, screen);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(color);
    const RECT all{0, 0, int16_t(w), int16_t(h)};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap has to leave this DC before the caller can select it into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The caller owns the handle and must delete it or attach it to an object that will.
    return bitmap;
}

TEST(OwnerDraw, ABitmapButtonShowsThePictureOfItsState) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    CBitmapButton button;
    const RECT r{0, 0, 40, 40};
    ASSERT_TRUE(button.Create("JOB", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, frame, 106));
    // The program's pictures "JOBU" and the rest are not in this test's resources.
    EXPECT_FALSE(button.LoadBitmaps("JOBU", "JOBD", "JOBF", "JOBX"));
    // Attach hands each bitmap over to the button's member, so the test does not delete these
    // four.
    button.m_bitmap.Attach(Solid(RGB(255, 0, 0), 32, 24));
    button.m_bitmapSel.Attach(Solid(RGB(0, 255, 0), 32, 24));
    button.m_bitmapFocus.Attach(Solid(RGB(0, 0, 255), 32, 24));
    button.m_bitmapDisabled.Attach(Solid(RGB(128, 128, 128), 32, 24));
    // Shrinks the 40 by 40 button to its 32 by 24 picture.
    button.SizeToContent();
    RECT size;
    button.GetWindowRect(&size);
    EXPECT_EQ(size.right - size.left, 32);
    EXPECT_EQ(size.bottom - size.top, 24);

    const struct {
        UINT state;
        COLORREF shown;
    } cases[] = {
        {0, RGB(255, 0, 0)},
        {ODS_SELECTED, RGB(0, 255, 0)},
        {ODS_SELECTED | ODS_FOCUS, RGB(0, 255, 0)},
        {ODS_FOCUS, RGB(0, 0, 255)},
        {ODS_DISABLED, RGB(128, 128, 128)},
    };
    // When a state has both bits, selected wins over focus: ODS_SELECTED | ODS_FOCUS expects
    // green, and only focus alone gives blue.
    for (const auto& c : cases) {
        const HDC target = CreateCompatibleDC(0);
        // White is none of the expected colours, so a button that draws nothing fails every case.
        const HBITMAP canvas = Solid(RGB(255, 255, 255), 32, 24);
        const HGDIOBJ old = SelectObject(target, canvas);
        DRAWITEMSTRUCT dis{ODT_BUTTON,     106, 0, ODA_DRAWENTIRE, c.state, button.m_hWnd, target,
                           {0, 0, 32, 24}, 0};
        // The request goes to the frame, as it would from the system, and the frame has to pass it
        // on to the button.
        frame->SendMessage(WM_DRAWITEM, 106, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(GetPixel(target, 16, 12), c.shown) << c.state;
        // The canvas must be out of the DC before it can be deleted.
        SelectObject(target, old);
        DeleteObject(canvas);
        DeleteDC(target);
    }
    // The button is a local object, so its window is destroyed explicitly, before its parent; the
    // frame, made with new, deletes itself with its own window.
    button.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
