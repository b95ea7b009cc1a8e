// Scroll effects run tick by tick without a window: every copy checked against the motion.
#include "board/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using board::DrawOp;
using board::EffectState;
using board::PassState;
using board::TickInput;
using board::TickResult;

namespace {

struct Picture {
    int width;
    int height;
    char name;
};

// A board without a window: effect state, end-of-pass protocol, the picture it shows.
class BoardSim {
  public:
    BoardSim(int16_t type, int clientWidth, int clientHeight, int step, Picture message)
        : type_(type), width_(clientWidth), height_(clientHeight), step_(step), message_(message),
          shown_(message) {
        EXPECT_TRUE(board::InitializeEffect(state_, Input()));
    }

    int16_t repeatCount = 0;
    int holdTicks = 0;
    bool timeSignal = false;
    int minute = 10;
    Picture timePicture{60, 20, 'T'};

    TickResult Tick() {
        ++tick_;
        if (newPass_) {
            passes.push_back(shown_.name);
            newPass_ = false;
        }
        TickResult r = board::StepEffect(state_, Input(), [this] { return EndOfPass(); });
        if (r.passEnded) {
            passEnds.push_back(tick_);
            newPass_ = !closed;
        }
        return r;
    }

    // Ticks until the board closes or the given number of passes has ended.
    void RunPasses(int count, int tickLimit = 100000) {
        while (!closed && static_cast<int>(passEnds.size()) < count && tick_ < tickLimit)
            Tick();
    }

    const Picture& shown() const { return shown_; }
    const EffectState& state() const { return state_; }
    int tick() const { return tick_; }

    std::string passes;        // the picture shown in each pass, in order
    std::vector<int> passEnds; // ticks on which a pass ended
    bool closed = false;

  private:
    TickInput Input() const {
        return {type_, width_, height_, shown_.width, shown_.height, step_, holdTicks};
    }

    bool EndOfPass() {
        const board::PassVerdict v = board::EndPass(pass_, timeSignal, minute, repeatCount);
        if (v.startTimeSignal) {
            saved_ = shown_;
            shown_ = timePicture;
            return true;
        }
        if (v.restoreMessage)
            shown_ = saved_;
        if (v.closeBoard)
            closed = true;
        return v.EndsTick();
    }

    int16_t type_;
    int width_;
    int height_;
    int step_;
    Picture message_;
    Picture shown_;
    Picture saved_{};
    EffectState state_;
    PassState pass_;
    int tick_ = 0;
    bool newPass_ = true;
};

std::vector<DrawOp> Copies(const TickResult& r) {
    std::vector<DrawOp> copies;
    for (const DrawOp& op : r.ops) {
        if (op.kind == DrawOp::Copy)
            copies.push_back(op);
    }
    return copies;
}

bool HasClear(const TickResult& r) {
    return std::any_of(r.ops.begin(), r.ops.end(),
                       [](const DrawOp& op) { return op.kind == DrawOp::Clear; });
}

DrawOp Copy(int width, int height, int xSrc, int ySrc, int xDest, int yDest) {
    return {DrawOp::Copy, width, height, xSrc, ySrc, xDest, yDest};
}

DrawOp Stretch(int left, int top, int width, int height) {
    return {DrawOp::Stretch, width, height, 0, 0, left, top};
}

} // namespace

