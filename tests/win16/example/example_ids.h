// What the example program and its tests share: class, commands and the private messages.
#pragma once

#include "win16/user.h"

namespace example {

inline constexpr const char* kClassName = "KorvanExample";

// Commands of the popup menu; the system menu's own item keeps the low four bits clear.
inline constexpr UINT kAbout = 101;
inline constexpr UINT kExit = 102;
inline constexpr UINT kSysAbout = 0x0110;

// Private messages for the tests; each answers a count.
inline constexpr UINT kPaints = WM_USER + 1;   // WM_PAINTs handled so far
inline constexpr UINT kPopups = WM_USER + 2;   // popup menus opened so far
inline constexpr UINT kSnapshot = WM_USER + 3; // saves every visible top-level window, wParam n

// Where the memory bitmap with the text lands in the client area, and its text.
inline constexpr int16_t kTextX = 12;
inline constexpr int16_t kTextY = 16;
inline constexpr int16_t kTextHeight = -24;
inline constexpr int16_t kPad = 6; // paper around the text in the bitmap
inline constexpr const char* kTextUtf8 = "こんにちは、見本の窓です";
inline constexpr const char* kFaceUtf8 = "ＭＳ ゴシック";

} // namespace example
