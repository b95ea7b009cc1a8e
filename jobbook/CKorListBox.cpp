// CKorListBox: pictures cut once from the strip, rows drawn from their JOBITEM blocks.
#include "jobbook/CKorListBox.h"

#include "afx/CWinApp.h"
#include "common/AppTitle.h"
#include "store/jobrecord.h"
#include "store/recordlock.h"
#include "win16/codepage.h"
#include "win16/kernel.h"
#include "win16/menu.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace jobbook {
namespace {

// Draws the rows of an owner-drawn list box and manages the memory behind them. AddItem and
// InsertItem copy an item into a global block whose handle becomes the row's item data;
// DrawItemEntire locks that block and picks the saved or the running layout by ListKind.
// RemoveItem and RemoveAllItems free the blocks, and they need the list window to read the handles
// from. The pictures are cut from one strip at the first drawing and kept until the destructor.
const char* CutMark() {
    return SJ("…");
}

} // namespace

// For example, a six-byte text of three two-byte characters, 96 pixels wide, in a column of 80
// with a widest character of 16: 80 / 16 gives 5 bytes, which would split the third character, so
// 4 are shown.
size_t ColumnTextLength(std::string_view text, int textWidth, int width, int maxCharWidth) {
    if (width <= 0)
        return 0;
    if (textWidth <= width)
        return text.size();
    const int bytes = maxCharWidth > 0 ? width / maxCharWidth : 0;
    // A cut inside a two-byte character would show half of it: that character goes too.
    return win16::Cp932CutLength(text, std::min(size_t(bytes), text.size()));
}

std::string ColumnText(std::string_view text, int textWidth, int width, int maxCharWidth,
                       int markWidth) {
    if (width <= 0)
        return {};
    if (textWidth <= width)
        return std::string(text);
    // The mark says the text goes on; a column too narrow even for it shows the cut alone.
    if (markWidth > width)
        return std::string(text.substr(0, ColumnTextLength(text, textWidth, width, maxCharWidth)));
    // The text is already known to be wider than the column, so this call cuts it too. With width
    // 100, mark 16 and widest character 16, 84 / 16 leaves at most 5 bytes before the mark; when
    // the mark is as wide as the column, it stands alone.
    const size_t n = ColumnTextLength(text, textWidth, width - markWidth, maxCharWidth);
    return std::string(text.substr(0, n)) + CutMark();
}

} // namespace jobbook

using namespace jobbook;

namespace {

// A row's block, locked for one drawing.
class ItemLock {
  public:
    // A block smaller than a JOBITEM is not locked at all, since reading the item would run past
    // its end; get() then returns null.
    explicit ItemLock(HGLOBAL block)
        : m_block(block),
          m_item(block && GlobalSize(block) >= sizeof(JOBITEM)
                     ? static_cast<JOBITEM*>(GlobalLock(block))
                     : nullptr) {}
    ~ItemLock() {
        if (m_item)
            GlobalUnlock(m_block);
    }
    // A copy would unlock the same block a second time.
    ItemLock(const ItemLock&) = delete;
    ItemLock& operator=(const ItemLock&) = delete;
    JOBITEM* get() const { return m_item; }

  private:
    HGLOBAL m_block;
    JOBITEM* m_item;
};

// The caller owns the returned block until a row takes it over; 0 means that nothing was left
// allocated.
HGLOBAL CopyToBlock(const JOBITEM& item) {
    const HGLOBAL block = GlobalAlloc(kJobItemGmem, sizeof(JOBITEM));
    if (!block)
        return 0;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(p, &item, sizeof item);
    GlobalUnlock(block);
    return block;
}

} // namespace

CKorListBox::CKorListBox() = default;

CKorListBox::~CKorListBox() {
    for (HBITMAP& bitmap : m_Bitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = 0;
    }
}

void CKorListBox::MeasureItem(MEASUREITEMSTRUCT* item) {
    item->itemHeight = kRowHeight;
}