TEST(EffectsTest, RightToLeftEntersHeldAtRightEndAndEndsOnAnEmptyTick) {
    BoardSim sim(board::kRightToLeft, 300, 30, 4, {100, 20, 'M'});
    std::vector<int> drawn;
    while (sim.passEnds.empty()) {
        const TickResult r = sim.Tick();
        if (sim.tick() == 1) {
            ASSERT_EQ(r.ops, (std::vector<DrawOp>{Copy(4, 20, 0, 0, 292, 5)}));
        }
        for (const DrawOp& op : Copies(r)) {
            drawn.push_back(sim.tick());
            // Inside the inner area, and the right end held at 296 until the text is all in.
            EXPECT_GE(op.xDest, 5);
            EXPECT_LE(op.xDest + op.width, 296);
            EXPECT_EQ(op.xDest + op.width == 296, sim.tick() <= 25) << "tick " << sim.tick();
            EXPECT_EQ(op.xSrc + op.width, std::min(4 * sim.tick(), 100));
        }
        EXPECT_FALSE(HasClear(r));
    }
    // The left edge reaches x = 5 at tick 73 and is eaten 4 columns a tick from then on;
    // tick 98 is left with no column and tick 99 finds the picture gone.
    EXPECT_EQ(sim.passEnds, std::vector<int>{99});
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_EQ(drawn.back(), 97);
    EXPECT_EQ(static_cast<int>(drawn.size()), 97);

    // The next pass starts over at the right end.
    EXPECT_EQ(sim.Tick().ops, (std::vector<DrawOp>{Copy(4, 20, 0, 0, 292, 5)}));
}

TEST(EffectsTest, LeftToRightEndsOncePerPassWithoutDrawing) {
    BoardSim sim(board::kLeftToRight, 300, 30, 4, {100, 20, 'M'});
    EXPECT_EQ(sim.Tick().ops, (std::vector<DrawOp>{Copy(4, 20, 96, 0, 5, 5)}));
    int endTicks = 0;
    while (sim.passEnds.size() < 3) {
        const TickResult r = sim.Tick();
        if (r.passEnded) {
            ++endTicks;
            EXPECT_TRUE(r.ops.empty());
            EXPECT_EQ(sim.state().xDest, 5);
            EXPECT_EQ(sim.state().xSrc, 100);
        }
        for (const DrawOp& op : Copies(r)) {
            EXPECT_GE(op.xDest, 5);
            EXPECT_LE(op.xDest + op.width, 295);
            EXPECT_GE(op.xSrc, 0);
            EXPECT_LE(op.xSrc + op.width, 100);
        }
    }
    EXPECT_EQ(endTicks, 3);
    // Every pass takes the same number of ticks.
    EXPECT_EQ(sim.passEnds[1] - sim.passEnds[0], sim.passEnds[0]);
    EXPECT_EQ(sim.passEnds[2] - sim.passEnds[1], sim.passEnds[0]);
}

// A blink moves like its plain type on every tick, draws on odd ticks and clears on even ones.
TEST(EffectsTest, BlinkDrawsOnOddTicksAndClearsOnEvenTicks) {
    const struct {
        int16_t blink;
        int16_t plain;
    } cases[] = {{board::kRightToLeftBlink, board::kRightToLeft},
                 {board::kLeftToRightBlink, board::kLeftToRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blink);
        BoardSim blink(c.blink, 200, 30, 2, {90, 20, 'M'});
        BoardSim plain(c.plain, 200, 30, 2, {90, 20, 'M'});
        while (blink.passEnds.size() < 2) {
            const TickResult b = blink.Tick();
            const TickResult p = plain.Tick();
            ASSERT_EQ(b.passEnded, p.passEnded) << "tick " << blink.tick();
            if (blink.tick() % 2 == 0) {
                EXPECT_EQ(b.ops, (std::vector<DrawOp>{DrawOp{}})) << "tick " << blink.tick();
            } else {
                EXPECT_EQ(b.ops, p.ops) << "tick " << blink.tick();
            }
        }
        EXPECT_EQ(blink.passEnds, plain.passEnds);
    }
}

