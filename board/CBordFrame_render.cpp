// CBordFrame: the message picture, the painted frame, the tick timer and the pass count.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"
#include "store/recordtext.h"
#include "win16/codepage.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest picture the platform makes, at most width x height: when the whole text does
// not fit, the picture keeps its height and is cut at the right.
HBITMAP CreateLargestBitmap(HDC hDC, int16_t* width, int16_t* height) {
    // Usually the full size is made at once; the search below runs only when that fails.
    if (HBITMAP bitmap = CreateCompatibleBitmap(hDC, *width, *height))
        return bitmap;
    int fits = 0;
    int fails = *width;
    // The height is halved only when not even a width of one pixel could be made at the present
    // one.
    for (int16_t cy = *height; cy >= 1; cy = int16_t(cy / 2)) {
        // Narrow the width until one fits, then close in on the widest that still does.
        for (int cx = fails / 2; cx >= 1 && !fits; cx /= 2) {
            if (HBITMAP probe = CreateCompatibleBitmap(hDC, int16_t(cx), cy)) {
                DeleteObject(probe);
                fits = cx;
            } else {
                fails = cx;
            }
        }
        if (!fits) {
            // The failed search has brought fails down to 1; the next height starts again from the
            // full width.
            fails = *width;
            continue;
        }
        // Bisects between fits, a width that was made, and fails, one taken as too wide. With
        // width 1000 and a limit of 300, the halving tries 500 and 250, and this loop closes in
        // from 250 and 500 until fits is 300 and fails 301.
        while (fails - fits > 1) {
            const int cx = fits + (fails - fits) / 2;
            if (HBITMAP probe = CreateCompatibleBitmap(hDC, int16_t(cx), cy)) {
                DeleteObject(probe);
                fits = cx;
            } else {
                fails = cx;
            }
        }
        *width = int16_t(fits);
        *height = cy;
        // The probes were deleted, so the bitmap is made once more; this can still give 0, which
        // RenderText handles.
        return CreateCompatibleBitmap(hDC, *width, *height);
    }
    return 0;
}

} // namespace

std::string CBordFrame::GetMessageText(const JOBRECORD& record) {
    return board::MessageTextFor(record.ScrollType, korva2::MessageText(record));
}

void CBordFrame::CreateMessageFont(CFont* font, const JOBRECORD& record) {
    LOGFONT logical{};
    logical.lfHeight = record.FontHeight;
    logical.lfWeight = record.FontWeight;
    logical.lfItalic = record.FontItalic;
    logical.lfCharSet = SHIFTJIS_CHARSET;
    // Copies one byte less than the field holds, so the zero from the initialisation ends the
    // name.
    std::memcpy(logical.lfFaceName, record.FontFace, sizeof(logical.lfFaceName) - 1);
    font->CreateFontIndirect(&logical);
}

