// The step, the rendered text, the corner and the time-signal rebuild rule of the board.
#include "board/effects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Only state 1 reports true and moves on to 2; states 0 and 2 must come back unchanged.
TEST(EffectsSharedTest, RebuildEndsOnlyAShownTimePicture) {
    for (int16_t state : {0, 1, 2}) {
        board::PassState pass{state, 0};
        EXPECT_EQ(board::EndTimeSignalForRebuild(pass), state == 1);
        EXPECT_EQ(pass.timeSignal, state == 1 ? 2 : state);
    }
}

// Values outside 0 to 2 fall back to step 2, the same as fineness 1.
TEST(EffectsSharedTest, FinenessGivesTheStep) {
    const std::pair<int16_t, int> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 2}, {-1, 2}, {999, 2}};
    for (auto [fineness, step] : cases)
        EXPECT_EQ(board::StepForFineness(fineness), step) << fineness;
}

// Two seconds in ticks of the job's interval; an interval that never ticks holds nothing.
TEST(EffectsSharedTest, SpeedGivesTheHoldTicks) {
    // The count is 2000 divided by the interval, rounded down: 300 gives 6 and 3000 gives 0. An
    // interval of 0 counts as 1, while a negative one gives no hold.
    const std::pair<int16_t, int> cases[] = {{50, 40},  {5, 400},  {300, 6},  {2000, 1},
                                             {3000, 0}, {0, 2000}, {1, 2000}, {-1, 0}};
    for (auto [speed, ticks] : cases)
        EXPECT_EQ(board::HoldTicksForSpeed(speed), ticks) << speed;
}

TEST(EffectsSharedTest, PositionPicksTheCorner) {
    const board::Rect desktop{0, 0, 640, 480};
    // For a 200 x 60 board the right edge gives x = 640 - 200 = 440 and the bottom edge y = 480 -
    // 60 = 420. Positions outside 0 to 3 land at the top left.
    const std::pair<int8_t, board::Point> cases[] = {
        {0, {440, 0}}, {1, {0, 0}},  {2, {440, 420}}, {3, {0, 420}},
        {4, {0, 0}},   {-1, {0, 0}}, {127, {0, 0}},
    };
    for (auto [position, origin] : cases)
        EXPECT_EQ(board::BoardOrigin(position, desktop, 200, 60), origin) << int(position);
}

TEST(EffectsSharedTest, MovingTypesPadTheTextWithASpace) {
    // Type 0 takes the space behind the text and type 1 in front; every other type below the count
    // must return it unchanged.
    for (int16_t type = 0; type < board::kScrollTypeCount; ++type) {
        const std::string expected = type == 0 ? "abc " : type == 1 ? " abc" : "abc";
        EXPECT_EQ(board::MessageTextFor(type, "abc"), expected) << type;
    }
}
