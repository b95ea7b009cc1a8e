// The launcher's rows: their height, and which part each drawing request paints.
#include "afx.h"
#include "scheduler/CProcComboBox.h"
#include "win16/controls.h"
#include "win16/dialogs.h"
#include "win16/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Paints single launcher rows into memory bitmaps and compares their pixels. Row supplies the
// white bitmap, and the fixture's Draw wraps it in a DRAWITEMSTRUCT and calls DrawItem directly,
// so no screen repaint is involved. Expected pictures come from a second Row, drawn by hand or by
// another request. The frame and a combo box with one entry are made anew for each test, while
// g_app is initialised once for the suite.
CWinApp g_app;

constexpr int kWidth = 200;
// The launcher's window style: an owner-drawn drop-down list that keeps its strings and, without
// CBS_SORT, leaves them in the order they were added.
constexpr DWORD kLauncherStyle = 0x50200A52;

// The icon with one pixel above and one below it.
int RowHeight() {
    return GetSystemMetrics(SM_CYICON) + 2;
}

// A white picture of one row, drawn into as the combo box's items are.
class Row {
  public:
    // Members are initialised in the order they are declared, and the bitmap needs dc_, so dc_
    // must stay declared ahead of bitmap_.
    Row() : dc_(CreateCompatibleDC(0)), bitmap_(CreateCompatibleBitmap(dc_, kWidth, RowHeight())) {
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, kWidth, int16_t(RowHeight())};
        // A new bitmap's contents are not defined. Without the white fill two rows could differ
        // before anything was drawn.
        FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    ~Row() {
        // The bitmap must leave the context before it can be deleted.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // Goes row by row from the top, so over the full width pixel (x, y) stands at y * kWidth + x;
    // the focus test counts on this. The mask keeps just the three colour bytes.
    std::vector<COLORREF> Pixels(int left = 0, int right = kWidth) const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < RowHeight(); ++y)
            for (int x = left; x < right; ++x)
                pixels.push_back(GetPixel(dc_, int16_t(x), int16_t(y)) & 0xFFFFFF);
        return pixels;
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, int16_t(x), int16_t(y)) & 0xFFFFFF; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

class ProcComboBoxTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static storage keeps the name and argv valid after this function returns.
        static char name[] = "bar-combo-test";
        static char* argv[] = {name, nullptr};
        g_app.InitFromPlatform(1, argv);
    }
    void SetUp() override {
        frame_ = new CFrameWnd;
        ASSERT_TRUE(frame_->Create(nullptr, "Korvan", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ASSERT_TRUE(combo_.Create(kLauncherStyle, RECT{0, 0, kWidth, 200}, frame_, 107));
        // Item 0 in all the tests: a command whose program does not exist, so no icon can be taken
        // from it.
        combo_.AddString("NO-SUCH-PROGRAM --flag");
    }
    void TearDown() override {
        // The combo box goes before its parent. It is a member, while the frame was made with new
        // and, as usual in MFC, deletes itself along with its window.
        combo_.DestroyWindow();
        frame_->DestroyWindow();
    }

    // Sends one drawing request for the whole row. The Row is not cleared first, so repeated calls
    // on it add up as they would on the screen. Item -1 means that there is no entry.
    void Draw(const Row& row, int item, UINT action, UINT state) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = 107;
        dis.itemID = UINT(item);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = combo_.m_hWnd;
        dis.hDC = row.dc();
        dis.rcItem = RECT{0, 0, kWidth, int16_t(RowHeight())};
        combo_.DrawItem(&dis);
    }

    CFrameWnd* frame_ = nullptr;
    CProcComboBox combo_;
};

TEST_F(ProcComboBoxTest, EveryRowIsAnIconHigh) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    for (int item : {-1, 0, 5}) {
        mis.itemID = UINT(item);
        // Set back to 0 so that the height from the call before cannot pass for this one's answer.
        mis.itemHeight = 0;
        combo_.MeasureItem(&mis);
        EXPECT_EQ(int(mis.itemHeight), RowHeight()) << item;
    }
}