// Draws the text into a new picture, which the caller owns, and sets m_cxText and m_cyText, on
// which the effects' positions rest. m_pFont must exist already, or the text is measured and drawn
// in the DC's default font.
CBitmap* CBordFrame::RenderText(const JOBRECORD& record, const std::string& text) {
    const HDC hDC = ::GetDC(m_hWnd);
    const HDC memory = CreateCompatibleDC(hDC);
    const HGDIOBJ oldFont = SelectObject(memory, m_pFont ? HFONT(*m_pFont) : HFONT(0));
    // The count is 16 bits wide: without the limit, 40000 bytes would become -25536. Longer text
    // is cut at 32767 bytes.
    const int16_t count = int16_t(std::min<std::size_t>(text.size(), 0x7FFF));
    SIZE extent{};
    GetTextExtentPoint(memory, text.c_str(), count, &extent);
    m_cxText = std::max<int16_t>(extent.cx, 0);
    m_cyText = std::max<int16_t>(extent.cy, 0);
    // An empty text still gets a bitmap of at least one pixel each way, while m_cxText keeps the
    // measured size.
    int16_t width = std::max<int16_t>(m_cxText, 1);
    int16_t height = std::max<int16_t>(m_cyText, 1);
    const HBITMAP bitmap = CreateLargestBitmap(hDC, &width, &height);
    if (!bitmap) {
        qCWarning(lcBoard) << "no picture could be made for the text";
        // With sizes of 0, TrimToPicture drops each copy and ZoomTarget gives no size, so the
        // ticks draw no text.
        m_cxText = 0;
        m_cyText = 0;
    } else {
        // When the bitmap came out smaller than the text, the effects must move and page within
        // what it really holds.
        m_cxText = std::min(m_cxText, width);
        m_cyText = std::min(m_cyText, height);
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        // The whole picture starts as background, so no pixel is left of another colour.
        const RECT all{0, 0, width, height};
        const HBRUSH back = CreateSolidBrush(record.BackColor);
        FillRect(memory, &all, back);
        DeleteObject(back);
        SetBkColor(memory, record.BackColor);
        SetTextColor(memory, record.TextColor);
        TextOut(memory, 0, 0, text.c_str(), count);
        SelectObject(memory, oldBitmap);
    }
    // The font must be out of the DC before DeleteMessageBitmap can delete it.
    SelectObject(memory, oldFont);
    DeleteDC(memory);
    ::ReleaseDC(m_hWnd, hDC);
    auto* picture = new CBitmap;
    picture->Attach(bitmap);
    return picture;
}

void CBordFrame::CreateMessageBitmap(HGLOBAL hOption) {
    board::RecordLock record(hOption);
    if (!record)
        return;
    if (m_pBitmap)
        DeleteMessageBitmap();
    // The font comes first, because RenderText selects m_pFont to measure the text.
    m_pFont = new CFont;
    CreateMessageFont(m_pFont, *record);
    m_pBitmap = RenderText(*record, GetMessageText(*record));
}

// The null pointers matter: DrawOps and RenderText test them, and a second call then does nothing.
void CBordFrame::DeleteMessageBitmap() {
    delete m_pBitmap;
    delete m_pFont;
    m_pBitmap = nullptr;
    m_pFont = nullptr;
}

void CBordFrame::PaintFrame(HGLOBAL hOption, HDC hDC) {
    PaintFrameWithin(hOption, hDC, nullptr);
}

namespace {

// Selects clip, narrowed to within when there is one (0 as clip: the whole client area).
void SelectClipWithin(HDC hDC, HRGN clip, const RECT* within) {
    if (!within) {
        SelectClipRgn(hDC, clip);
        return;
    }
    // SelectClipRgn takes a copy of the region, so narrowed can be deleted straight after; clip
    // itself is only read and stays the caller's.
    const HRGN narrowed = CreateRectRgn(int16_t(within->left), int16_t(within->top),
                                        int16_t(within->right), int16_t(within->bottom));
    if (clip)
        CombineRgn(narrowed, narrowed, clip, RGN_AND);
    SelectClipRgn(hDC, narrowed);
    DeleteObject(narrowed);
}

} // namespace