TEST(EffectsTest, BlindPassLengthsAndWhereRowsLand) {
    const struct {
        int16_t type;
        int step;
        int clientHeight;
        int ticksPerPass;
        int lastRow; // the lowest picture row inside the inner area
    } cases[] = {
        {board::kBlindDown, 1, 40, 3, 19}, {board::kBlindDown, 2, 40, 4, 19},
        {board::kBlindDown, 4, 40, 6, 19}, {board::kBlindUp, 1, 40, 2, 19},
        {board::kBlindUp, 2, 40, 3, 19},   {board::kBlindUp, 4, 40, 5, 19},
        {board::kBlindDown, 2, 30, 4, 19}, {board::kBlindUp, 2, 30, 3, 19}, // a new job's window
        {board::kBlindDown, 2, 16, 4, 5},  {board::kBlindUp, 2, 16, 3, 5},  // picture taller
    };
    const int th = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " s " << c.step << " H " << c.clientHeight);
        BoardSim sim(c.type, 300, c.clientHeight, c.step, {100, th, 'M'});
        std::vector<bool> rows(th, false);
        while (sim.passEnds.empty()) {
            const TickResult r = sim.Tick();
            if (r.passEnded) {
                EXPECT_EQ(r.ops, (std::vector<DrawOp>{DrawOp{}}));
            }
            for (const DrawOp& op : Copies(r)) {
                auto visible = board::TrimToPicture(op, 100, th);
                if (!visible)
                    continue;
                EXPECT_EQ(visible->height, 1);
                // Both blinds put the picture's row r at y = r + 6.
                EXPECT_EQ(visible->yDest - visible->ySrc, 6);
                EXPECT_EQ(visible->xDest, 5);
                if (visible->yDest <= c.clientHeight - 5) // inside the clip region
                    rows[visible->ySrc] = true;
            }
        }
        EXPECT_EQ(sim.passEnds, std::vector<int>{c.ticksPerPass});
        // All slats open at once: every row that can be seen is shown in a pass.
        for (int row = 0; row < th; ++row)
            EXPECT_EQ(rows[row], row <= c.lastRow) << "row " << row;
    }
}

// A strip pass wipes in every row once. The downward strip's later passes take a tick less
// than its first: their top strip comes with the clear. The upward strip's clear starts
// again below the picture, so all its passes take the same time.
TEST(EffectsTest, StripPassLengths) {
    const struct {
        int16_t type;
        int step;
        int textHeight;
        std::vector<int> passEnds;
    } cases[] = {
        {board::kTopToBottom, 1, 20, {21, 41}}, {board::kTopToBottom, 2, 20, {11, 21}},
        {board::kTopToBottom, 4, 20, {6, 11}},  {board::kTopToBottom, 4, 13, {5, 9}},
        {board::kBottomToTop, 1, 20, {21, 42}}, {board::kBottomToTop, 2, 20, {11, 22}},
        {board::kBottomToTop, 4, 20, {6, 12}},  {board::kBottomToTop, 4, 13, {5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " s " << c.step << " th " << c.textHeight);
        BoardSim sim(c.type, 300, c.textHeight + 10, c.step, {100, c.textHeight, 'M'});
        sim.RunPasses(2);
        EXPECT_EQ(sim.passEnds, c.passEnds);
    }
}

TEST(EffectsTest, StripAndBlindShowAWideTextPageByPage) {
    const struct {
        int16_t type;
        int rowOffset;
    } cases[] = {{board::kTopToBottom, 5},
                 {board::kBottomToTop, 5},
                 {board::kBlindDown, 6},
                 {board::kBlindUp, 6}};
    const int W = 300;
    const int tw = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        BoardSim sim(c.type, W, 40, 4, {tw, 20, 'M'});
        // Columns shown in each pass, as [first, end).
        std::vector<std::pair<int, int>> pages(1, {INT_MAX, INT_MIN});
        while (sim.passEnds.size() < 4) {
            const TickResult r = sim.Tick();
            bool cleared = false;
            for (const DrawOp& op : r.ops) {
                if (op.kind == DrawOp::Clear && r.passEnded && !cleared) {
                    cleared = true;
                    pages.push_back({INT_MAX, INT_MIN});
                }
                auto visible = board::TrimToPicture(op, tw, 20);
                if (op.kind != DrawOp::Copy || !visible)
                    continue;
                EXPECT_EQ(visible->yDest - visible->ySrc, c.rowOffset);
                EXPECT_EQ(visible->xDest, 5);
                EXPECT_LE(visible->width, W - 10);
                pages.back().first = std::min(pages.back().first, visible->xSrc);
                pages.back().second = std::max(pages.back().second, visible->xSrc + visible->width);
            }
        }
        const std::vector<std::pair<int, int>> expected = {
            {0, 290}, {290, 500}, {0, 290}, {290, 500}};
        pages.resize(4);
        EXPECT_EQ(pages, expected);
    }
}

