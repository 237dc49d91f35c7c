// End to end through the automation protocol only: a fresh install's second launch opens the
// menu; "LevelMode" starts level 1, the rules close, taps clear the table, the result shows the
// stars, "Next" lands in level 2 with one vitality fewer.
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/automation_session.h"
#include "scene/main_scene.h"

namespace {
using Json = e2e::Json;

using e2e::ClearTableByTaps;
using e2e::Session;
}  // namespace

TEST(EndToEnd, MenuToAWonLevelAndOnToTheNext) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("quorbel_e2e_screens_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    {
        Session first(dir);  // a fresh install opens on the arcade round
        first.Step(3.0);
        EXPECT_EQ(first.State()["view"], "ARCADE");
    }
    Session s(dir);
    s.Step(3.0);
    Json st = s.State();
    ASSERT_EQ(st["view"], "MENU");
    ASSERT_EQ(st["state"], "MENU");
    const int vitality = st["vitality"];
    ASSERT_EQ(st["popups"], Json::parse(R"(["DAILY"])")) << "today's sign-in opens by itself";
    ASSERT_EQ(s.Click("DailyClose")["ok"], true);

    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    s.Step(3.0);
    st = s.State();
    EXPECT_EQ(st["view"], "GAME");
    EXPECT_EQ(st["level"], 1);
    EXPECT_EQ(st["vitality"], vitality - 1);
    ASSERT_TRUE(s.Popup(st, "RULE")) << st.dump();
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    EXPECT_EQ(s.Ask({{"cmd", "events"}})["messages"], Json::array({"点击选择麻将，进行匹配消除"}));
    s.Step(1.0);

    ASSERT_TRUE(ClearTableByTaps(s));
    s.Step(2.5);
    st = s.State();
    ASSERT_TRUE(s.Popup(st, "RESULT")) << st.dump();
    const int stars = st["game_stars"];
    EXPECT_GE(stars, 5);  // five melds pay at least one star each
    EXPECT_EQ(st["total_stars"], stars);
    EXPECT_EQ(st["level_unlocks"], 2);
    EXPECT_EQ(s.TextAt("Result/Panel/Win/Stars"), "x" + std::to_string(stars));
    EXPECT_EQ(s.TextAt("Result/Panel/Win/WinTitle"), "恭喜通关");

    s.Step(2.0);  // a box or a bonus gift may follow; close whatever came
    st = s.State();
    for (auto& r : st["reward_popups"])
        if (r == "BOX") s.Click("Rewards/BoxReward/Buttons/BoxReward");
    if (s.Popup(st, "GIFT_2")) s.Click("Gift2Close");
    const int before = s.State()["vitality"];
    ASSERT_EQ(s.Click("Next")["ok"], true) << s.State().dump();
    s.Step(3.0);
    st = s.State();
    EXPECT_EQ(st["level"], 2);
    EXPECT_EQ(st["vitality"], before - 1);
    EXPECT_EQ(st["view"], "GAME");
    std::filesystem::remove_all(dir);
}
