// Start states and tick steps of the nine scroll effects.
#include "board/effects.h"

#include <algorithm>

namespace board {
namespace {

constexpr int kInset = 5;       // the picture's left and top edge in the window
constexpr int kZoomHold = 50;   // ticks the last zoom frame stays up
constexpr int kStripOffset = 5; // window row minus picture row of the strips
constexpr int kBlindOffset = 6; // window row minus picture row of the blinds

int16_t I16(int v) {
    return static_cast<int16_t>(v);
}

// A step below one would never finish a blind; it moves like the fine step.
int StepOf(const TickInput& in) {
    return std::max(in.step, 1);
}

// Rows of the picture that can be seen when row r is drawn at y = r + offset: the inner
// area ends at H - 5.
int VisibleRows(const TickInput& in, int offset) {
    return std::min(in.textHeight, in.clientHeight - 4 - offset);
}

// The upward strip starts below the last row that can be seen and places rows as the
// downward strip does.
void StartBottomToTop(EffectState& st, const TickInput& in) {
    st.ySrc = I16(VisibleRows(in, kStripOffset));
    st.yDest = I16(st.ySrc + kStripOffset);
}

// The upward blind starts one row below the last row that can be seen and places rows as
// the downward blind does; its first draw lies just below the picture.
void StartBlindUp(EffectState& st, const TickInput& in) {
    st.ySrc = I16(VisibleRows(in, kBlindOffset) + 1);
    st.yDest = I16(st.ySrc + kBlindOffset);
    st.blindCount = I16(StepOf(in));
}

// The state and input of one tick, and what it has produced so far.
struct Tick {
    EffectState& st;
    const TickInput& in;
    const EndOfPass& endOfPass;
    TickResult out;

    int W() const { return in.clientWidth; }
    int H() const { return in.clientHeight; }
    int tw() const { return in.textWidth; }
    int th() const { return in.textHeight; }
    int s() const { return StepOf(in); }

    void Copy(int width, int height, int xSrc, int ySrc, int xDest, int yDest) {
        if (width > 0 && height > 0)
            out.ops.push_back({DrawOp::Copy, width, height, xSrc, ySrc, xDest, yDest});
    }
    void Stretch(int left, int top, int width, int height) {
        out.ops.push_back({DrawOp::Stretch, width, height, 0, 0, left, top});
    }
    void Clear() { out.ops.push_back({DrawOp::Clear}); }

    // Runs the protocol; true when the tick goes on.
    bool PassOver() {
        out.passEnded = true;
        if (endOfPass && endOfPass()) {
            out.stopped = true;
            return false;
        }
        return true;
    }

    // The whole picture stands: true while it is held (the tick draws nothing). The zoom's
    // hold member counts; the pass that ends after the hold starts it again.
    bool Hold() {
        if (st.zoomHold >= in.holdTicks) {
            st.zoomHold = 0;
            return false;
        }
        st.zoomHold = I16(st.zoomHold + 1);
        return true;
    }

