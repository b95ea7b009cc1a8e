// The speed bar's steps shared by the message page and the scroll-type defaults dialog.
#include "scrollcontrols.h"

#include "win16/controls.h"

#include <gtest/gtest.h>

namespace {

// One scroll event: the speed before it, the scroll code, the thumb position, which matters for
// the two thumb codes only, and the speed expected after it.
struct Step {
    int speed;
    WPARAM code;
    int thumb;
    int expected;
};

// Lines step by 1 and pages by 30, held within 50 to 300: 60 less 30 stops at 50, and 290 plus 30
// stops at 300. SB_TOP and SB_BOTTOM step by 1 as the line codes do.
TEST(SpeedBar, EachCodeStepsWithinTheRange) {
    const Step steps[] = {
        {100, SB_LINEUP, 0, 99},        {50, SB_LINEUP, 0, 50},
        {100, SB_TOP, 0, 99},           {50, SB_TOP, 0, 50},
        {100, SB_LINEDOWN, 0, 101},     {300, SB_LINEDOWN, 0, 300},
        {100, SB_BOTTOM, 0, 101},       {300, SB_BOTTOM, 0, 300},
        {60, SB_PAGEUP, 0, 50},         {100, SB_PAGEUP, 0, 70},
        {100, SB_PAGEDOWN, 0, 130},     {290, SB_PAGEDOWN, 0, 300},
        {100, SB_THUMBTRACK, 222, 222}, {100, SB_THUMBPOSITION, 75, 75},
        {100, SB_ENDSCROLL, 0, 100},
    };
    for (const Step& s : steps)
        EXPECT_EQ(editor::SpeedAfterScroll(int16_t(s.speed), s.code, int16_t(s.thumb)), s.expected)
            << "from " << s.speed << " code " << s.code;
}

} // namespace