// Paints the frame, limited to within unless that is null, and leaves its last clip selected in
// hDC. A caller that goes on drawing must set its own.
void CBordFrame::PaintFrameWithin(HGLOBAL hOption, HDC hDC, const RECT* within) {
    board::RecordLock record(hOption);
    RECT client{};
    GetClientRect(&client);
    const int16_t W = client.right;
    const int16_t H = client.bottom;
    // The grey and the border ignore m_pClipRgn; only the inner fill below keeps to it.
    SelectClipWithin(hDC, 0, within);
    const HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(hDC, &client, grey);
    DeleteObject(grey);

    const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    const HGDIOBJ oldPen = SelectObject(hDC, black);
    // In a client area of 200 by 100, black runs from (3,97) up to (3,3) and across to (197,3),
    // then white down to (197,97) and back. The inner fill covers 4 to 195 and 4 to 95, as its
    // right and bottom edges are exclusive.
    MoveTo(hDC, 3, int16_t(H - 3));
    LineTo(hDC, 3, 3);
    LineTo(hDC, int16_t(W - 3), 3);
    SelectObject(hDC, white);
    LineTo(hDC, int16_t(W - 3), int16_t(H - 3));
    LineTo(hDC, 3, int16_t(H - 3));
    // The pens can be deleted only once neither is selected.
    SelectObject(hDC, oldPen);
    DeleteObject(black);
    DeleteObject(white);

    SelectClipWithin(hDC, m_pClipRgn ? HRGN(*m_pClipRgn) : HRGN(0), within);
    const RECT inner{4, 4, int16_t(W - 4), int16_t(H - 4)};
    const HBRUSH back = CreateSolidBrush(record ? record->BackColor : RGB(192, 192, 192));
    FillRect(hDC, &inner, back);
    DeleteObject(back);
}

// Only the frame is painted; text wiped here returns as later ticks draw it. BeginPaint also
// validates the window, without which WM_PAINT would keep coming.
void CBordFrame::OnPaint() {
    PAINTSTRUCT paint{};
    const HDC hDC = ::BeginPaint(m_hWnd, &paint);
    PaintFrame(m_hOption, hDC);
    ::EndPaint(m_hWnd, &paint);
}

void CBordFrame::StartTimer(HGLOBAL hOption) {
    UINT interval = 0;
    {
        board::RecordLock record(hOption);
        if (!record)
            return;
        interval = UINT(record->Speed);
    }
    // The running timer goes first, so a changed Speed takes effect. The record's lock has ended
    // by now, as CloseBoard below frees the record.
    if (m_nTimer)
        KillTimer(kTickTimer);
    m_nTimer = SetTimer(kTickTimer, interval);
    if (m_nTimer == 0) {
        ::MessageBox(m_hWnd, SJ("タイマーの設定に失敗しました"), kBordTitle, MB_OK | MB_ICONSTOP);
        CloseBoard();
    }
}

// Call this after CreateMessageBitmap: the start positions depend on the text size, as the
// left-to-right one begins with xSrc at the text's width.
void CBordFrame::PrintInitialize(HGLOBAL hOption) {
    board::TickInput input;
    {
        board::RecordLock record(hOption);
        if (!record)
            return;
        input = TickInputFor(record->ScrollType, record->Fineness);
    }
    // InitializeEffect sets only the fields its type uses, so the others must be loaded to survive
    // the store.
    board::EffectState state = LoadEffect();
    if (!board::InitializeEffect(state, input)) {
        ::MessageBox(m_hWnd, SJ("CBordFrame::PrintInitialize ｼｽﾃﾑ矛盾"), kBordTitle, MB_OK);
        return;
    }
    StoreEffect(state);
}

// The board closes through CloseBoard, which frees the record, so the lock ends first.
BOOL CBordFrame::CountPass() {
    int16_t count = 0;
    {
        board::RecordLock record(m_hOption);
        if (!record)
            return FALSE;
        count = record->RepeatCount;
    }
    // A RepeatCount of 0 means no limit, and the count restarts should a limit be set later. With
    // 3, the first two passes return FALSE and the third closes the board.
    if (count == 0) {
        m_nPass = 0;
        return FALSE;
    }
    ++m_nPass;
    if (m_nPass < count)
        return FALSE;
    CloseBoard(korva2::HistoryEvent::EndCount);
    return TRUE;
}

// The order counts: a time signal being shown ends first, then the picture is made anew, and last
// the effect starts from its new size.
void CBordFrame::RebuildDisplay() {
    if (m_nTimeSignal == 1)
        EndTimeSignal();
    DeleteMessageBitmap();
    CreateMessageBitmap(m_hOption);
    PrintInitialize(m_hOption);
}