    // Next page, or the first again after the last.
    void NextPage() {
        st.xSrc = I16(st.xSrc + st.cxBlt);
        if (st.xSrc >= tw())
            st.xSrc = 0;
    }
};

// Moves of type 0 (steps 1-3); false when the pass ended here.
bool MoveRightToLeft(Tick& t) {
    EffectState& st = t.st;
    st.xDest = I16(st.xDest - t.s());
    st.cxBlt = I16(std::min(st.cxBlt + t.s(), t.tw()));
    if (st.xDest < kInset) {
        if (st.xSrc >= t.tw()) {
            st.xDest = I16(t.W() - 4);
            st.xSrc = 0;
            st.cxBlt = 0;
            t.PassOver();
            return false;
        }
        st.xSrc = I16(st.xSrc + kInset - st.xDest);
        st.xDest = kInset;
    }
    return true;
}

void CopyRightToLeft(Tick& t) {
    t.Copy(t.st.cxBlt - t.st.xSrc, t.th(), t.st.xSrc, 0, t.st.xDest, t.st.yDest);
}

// Moves of type 1 (steps 1-5); false when the pass ended here.
bool MoveLeftToRight(Tick& t) {
    EffectState& st = t.st;
    st.cxBlt = I16(st.cxBlt + t.s());
    st.xSrc = I16(st.xSrc - t.s());
    if (st.xSrc <= 0) {
        st.xDest = I16(st.xDest + t.s());
        st.xSrc = 0;
    }
    if (st.cxBlt > t.tw())
        st.cxBlt = I16(t.tw());
    if (st.cxBlt + st.xDest > t.W() - 5)
        st.cxBlt = I16(t.W() - st.xDest - 5);
    if (st.xDest > t.W() - 5) {
        st.xSrc = I16(t.tw());
        st.cxBlt = 0;
        st.xDest = kInset;
        t.PassOver();
        return false;
    }
    return true;
}

void CopyLeftToRight(Tick& t) {
    t.Copy(t.st.cxBlt, t.th(), t.st.xSrc, 0, t.st.xDest, t.st.yDest);
}

// The blink runs the move every tick, also when a pass ends, and shows every other tick.
void Blink(Tick& t, bool (*move)(Tick&), void (*copy)(Tick&)) {
    move(t);
    if (t.out.stopped)
        return;
    if (t.st.blinkShow == 0) {
        t.Clear();
        t.st.blinkShow = 1;
        return;
    }
    t.st.blinkShow = 0;
    copy(t);
}

void TopToBottom(Tick& t) {
    EffectState& st = t.st;
    st.cxBlt = I16(PageWidth(st, t.W(), t.tw()));
    // The strip has passed the picture's last row: the whole page stands.
    if (st.ySrc + t.s() >= t.th() && t.Hold())
        return;
    st.yDest = I16(st.yDest + t.s());
    st.ySrc = I16(st.ySrc + t.s());
    // The pass ends once the strip has passed the picture's last row.
    if (st.ySrc >= t.th()) {
        t.NextPage();
        st.yDest = kInset;
        st.ySrc = 0;
        t.Clear();
        if (!t.PassOver())
            return;
    }
    t.Copy(st.cxBlt, t.s(), st.xSrc, st.ySrc, st.xDest, st.yDest);
}

void BottomToTop(Tick& t) {
    EffectState& st = t.st;
    st.cxBlt = I16(PageWidth(st, t.W(), t.tw()));
    if (st.ySrc <= 0 && t.Hold())
        return;
    st.yDest = I16(st.yDest - t.s());
    st.ySrc = I16(st.ySrc - t.s());
    // The pass ends once the strip lies wholly above the picture's first row.
    if (st.ySrc <= -t.s()) {
        t.NextPage();
        StartBottomToTop(st, t.in);
        t.Clear();
        if (!t.PassOver())
            return;
    }
    t.Copy(st.cxBlt, t.s(), st.xSrc, st.ySrc, st.xDest, st.yDest);
}

void BlindDown(Tick& t) {
    EffectState& st = t.st;
    if (st.ySrc >= t.s() && t.Hold())
        return;
    st.yDest = I16(st.yDest + 1);
    st.ySrc = I16(st.ySrc + 1);
    if (st.ySrc > t.s()) {
        t.NextPage();
        st.yDest = kInset;
        st.ySrc = -1;
        t.Clear();
        t.PassOver();
        return;
    }
    st.cxBlt = I16(PageWidth(st, t.W(), t.tw()));
    for (int row = st.ySrc, y = st.yDest; row <= t.th(); row += t.s(), y += t.s())
        t.Copy(st.cxBlt, 1, st.xSrc, row, st.xDest, y);
}

void BlindUp(Tick& t) {
    EffectState& st = t.st;
    if (st.blindCount <= 0 && t.Hold())
        return;
    st.yDest = I16(st.yDest - 1);
    st.ySrc = I16(st.ySrc - 1);
    st.blindCount = I16(st.blindCount - 1);
    if (st.blindCount < 0) {
        t.NextPage();
        StartBlindUp(st, t.in);
        t.Clear();
        t.PassOver();
        return;
    }
    st.cxBlt = I16(PageWidth(st, t.W(), t.tw()));
    for (int row = st.ySrc, y = st.yDest; row >= 0; row -= t.s(), y -= t.s())
        t.Copy(st.cxBlt, 1, st.xSrc, row, st.xDest, y);
}

// The picture keeps its proportions: the half of its shorter side grows by the step, the
// other half by the picture's ratio, up to the largest size that fits the inner area.
void Zoom(Tick& t) {
    EffectState& st = t.st;
    const Size target = ZoomTarget(t.W(), t.H(), t.tw(), t.th());
    bool full = target.width <= 0 || target.height <= 0;
    if (!full) {
        if (target.width >= target.height) {
            st.yDest = I16(st.yDest + t.s());
            st.xDest = I16(st.yDest * target.width / target.height);
        } else {
            st.xDest = I16(st.xDest + t.s());
            st.yDest = I16(st.xDest * target.height / target.width);
        }
        full = 2 * st.xDest >= target.width || 2 * st.yDest >= target.height;
    }
    if (full) {
        st.zoomHold = I16(st.zoomHold + 1);
        // The frame that stays up is the largest, not the last one that fitted.
        if (st.zoomHold == 1 && target.width > 0 && target.height > 0)
            t.Stretch((t.W() - target.width) / 2, (t.H() - target.height) / 2, target.width,
                      target.height);
        if (st.zoomHold > kZoomHold) {
            InitializeEffect(st, t.in);
            t.Clear();
            t.PassOver();
        }
        return;
    }
    t.Stretch(t.W() / 2 - st.xDest, t.H() / 2 - st.yDest, 2 * st.xDest, 2 * st.yDest);
}

} // namespace

bool InitializeEffect(EffectState& st, const TickInput& in) {
    switch (in.scrollType) {
    case kRightToLeft:
    case kRightToLeftBlink:
        st.xSrc = 0;
        st.cxBlt = 0;
        st.xDest = I16(in.clientWidth - 4);
        st.yDest = kInset;
        if (in.scrollType == kRightToLeftBlink)
            st.blinkShow = 1;
        return true;
    case kLeftToRight:
    case kLeftToRightBlink:
        st.xSrc = I16(in.textWidth);
        st.cxBlt = 0;
        st.xDest = kInset;
        st.yDest = kInset;
        if (in.scrollType == kLeftToRightBlink)
            st.blinkShow = 1;
        return true;
    case kTopToBottom:
    case kBlindDown:
        st.zoomHold = 0;
        st.xSrc = 0;
        st.cxBlt = I16(in.textWidth);
        st.xDest = kInset;
        // Both advance before they draw: the strip's first copy is the picture's top strip.
        if (in.scrollType == kTopToBottom) {
            st.ySrc = I16(-StepOf(in));
            st.yDest = I16(kStripOffset - StepOf(in));
        } else {
            st.ySrc = -1;
            st.yDest = kInset;
        }
        return true;
    case kBottomToTop:
    case kBlindUp:
        st.zoomHold = 0;
        st.xSrc = 0;
        st.cxBlt = I16(in.textWidth);
        st.xDest = kInset;
        if (in.scrollType == kBottomToTop)
            StartBottomToTop(st, in);
        else
            StartBlindUp(st, in);
        return true;
    case kZoom:
        st.xDest = 0;
        st.yDest = 0;
        st.zoomHold = 0;
        return true;
    default:
        return false;
    }
}

TickResult StepEffect(EffectState& state, const TickInput& in, const EndOfPass& endOfPass) {
    Tick t{state, in, endOfPass, {}};
    switch (in.scrollType) {
    case kRightToLeft:
        if (MoveRightToLeft(t))
            CopyRightToLeft(t);
        break;
    case kLeftToRight:
        if (MoveLeftToRight(t))
            CopyLeftToRight(t);
        break;
    case kTopToBottom:
        TopToBottom(t);
        break;
    case kBottomToTop:
        BottomToTop(t);
        break;
    case kBlindDown:
        BlindDown(t);
        break;
    case kBlindUp:
        BlindUp(t);
        break;
    case kRightToLeftBlink:
        Blink(t, MoveRightToLeft, CopyRightToLeft);
        break;
    case kLeftToRightBlink:
        Blink(t, MoveLeftToRight, CopyLeftToRight);
        break;
    case kZoom:
        Zoom(t);
        break;
    default:
        break;
    }
    return std::move(t.out);
}

int PageWidth(const EffectState& state, int clientWidth, int textWidth) {
    if (textWidth < clientWidth - 10)
        return textWidth;
    return std::min(textWidth - state.xSrc, clientWidth - 10);
}

Size ZoomTarget(int clientWidth, int clientHeight, int textWidth, int textHeight) {
    const long long fitW = clientWidth - 10, fitH = clientHeight - 10;
    if (fitW <= 0 || fitH <= 0 || textWidth <= 0 || textHeight <= 0)
        return {};
    // The side that meets the inner area's edge first sets the factor.
    if (fitW * textHeight <= fitH * textWidth)
        return {int(fitW), int(fitW * textHeight / textWidth)};
    return {int(fitH * textWidth / textHeight), int(fitH)};
}

std::optional<DrawOp> TrimToPicture(const DrawOp& op, int textWidth, int textHeight) {
    if (op.kind != DrawOp::Copy)
        return op;
    const int left = std::max(op.xSrc, 0);
    const int top = std::max(op.ySrc, 0);
    const int right = std::min(op.xSrc + op.width, textWidth);
    const int bottom = std::min(op.ySrc + op.height, textHeight);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return DrawOp{DrawOp::Copy,
                  right - left,
                  bottom - top,
                  left,
                  top,
                  op.xDest + (left - op.xSrc),
                  op.yDest + (top - op.ySrc)};
}

} // namespace board
