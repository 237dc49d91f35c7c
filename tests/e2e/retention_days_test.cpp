// Days passing, through the automation protocol only: the sign-in offer and the daily missions
// keep the day they started with for the whole run, and the next start brings the new day.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/automation_session.h"

namespace {
using e2e::Json;
using e2e::Session;
}  // namespace

TEST(RetentionDays, ARunKeepsItsDayAndTheNextStartBringsTheNewOne) {
    // Per process: other checkouts may run the same suite at the same time.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("quorbel_e2e_days_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    {
        Session s(dir, platform::DateTime{2024, 10, 5, 23, 58, 0});
        Json r = s.State()["retention"];
        EXPECT_EQ(r["daily"]["today"], "2024/10/5");
        EXPECT_EQ(r["daily"]["cycle_day"], 1);
        EXPECT_EQ(r["missions"]["progress"], Json::parse("[1,0,0]"));
        EXPECT_EQ(r["ranking"].back()["rank"], 9999);
        EXPECT_EQ(r["challenge"]["month"], "10/2024");
        EXPECT_EQ(r["challenge"]["free"], true);

        // Past midnight, two days on, inside the same run: nothing rolls over.
        s.Ask({{"cmd", "clock"}, {"advance", 172800}});
        s.Step(2.0);
        r = s.State()["retention"];
        EXPECT_EQ(r["daily"]["today"], "2024/10/5");
        EXPECT_EQ(r["missions"]["date"], "2024/10/5");
    }
    Session next(dir, platform::DateTime{2024, 10, 7, 9, 0, 0});
    const Json r = next.State()["retention"];
    EXPECT_EQ(r["daily"]["today"], "2024/10/7");
    EXPECT_EQ(r["missions"]["date"], "2024/10/7");
    EXPECT_EQ(r["daily"]["cycle_day"], 1) << "nothing was claimed: still the first day of the cycle";
    std::filesystem::remove_all(dir);
}
