// Tests of editor/pagelist.cpp: the page list's items as the frame draws them.
#include "editor_support.h"

using namespace editortest;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// Item index of the page list drawn entire, with the focus, into a white picture of its own.
struct DrawnPage {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;
    RECT item{};

    DrawnPage(HWND frame, int index) {
        const HWND list = GetDlgItem(frame, kPageList);
        SendMessage(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&item));
        OffsetRect(&item, 0, int16_t(-item.top));
        const HDC screen = GetDC(list);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, item.right, item.bottom);
        ReleaseDC(list, screen);
        previous = SelectObject(dc, bitmap);
        const HBRUSH paper = CreateSolidBrush(kPaper);
        FillRect(dc, &item, paper);
        DeleteObject(paper);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = UINT(kPageList);
        draw.itemID = UINT(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = ODS_FOCUS;
        draw.hwndItem = list;
        draw.hDC = dc;
        draw.rcItem = item;
        draw.itemData = DWORD(SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0));
        SendMessage(frame, WM_DRAWITEM, WPARAM(kPageList), LPARAM(&draw));
    }
    ~DrawnPage() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    bool Inked(int x, int y0, int y1) const {
        for (int y = y0; y < y1; ++y)
            if (GetPixel(dc, int16_t(x), int16_t(y)) != kPaper)
                return true;
        return false;
    }
};

// The labels stand clear of the focus frame on the item's left edge: between the frame's
// column and the label's first stroke one column stays empty.
TEST(PageList, LabelsStandClearOfTheLeftEdge) {
    RunEditor(0, [](HWND frame) {
        for (int index = 0; index < 5; ++index) {
            const DrawnPage page(frame, index);
            // Below the 32-pixel picture, inside the frame's top and bottom lines.
            const int top = 34, bottom = page.item.bottom - 1;
            ASSERT_GT(bottom, top);
            EXPECT_TRUE(page.Inked(0, top, bottom)) << "the focus frame";
            EXPECT_FALSE(page.Inked(1, top, bottom)) << "page " << index;
            bool label = false;
            for (int x = 2; x < page.item.right - 1 && !label; ++x)
                label = page.Inked(x, top, bottom);
            EXPECT_TRUE(label) << "page " << index;
        }
        Cancel(frame);
    });
}

} // namespace
