// CBordFrame: the tick, the nine effect steps over the pure core, and their blits.
#include "board/CBordFrame.h"

#include "board/RecordLock.h"

#include <cstring>

namespace {

// Grows drawn to the bounding box of itself and the op's destination. UnionRect passes over an
// empty rectangle, so the first draw after a clear sets the box exactly; bare space between two
// draws counts as drawn.
void AddDrawn(RECT& drawn, const board::DrawOp& op) {
    const RECT rect{int16_t(op.xDest), int16_t(op.yDest), int16_t(op.xDest + op.width),
                    int16_t(op.yDest + op.height)};
    UnionRect(&drawn, &drawn, &rect);
}

} // namespace

// The step changes this copy, not the members; its result counts only once StoreEffect writes it
// back, which RunEffect leaves out when the board has closed.
board::EffectState CBordFrame::LoadEffect() const {
    board::EffectState state;
    state.xSrc = m_xSrc;
    state.cxBlt = m_cxBlt;
    state.ySrc = m_ySrc;
    state.xDest = m_xDest;
    state.yDest = m_yDest;
    state.blinkShow = m_bBlinkShow;
    state.blindCount = m_nBlindCount;
    state.zoomHold = m_nZoomHold;
    return state;
}

void CBordFrame::StoreEffect(const board::EffectState& state) {
    m_xSrc = state.xSrc;
    m_cxBlt = state.cxBlt;
    m_ySrc = state.ySrc;
    m_xDest = state.xDest;
    m_yDest = state.yDest;
    m_bBlinkShow = state.blinkShow;
    m_nBlindCount = state.blindCount;
    m_nZoomHold = state.zoomHold;
}

// The text sizes come from the last RenderText, so the picture must be made before the input is
// taken.
board::TickInput CBordFrame::TickInputFor(int16_t scrollType, int16_t fineness) const {
    RECT client{};
    GetClientRect(&client);
    board::TickInput input;
    input.scrollType = scrollType;
    input.clientWidth = client.right;
    input.clientHeight = client.bottom;
    input.textWidth = m_cxText;
    input.textHeight = m_cyText;
    input.step = board::StepForFineness(fineness);
    // Without a record, holdTicks keeps the value TickInput starts with.
    if (board::RecordLock record(m_hOption); record)
        input.holdTicks = board::HoldTicksForSpeed(record->Speed);
    return input;
}

// The step works on a copy of the record: the end of a pass may close the board and free
// the block, which must not happen while this tick holds it locked.
void CBordFrame::OnTimer(UINT) {
    JOBRECORD record;
    {
        board::RecordLock locked(m_hOption);
        if (!locked)
            return;
        std::memcpy(&record, &*locked, sizeof(record));
    }
    switch (record.ScrollType) {
    case board::kRightToLeft:
        PrintRightToLeft(record);
        break;
    case board::kLeftToRight:
        PrintLeftToRight(record);
        break;
    case board::kTopToBottom:
        PrintTopToBottom(record);
        break;
    case board::kBottomToTop:
        PrintBottomToTop(record);
        break;
    case board::kBlindDown:
        PrintBlindDown(record);
        break;
    case board::kBlindUp:
        PrintBlindUp(record);
        break;
    case board::kRightToLeftBlink:
        PrintRightToLeftBlink(record);
        break;
    case board::kLeftToRightBlink:
        PrintLeftToRightBlink(record);
        break;
    case board::kZoom:
        PrintZoom(record);
        break;
    default:
        break;
    }
}

