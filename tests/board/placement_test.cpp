// Where a new board goes: its corner, clear of the bar and of the boards already standing.
#include "board/placement.h"

#include <gtest/gtest.h>

#include <vector>

using board::Point;
using board::Rect;

// Runs PlaceClear over a table of taken rectangles and compares the corner it returns. Positions 0
// to 3 stand for top right, top left, bottom right and bottom left. From its corner the board
// moves straight down or up past whatever overlaps its own columns, and falls back to the corner
// when the desktop ends first.
TEST(PlacementTest, ABoardMovesClearOfTheBarAndTheBoardsAtItsCorner) {
    const Rect desktop{0, 0, 640, 480};
    const Rect bar{0, 0, 300, 40};
    const int w = 200, h = 60;
    // Rectangles are left, top, right, bottom, with the last two exclusive. The board is 200 by
    // 60, so right-hand cases start at x = 640 - 200 = 440. In the first case without room the
    // boards end at 430, and 430 + 60 passes 480.
    const struct {
        const char* name;
        int8_t position;
        std::vector<Rect> taken;
        Point at;
    } cases[] = {
        {"free corner", 1, {}, {0, 0}},
        {"below the bar", 1, {bar}, {0, 40}},
        {"below the bar and a board", 1, {bar, {0, 40, 200, 100}}, {0, 100}},
        {"boards in any order", 1, {{0, 100, 200, 160}, bar, {0, 40, 200, 100}}, {0, 160}},
        {"a gap left by a closed board is taken", 1, {bar, {0, 100, 200, 160}}, {0, 40}},
        {"a wider board in the way", 1, {{0, 0, 640, 30}, {150, 30, 400, 80}}, {0, 80}},
        {"the bar elsewhere", 0, {bar}, {440, 0}},
        {"top right under boards", 0, {{440, 0, 640, 60}, {500, 60, 640, 90}}, {440, 90}},
        {"bottom right upwards", 2, {{440, 420, 640, 480}}, {440, 360}},
        {"bottom left over the bar", 3, {{0, 440, 300, 480}, {0, 380, 200, 440}}, {0, 320}},
        {"a bottom corner ignores the bar at the top", 3, {bar}, {0, 420}},
        {"an empty rectangle takes no place", 1, {{0, 0, 0, 0}, {10, 10, 10, 50}}, {0, 0}},
        {"values the editor never writes: from the top left", 9, {bar}, {0, 40}},
        {"no room left: the corner",
         1,
         {{0, 0, 640, 100}, {0, 100, 640, 200}, {0, 200, 640, 300}, {0, 300, 640, 430}},
         {0, 0}},
        {"no room upwards: the corner", 2, {{0, 50, 640, 480}}, {440, 420}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::PlaceClear(c.position, desktop, w, h, c.taken), c.at) << c.name;
}
