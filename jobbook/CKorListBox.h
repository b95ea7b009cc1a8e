// CKorListBox: the job book's owner-drawn rows, each a strip of state pictures and texts.
#pragma once

#include "afx/CListBox.h"
#include "jobbook/JOBITEM.h"
#include "win16/gdi.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace jobbook {

inline constexpr int kPictureCount = 10;
inline constexpr int kPictureSize = 16;
inline constexpr int kRowHeight = 16;
inline constexpr UINT kPictureStrip = 102; // bitmap resource of the ten cells

// Cells of the strip, by what they show.
enum Picture : int {
    PIC_EMPTY = 0,
    PIC_BULB_LIT = 1,
    PIC_BULB_UNLIT = 2,
    PIC_BURST = 3,
    PIC_CLOCK = 4,
    PIC_GO = 5,
    PIC_AUTO = 6,
    PIC_MANUAL = 7,
    PIC_MESSAGE = 8,
    PIC_PROGRAM = 9,
};

// Bytes of text a column of width pixels shows: all of it when it fits (textWidth, in pixels),
// otherwise width / maxCharWidth bytes, never ending inside a two-byte character; 0 when the
// column has no room at all.
size_t ColumnTextLength(std::string_view text, int textWidth, int width, int maxCharWidth);

// What a column of width pixels shows: the whole text when it fits, otherwise the bytes that
// leave room for "…" (markWidth pixels) followed by it; nothing when there is no room.
std::string ColumnText(std::string_view text, int textWidth, int width, int maxCharWidth,
                       int markWidth);

} // namespace jobbook

class CKorListBox : public CListBox {
  public:
    CKorListBox();
    ~CKorListBox() override;
    CKorListBox(const CKorListBox&) = delete;
    CKorListBox& operator=(const CKorListBox&) = delete;

    // Every row is 16 pixels high, whatever the font.
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    // Rows are drawn entire; a selection is shown by the focus frame alone.
    void DrawItem(DRAWITEMSTRUCT* item) override;

    virtual void InvertItem(DRAWITEMSTRUCT* item);
    virtual void DrawItemFocus(DRAWITEMSTRUCT* item);
    virtual void DrawItemEntire(DRAWITEMSTRUCT* item);
    virtual void DrawFileListItem(DRAWITEMSTRUCT* item, JOBITEM* job);
    virtual void DrawNowListItem(DRAWITEMSTRUCT* item, JOBITEM* job);
    virtual void DrawBitmap(int x, int y, HDC dc, int index);
    // Cuts the ten pictures from the strip once.
    virtual void LoadBitmap();
    // Each row keeps its own copy of the item in a block of its own; -1 when none can be had.
    virtual int AddItem(JOBITEM item);
    virtual int InsertItem(JOBITEM item, int index);
    // Rows left, or -1 for a bad index or a row without block.
    virtual int RemoveItem(int index);
    virtual void RemoveAllItems();

    HBITMAP m_Bitmaps[jobbook::kPictureCount] = {};
    int16_t m_BitmapsLoaded = 0;

  private:
    // Draws the first bytes of text that fit width, from (x, y).
    void DrawColumnText(HDC dc, int x, int y, const char* text, int width, int maxCharWidth);
    void Inconsistent(const char* text);
    int RightEdge() const;
};
