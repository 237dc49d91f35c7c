/*
 * Checks calendar arithmetic without reading the system's time: text is parsed into date fields,
 * turned into seconds and back, and rejected when malformed or impossible. A wall clock is then
 * anchored to a date at a chosen frame time and read at a later one, so the results are the same
 * on each run.
 */
#include <gtest/gtest.h>

#include "platform/core/clock.h"

using platform::DateTime;

TEST(DateTime, ParsesAndRoundTripsCalendarSeconds) {
    auto t = DateTime::Parse("2024/10/5 13:05:09");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2024);
    EXPECT_EQ(t->day, 5);
    EXPECT_EQ(t->second, 9);
    EXPECT_EQ(DateTime::FromSeconds(t->ToSeconds()), *t);
    EXPECT_EQ(DateTime::Parse("2024/2/29")->Weekday(), 4);  // a Thursday
    EXPECT_EQ(DateTime::Parse("1970/1/1")->Weekday(), 4);
    EXPECT_EQ(DateTime::Parse("2024/10/6")->Weekday(), 0);  // a Sunday
}

TEST(DateTime, RejectsMalformedAndImpossibleDates) {
    // 2023 has no 29 February, and a time of day must have its seconds, so "1:2" fails too.
    for (const char* bad : {"", "2024/13/1", "2023/2/29", "2024/10/5 24:00:00", "2024/10/5 1:2", "abc",
                            "2024/10-5", "2024/10/5 13:05:09 x"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(WallClock, FollowsFrameTimeFromItsAnchor) {
    platform::WallClock wall;
    wall.Set(*DateTime::Parse("2024/12/31 23:59:30"), 10.0);
    // Frame time 40 is 30 s past the anchor at 10, just enough to carry 23:59:30 over midnight
    // into the new year.
    EXPECT_EQ(wall.Now(40.0), *DateTime::Parse("2025/1/1 0:00:00"));
    // Moves the clock back by one day of 86400 s; the same frame time then reads a day earlier.
    wall.Advance(-86400);
    EXPECT_EQ(wall.Now(40.0), *DateTime::Parse("2024/12/31 0:00:00"));
}