void CKorListBox::DrawItem(DRAWITEMSTRUCT* item) {
    // The flag is set even when loading fails, so the failure is reported once and not at each
    // drawing; DrawBitmap then skips the missing pictures.
    if (m_BitmapsLoaded == 0) {
        LoadBitmap();
        m_BitmapsLoaded = 1;
    }
    // An item number of -1 comes from an empty list that has the focus: there is no block to read,
    // only a frame to draw.
    if (int16_t(item->itemID) == -1) {
        DrawItemFocus(item);
        return;
    }
    if (item->itemAction & ODA_DRAWENTIRE) {
        DrawItemEntire(item);
        if (item->itemState & ODS_FOCUS)
            DrawItemFocus(item);
        return;
    }
    // DrawFocusRect works by XOR, so the same call draws the frame when focus arrives and erases
    // it when focus leaves. A change of selection alone draws nothing.
    if (item->itemAction & ODA_FOCUS)
        DrawItemFocus(item);
}

void CKorListBox::InvertItem(DRAWITEMSTRUCT* item) {
    ::InvertRect(item->hDC, &item->rcItem);
}

void CKorListBox::DrawItemFocus(DRAWITEMSTRUCT* item) {
    ::DrawFocusRect(item->hDC, &item->rcItem);
}

void CKorListBox::DrawItemEntire(DRAWITEMSTRUCT* item) {
    const ItemLock lock(HGLOBAL(LOWORD(item->itemData)));
    if (!lock.get())
        return;
    // The texts and their columns are measured in the list's own font, not the system font
    // the drawing context comes with.
    const HFONT font = HFONT(SendMessage(WM_GETFONT));
    const HGDIOBJ previous = font ? SelectObject(item->hDC, font) : HGDIOBJ(0);
    if (lock.get()->ListKind == ITEM_SAVED)
        DrawFileListItem(item, lock.get());
    else
        DrawNowListItem(item, lock.get());
    if (previous)
        SelectObject(item->hDC, previous);
}

int CKorListBox::RightEdge() const {
    RECT client{};
    GetClientRect(&client);
    return client.right;
}

void CKorListBox::Inconsistent(const char* text) {
    ::MessageBox(m_hWnd, text, common::kAppTitle, MB_OK);
}

void CKorListBox::DrawColumnText(HDC dc, int x, int y, const char* text, int width,
                                 int maxCharWidth) {
    // The search for the terminator stops at 255 bytes, so a text without one cannot lead out of
    // the item's field.
    const std::string_view whole(text, strnlen(text, kJobItemTextSize - 1));
    const int textWidth = LOWORD(GetTextExtent(dc, whole.data(), int16_t(whole.size())));
    const int markWidth = LOWORD(GetTextExtent(dc, CutMark(), int16_t(std::strlen(CutMark()))));
    const std::string shown = ColumnText(whole, textWidth, width, maxCharWidth, markWidth);
    if (!shown.empty())
        TextOut(dc, int16_t(x), int16_t(y), shown.c_str(), int16_t(shown.size()));
}