// The picture keeps its proportions; the frame that stays up for the hold is the largest that
// fits the inner area, centred.
TEST(EffectsTest, ZoomGrowsInThePicturesProportionsAndHoldsFiftyTicks) {
    BoardSim wide(board::kZoom, 400, 50, 1, {100, 20, 'M'}); // grows to 200 x 40
    for (int n = 1; n <= 19; ++n) {
        EXPECT_EQ(wide.Tick().ops,
                  (std::vector<DrawOp>{Stretch(200 - 5 * n, 25 - n, 10 * n, 2 * n)}))
            << "tick " << n;
    }
    EXPECT_EQ(wide.Tick().ops, (std::vector<DrawOp>{Stretch(100, 5, 200, 40)}));
    EXPECT_EQ(wide.state().zoomHold, 1);
    for (int n = 21; n <= 69; ++n) {
        const TickResult r = wide.Tick();
        EXPECT_TRUE(r.ops.empty()) << "tick " << n;
        EXPECT_FALSE(r.passEnded);
    }
    const TickResult end = wide.Tick();
    EXPECT_EQ(end.ops, (std::vector<DrawOp>{DrawOp{}}));
    EXPECT_EQ(wide.passEnds, std::vector<int>{70});
    EXPECT_EQ(wide.Tick().ops, (std::vector<DrawOp>{Stretch(195, 24, 10, 2)}));

    // A picture taller than wide: its width grows by the step, its height by the ratio.
    BoardSim tall(board::kZoom, 400, 50, 1, {20, 100, 'M'}); // grows to 8 x 40
    EXPECT_EQ(tall.Tick().ops, (std::vector<DrawOp>{Stretch(199, 20, 2, 10)}));
    tall.RunPasses(1);
    EXPECT_EQ(tall.passEnds, std::vector<int>{4 + 50});
}

