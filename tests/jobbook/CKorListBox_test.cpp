// Tests of jobbook/CKorListBox.cpp: the pictures chosen for a row, the text column's cut and
// width, the running view's live record, and the rows' blocks.
#include "jobbook/CKorListBox.h"
#include "jobbook_support.h"

#include <optional>

namespace {

using namespace booktest;
using namespace jobbook;

// Draws single rows of the list box into bitmaps and examines their pixels, since the choice of
// pictures and the column edges show up nowhere else. RunWithList opens a dialog with the real
// control; DrawnRow fills a bitmap with this background, adds a row, draws it and removes it
// again. Whatever still has this colour was not drawn, and 16 x 16 cells are compared with the
// pictures the list has loaded. The cut of the text is also tested by numbers alone, and the last
// test follows the memory blocks of the rows.
constexpr COLORREF kBackground = RGB(255, 0, 255); // no picture draws this

class CListDlg : public CDialog {
  public:
    CListDlg() : CDialog(110) {}
    CKorListBox m_list;
    std::function<void(CListDlg&)> script;

  protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 123, m_list); }
    // The base class comes first: its data exchange binds m_list to control 123, and the script
    // needs the bound control.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        script(*this);
        EndDialog(IDOK);
        return TRUE;
    }
};

// The list lives only while body runs, because the dialog ends right after it.
void RunWithList(const std::function<void(CKorListBox&)>& body) {
    EnsureApp();
    CListDlg dlg;
    dlg.script = [&](CListDlg& d) { body(d.m_list); };
    ASSERT_EQ(dlg.DoModal(), IDOK);
}

// One row drawn entire into a picture of its own, as wide as the list's client area.
struct DrawnRow {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ previous = 0;
    int width = 0;

