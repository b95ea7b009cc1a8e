// What the effects share with the frame: the step, the rendered text, the corner and the
// end-of-pass bookkeeping.
#include "board/effects.h"

#include <algorithm>

namespace board {
namespace {

constexpr int kStepTable[] = {1, 2, 4};
constexpr int kHoldMs = 2000; // long enough to read a short message once

} // namespace

int StepForFineness(int16_t fineness) {
    if (fineness < 0 || fineness > 2)
        return kStepTable[1];
    return kStepTable[fineness];
}

// A negative interval is a timer that never comes back: nothing to hold.
int HoldTicksForSpeed(int16_t speed) {
    if (speed < 0)
        return 0;
    return kHoldMs / std::max<int>(speed, 1);
}

std::string MessageTextFor(int16_t scrollType, std::string_view messageText) {
    std::string text(messageText);
    if (scrollType == kRightToLeft)
        text.push_back(' ');
    else if (scrollType == kLeftToRight)
        text.insert(text.begin(), ' ');
    return text;
}

PassVerdict EndPass(PassState& state, bool timeSignalOn, int minute, int16_t repeatCount) {
    PassVerdict verdict;
    if (timeSignalOn) {
        switch (state.timeSignal) {
        case 0:
            if (minute == 0 || minute == 30) {
                state.timeSignal = 1;
                verdict.startTimeSignal = true;
                // Returning here leaves state.pass alone; the pass that shows the time is counted
                // when it ends.
                return verdict;
            }
            break;
        case 1:
            state.timeSignal = 2;
            verdict.restoreMessage = true;
            break;
        default:
            // Resting lasts one pass end, even in minute 0 or 30; the next one may start the
            // signal again.
            state.timeSignal = 0;
            break;
        }
    }
    if (repeatCount == 0) {
        state.pass = 0;
        return verdict;
    }
    state.pass = static_cast<int16_t>(state.pass + 1);
    // With a repeat count of 3, state.pass reaches 1 and 2 without closing, then 3 closes.
    verdict.closeBoard = state.pass >= repeatCount;
    return verdict;
}

bool EndTimeSignalForRebuild(PassState& state) {
    if (state.timeSignal != 1)
        return false;
    state.timeSignal = 2;
    return true;
}

Point BoardOrigin(int8_t position, const Rect& desktop, int outerWidth, int outerHeight) {
    switch (position) {
    case 0:
        // On a desktop 1024 wide, a window 300 wide starts at x = 724.
        return {desktop.right - outerWidth, desktop.top};
    case 2:
        return {desktop.right - outerWidth, desktop.bottom - outerHeight};
    case 3:
        return {desktop.left, desktop.bottom - outerHeight};
    default: // 1, and the values the editor never writes
        return {desktop.left, desktop.top};
    }
}

} // namespace board