TEST(EffectsTest, ZoomTargetIsTheLargestUniformScaleThatFits) {
    const struct {
        int W, H, tw, th;
        board::Size target;
    } cases[] = {
        {400, 26, 32, 16, {32, 16}},   // a short text in a new job's window stays as it is
        {400, 50, 100, 20, {200, 40}}, // the height meets the edge first
        {200, 200, 95, 19, {190, 38}}, // the width does
        {50, 400, 100, 20, {40, 8}},   {110, 30, 100, 20, {100, 20}}, // both at once
        {10, 50, 100, 20, {}},                                        // no inner area
        {400, 50, 0, 20, {}},                                         // no picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::ZoomTarget(c.W, c.H, c.tw, c.th), c.target)
            << c.W << " x " << c.H << " for " << c.tw << " x " << c.th;
}

TEST(EffectsTest, ZoomInAnEmptyClientAreaKeepsTicking) {
    const std::pair<int, int> sizes[] = {{0, 0}, {0, 50}, {50, 0}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        BoardSim sim(board::kZoom, w, h, 4, {100, 20, 'M'});
        sim.RunPasses(2, 1000);
        EXPECT_EQ(sim.passEnds, (std::vector<int>{51, 102}));
    }
}

TEST(EffectsTest, TimeSignalPassIsCountedWhenItEndsNotWhenItStarts) {
    const struct {
        int16_t type;
        int16_t repeat;
        bool flag;
        int minute;
        const char* passes;
    } cases[] = {
        {board::kRightToLeft, 2, true, 30, "MTM"},      {board::kRightToLeft, 1, true, 0, "MT"},
        {board::kRightToLeft, 2, true, 15, "MM"},       {board::kRightToLeft, 2, false, 30, "MM"},
        {board::kRightToLeft, 5, true, 30, "MTMMTMMT"}, {board::kTopToBottom, 2, true, 30, "MTM"},
        {board::kBlindUp, 2, true, 30, "MTM"},          {board::kZoom, 2, true, 30, "MTM"},
        {board::kLeftToRightBlink, 2, true, 30, "MTM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " repeat " << c.repeat << " minute " << c.minute);
        BoardSim sim(c.type, 300, 40, 2, {100, 20, 'M'});
        sim.repeatCount = c.repeat;
        sim.timeSignal = c.flag;
        sim.minute = c.minute;
        sim.RunPasses(100);
        EXPECT_TRUE(sim.closed);
        EXPECT_EQ(sim.passes, c.passes);
        EXPECT_EQ(sim.shown().name, 'M');
    }
}

TEST(EffectsTest, UnlimitedRepeatNeverCloses) {
    BoardSim sim(board::kBlindDown, 300, 40, 1, {100, 20, 'M'});
    sim.RunPasses(20);
    EXPECT_FALSE(sim.closed);
    EXPECT_EQ(sim.passEnds.size(), 20u);
}

// A narrower time text starts where the message's last column was: it enters late.
TEST(EffectsTest, LeftToRightTimePassStartsAtTheMessageWidth) {
    BoardSim sim(board::kLeftToRight, 300, 40, 4, {100, 20, 'M'});
    sim.repeatCount = 3;
    sim.timeSignal = true;
    sim.minute = 30;
    sim.RunPasses(1);
    ASSERT_EQ(sim.shown().name, 'T');
    std::vector<int> visibleTicks;
    for (int n = 1; n <= 12; ++n) {
        for (const DrawOp& op : Copies(sim.Tick())) {
            if (board::TrimToPicture(op, 60, 20))
                visibleTicks.push_back(n);
        }
    }
    EXPECT_EQ(visibleTicks, (std::vector<int>{11, 12}));
}

TEST(EffectsTest, UnknownScrollTypeLeavesStateAndDrawsNothing) {
    for (int16_t type : {-1, 9, 100}) {
        EffectState state{1, 2, 3, 4, 5, 6, 7, 8};
        const EffectState before = state;
        const TickInput in{type, 300, 40, 100, 20, 2};
        EXPECT_FALSE(board::InitializeEffect(state, in));
        bool called = false;
        const TickResult r = board::StepEffect(state, in, [&] { return called = true; });
        EXPECT_TRUE(r.ops.empty());
        EXPECT_FALSE(called);
        EXPECT_EQ(state, before);
    }
}

TEST(EffectsTest, StepBelowOneMovesLikeTheFineStep) {
    for (int16_t type = 0; type < board::kScrollTypeCount; ++type) {
        SCOPED_TRACE(type);
        BoardSim zero(type, 300, 40, 0, {100, 20, 'M'});
        BoardSim fine(type, 300, 40, 1, {100, 20, 'M'});
        while (fine.passEnds.empty())
            ASSERT_EQ(zero.Tick().ops, fine.Tick().ops) << "tick " << fine.tick();
        EXPECT_EQ(zero.passEnds, fine.passEnds);
    }
}

TEST(EffectsTest, TrimToPictureKeepsOnlyPixelsInside) {
    const struct {
        DrawOp op;
        std::optional<DrawOp> visible;
    } cases[] = {
        {Copy(10, 5, 2, 3, 50, 60), Copy(10, 5, 2, 3, 50, 60)},
        {Copy(10, 5, -4, -1, 50, 60), Copy(6, 4, 0, 0, 54, 61)},
        {Copy(10, 5, 95, 18, 50, 60), Copy(5, 2, 95, 18, 50, 60)},
        {Copy(10, 1, 20, 20, 50, 60), std::nullopt},
        {Copy(10, 1, 100, 0, 50, 60), std::nullopt},
        {Stretch(1, 2, 300, 400), Stretch(1, 2, 300, 400)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::TrimToPicture(c.op, 100, 20), c.visible);
}

namespace {

// The window's pixels as the ops leave them: each holds the picture pixel it shows
// (row * tw + column), or kEmpty for background and frame.
class Screen {
  public:
    static constexpr int kEmpty = -1;

    Screen(int width, int height, int tw, int th)
        : w_(width), h_(height), tw_(tw), th_(th), cells_(size_t(width) * height, kEmpty) {}

    void Apply(const TickResult& r) {
        for (const DrawOp& op : r.ops) {
            switch (op.kind) {
            case DrawOp::Clear:
                std::fill(cells_.begin(), cells_.end(), kEmpty);
                break;
            case DrawOp::Copy:
                if (auto part = board::TrimToPicture(op, tw_, th_)) {
                    for (int y = 0; y < part->height; ++y)
                        for (int x = 0; x < part->width; ++x)
                            Put(part->xDest + x, part->yDest + y,
                                (part->ySrc + y) * tw_ + part->xSrc + x);
                }
                break;
            case DrawOp::Stretch: // nearest pixel, as a plain scaled copy would take it
                for (int y = 0; y < op.height; ++y)
                    for (int x = 0; x < op.width; ++x)
                        Put(op.xDest + x, op.yDest + y,
                            (y * th_ / op.height) * tw_ + x * tw_ / op.width);
                break;
            }
        }
    }

    int At(int x, int y) const { return cells_[size_t(y) * w_ + x]; }

    // Columns [first, end) of every picture row r at (left + column, top + r), where the
    // clip region lets the row be seen; the count of rows that are not.
    int MissingRows(int left, int top, int first, int end) const {
        int missing = 0;
        for (int r = 0; r < th_; ++r) {
            const int y = top + r;
            if (y < 4 || y > h_ - 5)
                continue;
            for (int c = first; c < end; ++c) {
                const int x = left + c - first;
                if (x < 4 || x > w_ - 4 || At(x, y) != r * tw_ + c) {
                    ++missing;
                    break;
                }
            }
        }
        return missing;
    }

  private:
    // Through the clip region: (4, 4) to (W - 3, H - 4), right and bottom excluded.
    void Put(int x, int y, int value) {
        if (x >= 4 && x < w_ - 3 && y >= 4 && y < h_ - 4)
            cells_[size_t(y) * w_ + x] = value;
    }

    int w_, h_, tw_, th_;
    std::vector<int> cells_;
};

} // namespace

// In a new job's window (400 wide, the text's height plus 10) every effect shows every row of
// the picture at its place: the strips, blinds and the zoom at the end of each pass's
// drawing, the moving effects at the tick at which the whole picture is in.
TEST(EffectsTest, EveryEffectShowsTheWholePictureAtItsPlace) {
    const struct {
        int16_t type;
        int rowOffset; // window y of the picture's row 0
    } types[] = {
        {board::kRightToLeft, 5},      {board::kLeftToRight, 5},      {board::kTopToBottom, 5},
        {board::kBottomToTop, 5},      {board::kBlindDown, 6},        {board::kBlindUp, 6},
        {board::kRightToLeftBlink, 5}, {board::kLeftToRightBlink, 5}, {board::kZoom, 5}};
    const int W = 400;
    for (const auto& t : types) {
        for (const int s : {1, 2, 4}) {
            for (const int th : {15, 18, 21}) {
                SCOPED_TRACE(testing::Message() << "type " << t.type << " s " << s << " th " << th);
                const int tw = 150, H = th + 10;
                BoardSim sim(t.type, W, H, s, {tw, th, 'M'});
                Screen screen(W, H, tw, th);
                Screen before = screen;
                int wholeTicks = 0; // moving effects: ticks with the whole picture in
                while (sim.passEnds.size() < 3) {
                    before = screen;
                    const TickResult r = sim.Tick();
                    screen.Apply(r);
                    if (t.type == board::kZoom) {
                        if (!r.passEnded)
                            continue;
                        // The held frame: the whole picture scaled by one factor, centred.
                        const board::Size z = board::ZoomTarget(W, H, tw, th);
                        const int left = (W - z.width) / 2, top = (H - z.height) / 2;
                        int wrong = 0;
                        for (int y = 5; y < H - 5; ++y) {
                            for (int x = 5; x < W - 5; ++x) {
                                const bool in = x >= left && x < left + z.width && y >= top &&
                                                y < top + z.height;
                                const int cell = in ? ((y - top) * th / z.height) * tw +
                                                          (x - left) * tw / z.width
                                                    : Screen::kEmpty;
                                wrong += before.At(x, y) != cell;
                            }
                        }
                        EXPECT_EQ(wrong, 0) << "pass " << sim.passEnds.size();
                    } else if (t.type >= board::kTopToBottom && t.type <= board::kBlindUp) {
                        if (r.passEnded)
                            EXPECT_EQ(before.MissingRows(5, t.rowOffset, 0, tw), 0)
                                << "pass " << sim.passEnds.size();
                    } else {
                        for (int x = 4; x + tw <= W - 4; ++x)
                            wholeTicks += screen.At(x, t.rowOffset) == 0 &&
                                          screen.MissingRows(x, t.rowOffset, 0, tw) == 0;
                    }
                }
                if (t.type < board::kTopToBottom || t.type > board::kBlindUp) {
                    if (t.type != board::kZoom)
                        EXPECT_GE(wholeTicks, 3) << "the whole picture is in once a pass";
                }
            }
        }
    }
}

// Once the picture stands whole the strips and blinds keep it up for the hold, drawing
// nothing, and only then end the pass; the pass's own ticks are those without a hold.
TEST(EffectsTest, StripsAndBlindsHoldTheWholePictureBeforeThePassEnds) {
    const struct {
        int16_t type;
        int rowOffset;
        int ticksWithoutHold; // first pass, s = 2, th = 20
    } cases[] = {{board::kTopToBottom, 5, 11},
                 {board::kBottomToTop, 5, 11},
                 {board::kBlindDown, 6, 4},
                 {board::kBlindUp, 6, 3}};
    const int W = 300, tw = 100, th = 20, H = th + 10, hold = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        BoardSim sim(c.type, W, H, 2, {tw, th, 'M'});
        sim.holdTicks = hold;
        Screen screen(W, H, tw, th);
        int held = 0, missingWhileHeld = 0;
        while (sim.passEnds.size() < 2) {
            const TickResult r = sim.Tick();
            screen.Apply(r);
            if (!r.passEnded && r.ops.empty() && sim.state().zoomHold > 0) {
                ++held;
                missingWhileHeld += screen.MissingRows(5, c.rowOffset, 0, tw);
            }
        }
        EXPECT_EQ(sim.passEnds[0], c.ticksWithoutHold + hold);
        EXPECT_EQ(held, 2 * hold);
        EXPECT_EQ(missingWhileHeld, 0);
        EXPECT_EQ(sim.state().zoomHold, 0) << "the next pass starts without a hold";
    }
    // Moving effects and the zoom do not know this hold.
    for (const int16_t type : {board::kRightToLeft, board::kLeftToRightBlink, board::kZoom}) {
        BoardSim plain(type, W, H, 2, {tw, th, 'M'});
        BoardSim held(type, W, H, 2, {tw, th, 'M'});
        held.holdTicks = hold;
        plain.RunPasses(2);
        held.RunPasses(2);
        EXPECT_EQ(held.passEnds, plain.passEnds) << type;
    }
}