TEST_F(ProcComboBoxTest, AnEntryShowsItsFilesIconElseTheProgramPicture) {
    const std::string ownIcon = std::string(SOURCE_DIR) + "/resources/kormain/HELPU.xpm";
    // Becomes item 1, behind the entry added in SetUp.
    combo_.AddString(ownIcon.c_str());
    const HINSTANCE instance = AfxGetInstanceHandle();
    const struct {
        int item;
        HICON icon;
    } cases[] = {
        {0, LoadIcon(instance, "PROGRAM")},
        {1, ExtractIcon(instance, ownIcon.c_str(), 0)},
    };
    const int iconRight = 1 + GetSystemMetrics(SM_CXICON);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // ExtractIcon returns 0 when it finds no icon and 1 when the file is of the wrong kind, so
        // a real handle is above 1.
        ASSERT_GT(c.icon, 1);
        Row drawn;
        Draw(drawn, c.item, ODA_DRAWENTIRE, 0);
        Row expected;
        // One pixel in from the left and top, which is why the compared part ends at the icon's
        // width plus 1.
        DrawIcon(expected.dc(), 1, 1, c.icon);
        EXPECT_EQ(drawn.Pixels(0, iconRight), expected.Pixels(0, iconRight));
        // The command line stands beside the icon, in the current (black) text colour.
        const std::vector<COLORREF> text = drawn.Pixels(iconRight, kWidth);
        EXPECT_NE(std::count(text.begin(), text.end(), RGB(0, 0, 0)), 0);
    }
}

TEST_F(ProcComboBoxTest, EachRequestPaintsItsOwnPart) {
    // The part that gets inverted starts two pixels behind the icon's right edge: with an icon 32
    // pixels wide, at 35.
    const int textLeft = GetSystemMetrics(SM_CXICON) + 3;
    const int bottom = RowHeight() - 1;
    Row plain;
    Draw(plain, 0, ODA_DRAWENTIRE, 0);

    // Selected: the text part is inverted, the icon part is not.
    Row selected;
    Draw(selected, 0, ODA_DRAWENTIRE, ODS_SELECTED);
    EXPECT_EQ(selected.Pixels(0, textLeft), plain.Pixels(0, textLeft));
    // White turned black marks the inverted area. These three pixels show that it begins exactly
    // at textLeft and reaches the right edge and the bottom line.
    EXPECT_EQ(selected.At(textLeft, bottom), RGB(0, 0, 0));
    EXPECT_EQ(selected.At(kWidth - 1, bottom), RGB(0, 0, 0));
    EXPECT_EQ(selected.At(textLeft - 1, bottom), RGB(255, 255, 255));

    // A selection change alone inverts again: back to the plain row.
    Draw(selected, 0, ODA_SELECT, 0);
    EXPECT_EQ(selected.Pixels(), plain.Pixels());

    // A focus change alone touches only the row's border.
    Row focused;
    Draw(focused, 0, ODA_DRAWENTIRE, 0);
    // Drawn over the finished row, so the focus request is the sole difference from the plain
    // picture.
    Draw(focused, 0, ODA_FOCUS, ODS_FOCUS);
    const std::vector<COLORREF> before = plain.Pixels(), after = focused.Pixels();
    int changed = 0;
    for (int y = 0; y < RowHeight(); ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y * kWidth + x);
            if (before[i] == after[i])
                continue;
            ++changed;
            EXPECT_TRUE(x == 0 || y == 0 || x == kWidth - 1 || y == bottom) << x << "," << y;
        }
    // Without this a focus request that drew nothing would pass.
    EXPECT_GT(changed, 0);
}

// Item -1 is the request for a list without entries. The inside must stay white, so the difference
// from a fresh Row found at the end can lie only on the border.
TEST_F(ProcComboBoxTest, AnEmptyListGetsOnlyTheFocusRectangle) {
    Row empty;
    Draw(empty, -1, ODA_DRAWENTIRE, ODS_FOCUS);
    const int bottom = RowHeight() - 1;
    for (int y = 1; y < bottom; ++y)
        for (int x = 1; x < kWidth - 1; ++x)
            ASSERT_EQ(empty.At(x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_NE(empty.Pixels(), Row().Pixels());
}

} // namespace
