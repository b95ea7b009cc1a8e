// How long a message sent to another process waits for its answer.
#pragma once

#include "win16/types.h"

#include <chrono>

namespace win16 {

// 10 s, or $KORVAN_ANSWER_LIMIT_MS when set when the first send waits; a peer that answers
// nothing for this long (stopped, hung) is given up on.
std::chrono::milliseconds AnswerLimit();
// Tests shorten the wait for the peers they stop.
void SetAnswerLimit(std::chrono::milliseconds limit);

// True while the process of window is taken as not answering (it let a send run out of time,
// or it is stopped): sends to it give up at once until anything comes from it again.
bool GaveUpOn(HWND window);

} // namespace win16
