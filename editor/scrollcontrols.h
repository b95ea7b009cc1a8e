// What the message page and the scroll-type defaults dialog share: the scroll type, fineness
// and speed controls, the speed bar's steps and the profile's defaults shown in them.
#pragma once

#include "jobrecord.h"
#include "win16/types.h"

namespace editor {

// Control ids common to both dialogs.
inline constexpr int16_t kIdSpeedText = 104;
inline constexpr int16_t kIdSpeedBar = 106;
inline constexpr int16_t kIdScrollType = 130;
inline constexpr int16_t kIdFineness = 131;

// The speeds the bar offers, in milliseconds per tick.
inline constexpr int16_t kSpeedMin = 50;
inline constexpr int16_t kSpeedMax = 300;

// The speed after one scroll code of the bar, starting from speed (thumb: the thumb's position).
int16_t SpeedAfterScroll(int16_t speed, WPARAM code, int16_t thumb);

// Fills the drop-down list id of dialog with count names of size bytes each, in index order.
void FillNames(HWND dialog, int16_t id, const char* names, int count, int size);
// Fills 130 with the scroll-type names and 131 with the fineness names.
void FillScrollNames(HWND dialog);

// The bar's range, and a speed shown on the bar and as "%dm秒" in 104.
void SetSpeedRange(HWND dialog);
void ShowSpeed(HWND dialog, int16_t speed);
// The speed the bar shows.
int16_t ShownSpeed(HWND dialog);
// Applies a WM_HSCROLL of the bar to what it shows; returns the new speed.
int16_t ScrollSpeed(HWND dialog, WPARAM code, LPARAM lParam);

// Shows the profile's default fineness and speed of scroll type in 131, the bar and 104.
void ShowScrollDefaults(HWND dialog, int16_t type);

// The selection of a drop-down list, or kept when it has none.
int16_t SelectionOr(HWND dialog, int16_t id, int16_t kept);

} // namespace editor