    DrawnRow(CKorListBox& list, const JOBITEM& item) {
        RECT client;
        list.GetClientRect(&client);
        width = client.right;
        const HDC screen = ::GetDC(list.m_hWnd);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC and not from the memory DC, which starts out with a monochrome
        // bitmap and would give a monochrome one.
        bitmap = CreateCompatibleBitmap(screen, int16_t(width), kRowHeight);
        ::ReleaseDC(list.m_hWnd, screen);
        previous = SelectObject(dc, bitmap);
        const HBRUSH brush = CreateSolidBrush(kBackground);
        const RECT all{0, 0, int16_t(width), kRowHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        // The row is in the list just for the drawing and is removed below, so several DrawnRow
        // objects can share one list while each keeps its own picture.
        const int row = list.AddItem(item);
        // The fields are given by position. The state is 0, so the row is drawn neither selected
        // nor focused, and the item data passes on the row's block as the control would.
        DRAWITEMSTRUCT dis{ODT_LISTBOX, 123, UINT(row), ODA_DRAWENTIRE, 0, list.m_hWnd, dc,
                           all,         DWORD(list.GetItemData(row))};
        list.DrawItem(&dis);
        list.RemoveItem(row);
    }
    ~DrawnRow() {
        // A bitmap must not be deleted while it is selected into a DC, so the previous one is put
        // back first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The picture whose 16 x 16 cell lies at x, or nullopt when none of the ten matches.
    std::optional<int> CellAt(CKorListBox& list, int x) const {
        for (int i = 0; i < kPictureCount; ++i) {
            const HDC cell = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(cell, list.m_Bitmaps[i]);
            bool same = true;
            for (int py = 0; same && py < kPictureSize; ++py)
                for (int px = 0; same && px < kPictureSize; ++px)
                    same = GetPixel(cell, int16_t(px), int16_t(py)) ==
                           GetPixel(dc, int16_t(x + px), int16_t(py));
            // A bitmap can be selected into one DC at a time. Giving it back lets the list draw
            // with it again.
            SelectObject(cell, old);
            DeleteDC(cell);
            if (same)
                return i;
        }
        return std::nullopt;
    }
    // Checks the columns from x0 up to but not including x1, over the full height of the row, and
    // stops at the right edge of the picture.
    bool Untouched(int x0, int x1) const {
        for (int x = x0; x < x1 && x < width; ++x)
            for (int y = 0; y < kRowHeight; ++y)
                if (GetPixel(dc, int16_t(x), int16_t(y)) != kBackground)
                    return false;
        return true;
    }
    // The first column at or right of x0 where something was drawn, -1 when none.
    int FirstInk(int x0) const {
        for (int x = x0; x < width; ++x)
            if (!Untouched(x, x + 1))
                return x;
        return -1;
    }
};

// Starts from zeros, so the scroll type, the job handle and the run state are 0 unless the test
// sets them.
JOBITEM SavedItem(int16_t mark, int16_t autoStart, int16_t timer, int16_t jobType,
                  const char* text = "job") {
    JOBITEM item{};
    item.ListKind = ITEM_SAVED;
    item.Mark = mark;
    item.Auto = autoStart;
    item.Timer = timer;
    item.JobType = jobType;
    std::strcpy(item.Text, text);
    return item;
}

// Measures in dc with font selected (0: the font dc holds).
struct InFont {
    HDC dc;
    HGDIOBJ previous;
    InFont(HDC d, HFONT font) : dc(d), previous(font ? SelectObject(d, font) : HGDIOBJ(0)) {}
    ~InFont() {
        if (previous)
            SelectObject(dc, previous);
    }
    int MaxCharWidth() const {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        return tm.tmMaxCharWidth;
    }
    int Extent(std::string_view text) const {
        return LOWORD(GetTextExtent(dc, text.data(), int16_t(text.size())));
    }
};

HFONT FontOf(CKorListBox& list) {
    return HFONT(list.SendMessage(WM_GETFONT));
}

// The widest character of the list's own font, which its rows are drawn in.
int MaxCharWidth(CKorListBox& list, HDC dc) {
    return InFont(dc, FontOf(list)).MaxCharWidth();
}

// A text no wider than its column is kept whole. Otherwise width / maxChar bytes are kept, less
// one when that would split a two-byte character: for the kana text in 30 pixels, 30 / 10 gives 3
// bytes, which is cut back to 2.
TEST(ColumnText, FitsWholeOrIsCutByMaxWidthNeverInsideACharacter) {
    const std::string kana = SJ("あいう"); // six bytes, three characters
    const struct {
        std::string text;
        int textWidth, width, maxChar;
        size_t expected;
    } cases[] = {
        {"abcdef", 30, 30, 10, 6},   // fits exactly
        {"abcdef", 60, 30, 10, 3},   // 30 / 10 bytes
        {"abcdef", 60, 35, 10, 3},   // integer division
        {kana, 48, 30, 10, 2},       // three bytes would end inside the second character
        {kana, 48, 40, 10, 4},       // four bytes end on a boundary
        {"a" + kana, 50, 20, 10, 1}, // the lead byte at the cut goes with its character
        {"abcdef", 60, 0, 10, 0},    // no room: no text at all
        {"abcdef", 60, -40, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnTextLength(c.text, c.textWidth, c.width, c.maxChar), c.expected)
            << c.text << " in " << c.width;
}

TEST(ColumnText, ACutTextEndsWithTheMarkWhereItWasCut) {
    const std::string kana = SJ("あいう");
    const std::string mark = SJ("…");
    const struct {
        std::string text;
        int textWidth, width, maxChar, markWidth;
        std::string expected;
    } cases[] = {
        {"abcdef", 60, 60, 10, 12, "abcdef"},      // fits: no mark
        {"abcdef", 60, 52, 10, 12, "abcd" + mark}, // (52 - 12) / 10 bytes and the mark
        {kana, 48, 42, 10, 12, SJ("あ") + mark},   // three bytes would end inside a character
        {"abcdef", 60, 12, 10, 12, mark},          // room for the mark alone
        {"abcdef", 60, 11, 10, 12, "a"},           // not even for the mark: the cut alone
        {"abcdef", 60, 0, 10, 12, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnText(c.text, c.textWidth, c.width, c.maxChar, c.markWidth), c.expected)
            << c.text << " in " << c.width;
}

// A saved row has four cells of 16 pixels at x = 1, 17, 33 and 49, for the mark, automatic start,
// the timer and the job type. A mark without a picture in this view leaves its cell empty and
// reports nothing.
TEST(CKorListBox, SavedRowsShowMarkAutoTimerAndTypePictures) {
    const struct {
        int16_t mark, autoStart, timer, jobType;
        std::optional<int> at1, at17, at33, at49;
    } cases[] = {
        {MARK_NONE, 0, 0, JOB_MESSAGE, PIC_EMPTY, PIC_MANUAL, PIC_GO, PIC_MESSAGE},
        {MARK_DELETE, 1, 1, JOB_PROGRAM, PIC_BURST, PIC_AUTO, PIC_CLOCK, PIC_PROGRAM},
        {MARK_STOP, 1, 0, JOB_MESSAGE, PIC_BULB_UNLIT, PIC_AUTO, PIC_GO, PIC_MESSAGE},
        {MARK_RUN, 0, 1, JOB_MESSAGE, std::nullopt, PIC_MANUAL, PIC_CLOCK, PIC_MESSAGE},
    };
    RunWithList([&](CKorListBox& list) {
        for (const auto& c : cases) {
            const DrawnRow row(list, SavedItem(c.mark, c.autoStart, c.timer, c.jobType));
            EXPECT_EQ(row.CellAt(list, 1), c.at1) << "mark " << c.mark;
            // CellAt also gives nullopt for a picture it does not know, so an empty cell needs
            // this check of its own.
            if (!c.at1) {
                EXPECT_TRUE(row.Untouched(1, 17));
            }
            EXPECT_EQ(row.CellAt(list, 17), c.at17);
            EXPECT_EQ(row.CellAt(list, 33), c.at33);
            EXPECT_EQ(row.CellAt(list, 49), c.at49);
        }
    });
    EXPECT_TRUE(MessageBoxes().empty());
}

// Each case has one value out of range. Drawing the row must give exactly one message, and the
// cell of that value must keep the background.
TEST(CKorListBox, ValuesTheBookNeverSetsAreReportedAndTheirCellStaysEmpty) {
    const struct {
        JOBITEM item;
        int emptyCell;
        const char* message;
    } cases[] = {
        {SavedItem(0, 2, 0, 0), 17, "CKorListBox::DrawFileListItem AUTO ｼｽﾃﾑ矛盾"},
        {SavedItem(0, 0, 5, 0), 33, "CKorListbox::DrawFileListItem TIMER ｼｽﾃﾑ矛盾"},
        {SavedItem(0, 0, 0, 4), 49, "CKorListBox::DrawFileListItem JOBTYPE ｼｽﾃﾑ矛盾"},
    };
    RunWithList([&](CKorListBox& list) {
        for (const auto& c : cases) {
            const size_t before = MessageBoxes().size();
            const DrawnRow row(list, c.item);
            EXPECT_TRUE(row.Untouched(c.emptyCell, c.emptyCell + 16)) << c.message;
            const auto boxes = MessageBoxes();
            ASSERT_EQ(boxes.size(), before + 1);
            EXPECT_EQ(boxes.back(), Box(c.message));
        }
    });
}

TEST(CKorListBox, TheScrollTypeColumnStartsFourteenWidthsFromTheRightEdge) {
    RunWithList([&](CKorListBox& list) {
        JOBITEM message = SavedItem(0, 0, 0, JOB_MESSAGE, "ab");
        message.ScrollType = SCROLL_ZOOM;
        const DrawnRow row(list, message);
        const int m = MaxCharWidth(list, row.dc);
        const int w = row.width - 14 * m - 65;
        ASSERT_GT(w, 3 * m);
        // Past the short text nothing is drawn until the name's column begins.
        EXPECT_TRUE(row.Untouched(65 + 2 * m, 65 + w));
        const int ink = row.FirstInk(65 + w);
        EXPECT_GE(ink, 65 + w);
        EXPECT_LT(ink, 65 + w + m);

        const DrawnRow program(list, SavedItem(0, 0, 0, JOB_PROGRAM, "ab"));
        EXPECT_TRUE(program.Untouched(65 + 2 * m, program.width));

        // A text wider than its column shows the bytes the column has room for beside "…".
        std::string wide(200, 'W');
        JOBITEM longText = SavedItem(0, 0, 0, JOB_MESSAGE, wide.c_str());
        longText.ScrollType = SCROLL_ZOOM;
        const DrawnRow cut(list, longText);
        const InFont font(cut.dc, FontOf(list));
        const int markWidth = font.Extent(SJ("…"));
        const int bytes = (w - markWidth) / m;
        const int shownWidth = font.Extent(wide.substr(0, size_t(bytes)));
        EXPECT_FALSE(cut.Untouched(65 + shownWidth, 65 + shownWidth + markWidth)) << "the mark";
        EXPECT_TRUE(cut.Untouched(65 + shownWidth + markWidth + 1, 65 + w));
    });
}

// Rows are drawn in the list's font (the dialog's), whose widest character is narrower than
// the system font's: the texts take that font's width and the text column is the wider.
TEST(CKorListBox, RowsAreDrawnInTheListsFont) {
    RunWithList([&](CKorListBox& list) {
        const std::string text = "WWWWWWWW";
        const DrawnRow row(list, SavedItem(0, 0, 0, JOB_PROGRAM, text.c_str()));
        const InFont listFont(row.dc, FontOf(list));
        const int inListFont = listFont.Extent(text);
        const int listMax = listFont.MaxCharWidth();
        const InFont systemFont(row.dc, HFONT(GetStockObject(SYSTEM_FONT)));
        ASSERT_NE(systemFont.Extent(text), inListFont) << "the two fonts must differ";
        ASSERT_LT(listMax, systemFont.MaxCharWidth());
        // The last column with ink ends the text in the list's font.
        int last = -1;
        for (int x = 65; x < row.width; ++x)
            if (!row.Untouched(x, x + 1))
                last = x;
        EXPECT_NEAR(last + 1, 65 + inListFont, 2);

        // A message's scroll-type name stands where the list's font puts its column.
        JOBITEM message = SavedItem(0, 0, 0, JOB_MESSAGE, "ab");
        message.ScrollType = SCROLL_ZOOM;
        const DrawnRow named(list, message);
        const int w = named.width - 14 * listMax - 65;
        EXPECT_TRUE(named.Untouched(65 + 3 * listMax, 65 + w));
        EXPECT_LT(named.FirstInk(65 + w), 65 + w + listMax);
    });
}

TEST(CKorListBox, ARowTooNarrowForItsTextShowsItsPicturesOnly) {
    RunWithList([&](CKorListBox& list) {
        list.MoveWindow(0, 0, 120, 60);
        JOBITEM item = SavedItem(0, 1, 1, JOB_MESSAGE, "text");
        const DrawnRow row(list, item);
        ASSERT_LE(row.width - 14 * MaxCharWidth(list, row.dc) - 65, 0);
        EXPECT_EQ(row.CellAt(list, 49), PIC_MESSAGE);
        EXPECT_TRUE(row.Untouched(65, row.width));
    });
}

TEST(CKorListBox, RunningRowsTakeTheTimerFromTheLiveRecordOrFromTheItemWhenItIsGone) {
    RunWithList([&](CKorListBox& list) {
        JOBRECORD record = MessageJob("live");
        record.TimerFlag = 1;
        const HGLOBAL live = NewBlock(record);
        JOBITEM item{};
        item.ListKind = ITEM_RUNNING;
        item.Mark = MARK_RUN;
        item.RunState = RUNSTATE_WAITING;
        item.JobHandle = live;
        std::strcpy(item.Text, "live");
        {
            const DrawnRow row(list, item);
            EXPECT_EQ(row.CellAt(list, 1), PIC_BULB_LIT);
            EXPECT_EQ(row.CellAt(list, 17), PIC_CLOCK); // the item's Timer is 0
            EXPECT_EQ(row.CellAt(list, 33), PIC_MESSAGE);
            const int w = row.width - 14 * MaxCharWidth(list, row.dc) - 49;
            EXPECT_GE(row.FirstInk(49 + w), 49 + w); // "ﾀｲﾏｰ待ち"
        }
        // The record's flag changed: the next drawing shows it.
        {
            korva2::RecordLock(live)->TimerFlag = 0;
            const DrawnRow row(list, item);
            EXPECT_EQ(row.CellAt(list, 17), PIC_GO);
        }
        // Its board let the block go: the row is drawn from the item alone.
        GlobalFree(live);
        item.Timer = 1;
        item.Mark = MARK_STOP;
        const DrawnRow row(list, item);
        EXPECT_EQ(row.CellAt(list, 1), PIC_BULB_UNLIT);
        EXPECT_EQ(row.CellAt(list, 17), PIC_CLOCK);
        // A waiting program job shows as one.
        item.JobType = JOB_PROGRAM;
        const DrawnRow program(list, item);
        EXPECT_EQ(program.CellAt(list, 33), PIC_PROGRAM);
    });
    EXPECT_TRUE(MessageBoxes().empty());
}

// Each row has a block of its own with a copy of the item, its handle in the low word of the item
// data. Changing the local item after adding it therefore does not alter rows already in the list.
TEST(CKorListBox, RowsOwnTheirBlocks) {
    RunWithList([&](CKorListBox& list) {
        JOBITEM item = SavedItem(0, 0, 0, 0, "a");
        EXPECT_EQ(list.AddItem(item), 0);
        EXPECT_EQ(list.AddItem(item), 1);
        // Index -1 is refused and does not append; the count of 2 checked after the removal below
        // confirms that no row was added.
        EXPECT_EQ(list.InsertItem(item, -1), -1);
        std::strcpy(item.Text, "b");
        EXPECT_EQ(list.InsertItem(item, 1), 1);
        const HGLOBAL block = HGLOBAL(LOWORD(list.GetItemData(1)));
        EXPECT_STREQ(static_cast<JOBITEM*>(GlobalLock(block))->Text, "b");
        GlobalUnlock(block);
        EXPECT_EQ(list.RemoveItem(-1), -1);
        // The result is the number of rows left: three were added and one is removed, which gives
        // 2.
        EXPECT_EQ(list.RemoveItem(1), 2);
        EXPECT_EQ(GlobalSize(block), 0u); // freed with its row
        list.RemoveAllItems();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.RemoveItem(0), -1);
    });
}

} // namespace
