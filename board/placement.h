// Where a new board stands: its corner, moved clear of the bar and of the boards already up.
#pragma once

#include "board/effects.h"

#include <vector>

namespace board {

// The board's top-left corner for a position byte, outer size width x height. From its corner
// it moves away from the desktop's edge (down from a top corner, up from a bottom corner)
// until no rectangle of taken overlaps it; when that would leave the desktop it stays in the
// corner.
Point PlaceClear(int8_t position, const Rect& desktop, int width, int height,
                 const std::vector<Rect>& taken);

} // namespace board