// The nine Print methods share one path: the record's ScrollType picks the step again inside
// StepEffect. A new type therefore needs a case in OnTimer, StepEffect and InitializeEffect alike.
void CBordFrame::PrintRightToLeft(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintLeftToRight(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintTopToBottom(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintBottomToTop(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintBlindDown(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintBlindUp(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintRightToLeftBlink(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintLeftToRightBlink(const JOBRECORD& record) {
    RunEffect(record);
}
void CBordFrame::PrintZoom(const JOBRECORD& record) {
    RunEffect(record);
}

// True ends the tick for either of two reasons, and closed tells them apart: after a time signal
// the board lives on and its state is stored, after the last counted pass nothing of it may be
// touched.
bool CBordFrame::EndOfPass(bool* closed) {
    if (CheckTimeSignal())
        return true; // the time is shown next; this pass is not counted
    if (CountPass()) {
        *closed = true;
        return true;
    }
    return false;
}

void CBordFrame::RunEffect(const JOBRECORD& record) {
    const board::TickInput input = TickInputFor(record.ScrollType, record.Fineness);
    board::EffectState state = LoadEffect();
    bool closed = false;
    // The step calls EndOfPass from its middle, when it has already moved the state to the start
    // of the next page or pass. After a time signal that state is still stored, and a Clear
    // already queued is still drawn.
    const board::TickResult result =
        board::StepEffect(state, input, [this, &closed] { return EndOfPass(&closed); });
    if (closed)
        return; // the window and the record are gone
    StoreEffect(state);
    DrawOps(result);
}

// Carries out the ops in their order, since a Clear may stand before the Copy that begins the next
// pass.
void CBordFrame::DrawOps(const board::TickResult& result) {
    if (result.ops.empty() || !m_hWnd)
        return;
    const HDC hDC = ::GetDC(m_hWnd);
    SelectClipRgn(hDC, m_pClipRgn ? HRGN(*m_pClipRgn) : HRGN(0));
    const HDC memory = CreateCompatibleDC(hDC);
    const HGDIOBJ oldBitmap = SelectObject(memory, m_pBitmap ? HBITMAP(*m_pBitmap) : HBITMAP(0));
    for (const board::DrawOp& op : result.ops) {
        switch (op.kind) {
        case board::DrawOp::Copy:
            // A strip may reach past the picture. With ySrc -4, height 10 and yDest 1, the trim
            // gives ySrc 0, height 6 and yDest 5, so the visible rows keep their place. Only the
            // trimmed part counts as drawn.
            if (const auto part = board::TrimToPicture(op, m_cxText, m_cyText)) {
                BitBlt(hDC, int16_t(part->xDest), int16_t(part->yDest), int16_t(part->width),
                       int16_t(part->height), memory, int16_t(part->xSrc), int16_t(part->ySrc),
                       SRCCOPY);
                AddDrawn(m_rcDrawn, *part);
            }
            break;
        case board::DrawOp::Stretch:
            StretchBlt(hDC, int16_t(op.xDest), int16_t(op.yDest), int16_t(op.width),
                       int16_t(op.height), memory, 0, 0, m_cxText, m_cyText, SRCCOPY);
            AddDrawn(m_rcDrawn, op);
            break;
        case board::DrawOp::Clear:
            ClearDrawn(hDC);
            // ClearDrawn may leave the clip narrowed to the old drawn box, which would cut off the
            // copies that follow.
            SelectClipRgn(hDC, m_pClipRgn ? HRGN(*m_pClipRgn) : HRGN(0));
            break;
        }
    }
    // The picture outlives this DC and is selected anew on the next drawing tick; a bitmap can be
    // selected into only one DC at a time.
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    ::ReleaseDC(m_hWnd, hDC);
}

void CBordFrame::ClearDrawn(HDC hDC) {
    // The same grey that PaintFrameWithin fills with when there is no record, so the colour
    // remembered matches the one painted.
    COLORREF back = RGB(192, 192, 192);
    if (board::RecordLock record(m_hOption); record)
        back = record->BackColor;
    // Outside what the ticks drew the window still holds the frame of the last clear, unless
    // the size or the colour has changed since.
    if (!m_bCleared || back != m_crCleared) {
        PaintFrame(m_hOption, hDC);
        m_bCleared = TRUE;
        m_crCleared = back;
    } else if (!IsRectEmpty(&m_rcDrawn)) {
        PaintFrameWithin(m_hOption, hDC, &m_rcDrawn);
    }
    // Emptied only after the repaint, which needs the box; from here it gathers the draws of the
    // next pass.
    SetRectEmpty(&m_rcDrawn);
}