void CKorListBox::DrawFileListItem(DRAWITEMSTRUCT* item, JOBITEM* job) {
    const HDC dc = item->hDC;
    const int left = item->rcItem.left;
    const int top = item->rcItem.top;
    // A mark without a case here leaves its cell unpainted.
    switch (job->Mark) {
    case MARK_NONE: DrawBitmap(left + 1, top, dc, PIC_EMPTY); break;
    case MARK_DELETE: DrawBitmap(left + 1, top, dc, PIC_BURST); break;
    case MARK_STOP: DrawBitmap(left + 1, top, dc, PIC_BULB_UNLIT); break;
    default: break;
    }
    if (job->Auto == 0 || job->Auto == 1)
        DrawBitmap(left + 17, top, dc, job->Auto ? PIC_AUTO : PIC_MANUAL);
    else
        Inconsistent(SJ("CKorListBox::DrawFileListItem AUTO ｼｽﾃﾑ矛盾"));
    if (job->Timer == 0 || job->Timer == 1)
        DrawBitmap(left + 33, top, dc, job->Timer ? PIC_CLOCK : PIC_GO);
    else
        Inconsistent(SJ("CKorListbox::DrawFileListItem TIMER ｼｽﾃﾑ矛盾"));

    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int m = metrics.tmMaxCharWidth;
    // The four pictures start at 1, 17, 33 and 49, so the text begins at 65; 14 widest characters
    // are kept at the right for the scroll name. With a client width of 400 and m = 16 the text
    // gets 400 - 224 - 65 = 111 pixels.
    const int width = RightEdge() - 14 * m - 65;
    if (job->JobType != JOB_MESSAGE && job->JobType != JOB_PROGRAM) {
        Inconsistent(SJ("CKorListBox::DrawFileListItem JOBTYPE ｼｽﾃﾑ矛盾"));
        return;
    }
    DrawBitmap(left + 49, top, dc, job->JobType == JOB_MESSAGE ? PIC_MESSAGE : PIC_PROGRAM);
    // Without room for the text the row shows its pictures only.
    if (width <= 0)
        return;
    DrawColumnText(dc, left + 65, top, job->Text, width, m);
    if (job->JobType == JOB_MESSAGE && job->ScrollType >= 0 &&
        job->ScrollType < SCROLL_TYPE_COUNT) {
        const char* name = kScrollTypeNames[job->ScrollType];
        TextOut(dc, int16_t(left + 65 + width), int16_t(top), name, int16_t(std::strlen(name)));
    }
}

void CKorListBox::DrawNowListItem(DRAWITEMSTRUCT* item, JOBITEM* job) {
    const HDC dc = item->hDC;
    const int left = item->rcItem.left;
    const int top = item->rcItem.top;
    // The live record of the scheduler; a block that no longer locks (its board let it go) is
    // drawn from the item alone.
    const korva2::RecordLock record(job->JobHandle);
    switch (job->Mark) {
    case MARK_NONE: DrawBitmap(left + 1, top, dc, PIC_EMPTY); break;
    case MARK_STOP: DrawBitmap(left + 1, top, dc, PIC_BULB_UNLIT); break;
    case MARK_RUN: DrawBitmap(left + 1, top, dc, PIC_BULB_LIT); break;
    default: break;
    }
    // The live record's flag goes before the item's copy, which serves only when the record cannot
    // be locked.
    const int16_t timer = record ? record->TimerFlag : job->Timer;
    if (timer == 0 || timer == 1)
        DrawBitmap(left + 17, top, dc, timer ? PIC_CLOCK : PIC_GO);
    else
        Inconsistent(SJ("CKorListbox::DrawNowListItem TIMER ｼｽﾃﾑ矛盾"));

    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int m = metrics.tmMaxCharWidth;
    // One picture fewer than in a saved row, so the text starts at 49; the 14 characters at the
    // right hold the state.
    const int width = RightEdge() - 14 * m - 49;
    // A program job can wait for its start time too: it keeps its own picture.
    DrawBitmap(left + 33, top, dc, job->JobType == JOB_PROGRAM ? PIC_PROGRAM : PIC_MESSAGE);
    if (width <= 0)
        return;
    DrawColumnText(dc, left + 49, top, job->Text, width, m);
    char snoozed[32] = "";
    // DueMinute counts from midnight: 545 gives 545 / 60 = 9 and a remainder of 5, shown as 09:05.
    if (job->RunState == RUNSTATE_WAITING && job->Snoozed)
        std::snprintf(snoozed, sizeof snoozed, SJ("あとで %02d:%02d"), job->DueMinute / 60,
                      job->DueMinute % 60);
    // The put-off time comes before the plain waiting text, because such a job is in the waiting
    // state as well.
    const char* state = snoozed[0]                          ? snoozed
                        : job->RunState == RUNSTATE_SHOWN   ? SJ("表示中")
                        : job->RunState == RUNSTATE_WAITING ? SJ("ﾀｲﾏｰ待ち")
                                                            : nullptr;
    if (state)
        TextOut(dc, int16_t(left + 49 + width), int16_t(top), state, int16_t(std::strlen(state)));
}

