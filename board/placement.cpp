// A new board's place beside the bar and the boards that stand at its corner.
#include "board/placement.h"

#include <algorithm>

namespace board {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool FromBottom(int8_t position) {
    return position == 2 || position == 3;
}

} // namespace

Point PlaceClear(int8_t position, const Rect& desktop, int width, int height,
                 const std::vector<Rect>& taken) {
    const Point corner = BoardOrigin(position, desktop, width, height);
    Point at = corner;
    // Each round moves past at least one rectangle and never back, so it ends.
    for (size_t round = 0; round <= taken.size(); ++round) {
        const Rect self{at.x, at.y, at.x + width, at.y + height};
        bool blocked = false;
        int next = at.y;
        for (const Rect& r : taken) {
            if (r.right <= r.left || r.bottom <= r.top || !Overlap(self, r))
                continue;
            if (!blocked)
                next = FromBottom(position) ? r.top - height : r.bottom;
            else
                next = FromBottom(position) ? std::min(next, r.top - height)
                                            : std::max(next, r.bottom);
            blocked = true;
        }
        if (!blocked)
            return at;
        at.y = next;
        if (at.y < desktop.top || at.y + height > desktop.bottom)
            return corner; // no room left: better on top of another than off the screen
    }
    return corner;
}

} // namespace board
