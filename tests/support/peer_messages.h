// The messages the window layer's tests exchange with message_peer, by number.
#pragma once

#include "win16/user.h"

namespace peermsg {

inline constexpr UINT kAskBack = WM_USER + 1;  // wParam: the asker; answers its reply + 1
inline constexpr UINT kAnswer = WM_USER + 2;   // handled by the test's own window
inline constexpr UINT kPostBack = WM_USER + 3; // posts kPosted to wParam
inline constexpr UINT kPosted = WM_USER + 4;
inline constexpr UINT kDie = WM_USER + 5;        // ends the process without answering
inline constexpr UINT kTimerFired = WM_USER + 6; // answers the number of WM_TIMER seen
inline constexpr UINT kSendLater = WM_USER + 7;  // at the next tick, sends kAnswer(99) to wParam
inline constexpr UINT kHang = WM_USER + 8;       // busy until a file "go-on" is in its folder

} // namespace peermsg