void CKorListBox::DrawBitmap(int x, int y, HDC dc, int index) {
    if (index < 0 || index >= kPictureCount || !m_Bitmaps[index])
        return;
    const HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    // The old bitmap is selected back before the context is deleted, which leaves the picture free
    // for the next drawing and for DeleteObject.
    const HGDIOBJ previous = SelectObject(memory, m_Bitmaps[index]);
    BitBlt(dc, int16_t(x), int16_t(y), kPictureSize, kPictureSize, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void CKorListBox::LoadBitmap() {
    const HDC screen = ::GetDC(m_hWnd);
    const HDC strip = CreateCompatibleDC(screen);
    const HDC cell = CreateCompatibleDC(screen);
    const HBITMAP picture = ::LoadBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCE(kPictureStrip));
    if (!picture) {
        ::MessageBox(m_hWnd, SJ("CKorListBox::LoadBitmap失敗"), common::kAppTitle, MB_OK);
    } else {
        const HGDIOBJ previousStrip = SelectObject(strip, picture);
        // Cell i begins at 16 * i in the strip, so cell 3 is copied from x = 48.
        for (int i = 0; i < kPictureCount; ++i) {
            // Made to match the screen and not the memory context, whose initial bitmap is
            // monochrome and would give pictures without colour.
            m_Bitmaps[i] = CreateCompatibleBitmap(screen, kPictureSize, kPictureSize);
            const HGDIOBJ previousCell = SelectObject(cell, m_Bitmaps[i]);
            BitBlt(cell, 0, 0, kPictureSize, kPictureSize, strip, int16_t(kPictureSize * i), 0,
                   SRCCOPY);
            // A bitmap can be selected into only one context at a time, so each picture is
            // released here before DrawBitmap selects it.
            SelectObject(cell, previousCell);
        }
        SelectObject(strip, previousStrip);
        DeleteObject(picture);
    }
    DeleteDC(cell);
    DeleteDC(strip);
    ::ReleaseDC(m_hWnd, screen);
}

int CKorListBox::AddItem(JOBITEM item) {
    const HGLOBAL block = CopyToBlock(item);
    if (!block)
        return -1;
    // The handle travels in place of a string pointer, which needs a list style that stores no
    // strings; GetItemData then gives the handle back.
    const int index = int(SendMessage(LB_ADDSTRING, 0, LPARAM(block)));
    // The list refused the row, so no row owns the block and it is freed here.
    if (index < 0)
        GlobalFree(block);
    return index;
}

int CKorListBox::InsertItem(JOBITEM item, int index) {
    // LB_INSERTSTRING takes -1 as "append", so a negative index is turned away first.
    if (index < 0)
        return -1;
    const HGLOBAL block = CopyToBlock(item);
    if (!block)
        return -1;
    const int inserted = int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(block)));
    if (inserted < 0)
        GlobalFree(block);
    return inserted;
}

int CKorListBox::RemoveItem(int index) {
    if (index < 0)
        return -1;
    const LRESULT data = GetItemData(index);
    // LB_ERR is tested before the low word is taken, since its low word would look like a handle.
    const HGLOBAL block = data == LB_ERR ? HGLOBAL(0) : HGLOBAL(LOWORD(data));
    if (!block)
        return -1;
    GlobalFree(block);
    return DeleteString(UINT(index));
}

void CKorListBox::RemoveAllItems() {
    const int count = GetCount();
    // The blocks go first, because ResetContent discards the item data that holds their handles.
    for (int i = 0; i < count; ++i) {
        const LRESULT data = GetItemData(i);
        if (data != LB_ERR && LOWORD(data))
            GlobalFree(HGLOBAL(LOWORD(data)));
    }
    ResetContent();
}
