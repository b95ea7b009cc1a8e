// Start dates: the days some year has, 29 February among them, and no others.
#include "startdate.h"

#include <gtest/gtest.h>

namespace {

TEST(StartDate, OnlyDaysSomeYearHasArePossible) {
    const struct {
        int month, day;
        bool possible;
    } cases[] = {
        {1, 1, true},   {2, 29, true},  {12, 31, true}, {4, 30, true},  {2, 30, false},
        {2, 31, false}, {4, 31, false}, {6, 31, false}, {9, 31, false}, {11, 31, false},
        {1, 0, false},  {1, 32, false}, {0, 1, false},  {13, 1, false}, {-1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korva2::StartDatePossible(c.month, c.day), c.possible) << c.month << "/" << c.day;
}

} // namespace
