// The board's nine scroll effects as plain values: start states, tick steps, pass protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// Scroll types in the order the option editor lists them.
enum ScrollType : int16_t {
    kRightToLeft = 0,
    kLeftToRight = 1,
    kTopToBottom = 2,
    kBottomToTop = 3,
    kBlindDown = 4,
    kBlindUp = 5,
    kRightToLeftBlink = 6,
    kLeftToRightBlink = 7,
    kZoom = 8,
};
inline constexpr int16_t kScrollTypeCount = 9;

// Effect members of the frame; 16-bit like the frame's, so wrap-around behaves the same.
struct EffectState {
    int16_t xSrc = 0;
    int16_t cxBlt = 0;
    int16_t ySrc = 0;
    int16_t xDest = 0;
    int16_t yDest = 0;
    int16_t blinkShow = 0;
    int16_t blindCount = 0;
    int16_t zoomHold = 0;
    bool operator==(const EffectState&) const = default;
};

// What a tick sees: the client area W x H, the picture now shown tw x th, the step s
// (StepForFineness; a value below one moves like one), and the ticks the strips and blinds
// keep the whole picture standing before their pass ends (HoldTicksForSpeed).
struct TickInput {
    int16_t scrollType = kRightToLeft;
    int clientWidth = 0;
    int clientHeight = 0;
    int textWidth = 0;
    int textHeight = 0;
    int step = 1;
    int holdTicks = 0;
};

// One drawing operation for the window, always through the clip region.
// Copy: the picture's rectangle (xSrc, ySrc, width, height) to (xDest, yDest).
// Stretch: the whole picture into the rectangle (xDest, yDest, width, height).
// Clear: repaint the frame and fill the inner area with the background colour.
struct DrawOp {
    enum Kind { Copy, Stretch, Clear };
    Kind kind = Clear;
    int width = 0;
    int height = 0;
    int xSrc = 0;
    int ySrc = 0;
    int xDest = 0;
    int yDest = 0;
    bool operator==(const DrawOp&) const = default;
};

// Runs the end-of-pass protocol once the state is set for the next pass. It may swap the
// picture (time signal) or close the board; true means the tick must end at once.
using EndOfPass = std::function<bool()>;

struct TickResult {
    // In order. Copies that cover no pixels are left out; a copy may still reach outside the
    // picture, which TrimToPicture cuts away against the picture the window holds now.
    // A board closed by the protocol draws none of them; otherwise all are drawn (no copy
    // precedes the protocol, so each copies from the picture the protocol left).
    std::vector<DrawOp> ops;
    bool passEnded = false; // the protocol ran in this tick
    bool stopped = false;   // the protocol ended the tick
};

// Pixels per tick for a fineness index. Values the editor never writes step like "normal".
int StepForFineness(int16_t fineness);

// Ticks of a job's interval (ms) in the time a whole picture is held up for reading.
int HoldTicksForSpeed(int16_t speed);

// Size of the zoom's last frame: the picture scaled by one factor, the largest that fits the
// inner area W - 10 x H - 10.
struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
Size ZoomTarget(int clientWidth, int clientHeight, int textWidth, int textHeight);

// Start state of the effect; false (and the state untouched) for an unknown scroll type.
bool InitializeEffect(EffectState& state, const TickInput& in);

// One timer tick of the effect. An unknown scroll type does nothing.
TickResult StepEffect(EffectState& state, const TickInput& in, const EndOfPass& endOfPass);

// Columns of one page in the strip and blind effects.
int PageWidth(const EffectState& state, int clientWidth, int textWidth);

// The part of a copy that lies inside a tw x th picture; nothing when no pixel is left.
std::optional<DrawOp> TrimToPicture(const DrawOp& op, int textWidth, int textHeight);

// The text rendered for a scroll type: the moving types 0 and 1 carry a space that wipes
// the trail they leave behind.
std::string MessageTextFor(int16_t scrollType, std::string_view messageText);

// End-of-pass bookkeeping: time signal state (0 idle, 1 time shown, 2 resting) and passes.
struct PassState {
    int16_t timeSignal = 0;
    int16_t pass = 0;
};

struct PassVerdict {
    bool startTimeSignal = false; // show the time picture now; this pass is not counted
    bool restoreMessage = false;  // put the message picture back before counting
    bool closeBoard = false;      // the repeat count is reached
    bool EndsTick() const { return startTimeSignal || closeBoard; }
};

// The protocol's decision at the end of a pass, given the time signal flag, the current
// minute and the repeat count (0 = unlimited).
PassVerdict EndPass(PassState& state, bool timeSignalOn, int minute, int16_t repeatCount);

// A rebuild ends a time picture that is being shown; true when the window must put the
// message picture back.
bool EndTimeSignalForRebuild(PassState& state);

// Top-left corner of the board's outer window for a position byte on the desktop.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
Point BoardOrigin(int8_t position, const Rect& desktop, int outerWidth, int outerHeight);

} // namespace board
