// A new player's first session, through the automation protocol and without a restart: the
// first launch's arcade round to its result, Home, "how to play" and the tutorial to its end,
// the level after it won with the auto-match prop, Home with the arcade's news. And the arcade
// result's Retry.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/automation_session.h"
#include "game/game_mgr.h"
#include "progress/data_mgr.h"

namespace {
using e2e::ClearTableByTaps;
using e2e::Json;
using e2e::Session;

void WaitFor(Session& s, const std::string& popup, double seconds) {
    for (int i = 0; i < seconds * 10 && !s.Popup(popup); ++i) s.Step(0.1);
    ASSERT_TRUE(s.Popup(popup)) << s.State()["popups"].dump();
    s.Step(0.5);  // its buttons answer once it has opened
}

void CloseWhatever(Session& s) {
    for (const char* close : {"DailyClose", "FirstClose", "Gift1Close", "Gift2Close", "GiftClose"})
        if (s.Click(close)["ok"] == true) s.Step(0.5);
}
}  // namespace

TEST(FirstSession, ArcadeHomeTutorialLevelOneWonByThePropAndHome) {
    // Per process: other checkouts may run the same suite at the same time.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("quorbel_first_session_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    Session s(dir);

    // The first launch plays the arcade round; left alone it ends when its clock runs out.
    s.Step(3.0);
    Json st = s.State();
    ASSERT_EQ(st["mode"], "ARCADE");
    const int vitality = st["vitality"];
    s.Step(70.0);
    ASSERT_TRUE(s.Popup("ARCADERESULT")) << s.State()["popups"].dump();
    s.Step(0.5);
    EXPECT_TRUE(s.Shown("ArcadeResult/Panel/Retry"));
    ASSERT_EQ(s.Click("Home")["ok"], true);
    s.Step(2.5);
    ASSERT_EQ(s.State()["state"], "MENU");
    CloseWhatever(s);

    // "How to play" from the menu's settings: the tutorial runs step by step to its end.
    ASSERT_EQ(s.Click("Setting")["ok"], true);
    s.Step(0.5);
    ASSERT_EQ(s.Click("HowToPlay")["ok"], true);
    WaitFor(s, "RULE", 10);
    st = s.State();
    EXPECT_EQ(st["mode"], "LEVEL");
    ASSERT_EQ(st["guide"]["index"], 0);
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    st = s.State();
    ASSERT_EQ(st["guide"]["index"], 1);
    ASSERT_EQ(st["tiles"].size(), 9u);
    for (const Json& t : st["tiles"]) {
        ASSERT_FALSE(s.Ask({{"cmd", "tap"}, {"tile", t["id"]}})["picked"].is_null()) << "guide tile " << t["id"];
        s.Step(0.3);
    }
    s.Step(1.0);
    EXPECT_EQ(s.State()["state"], "LVUP");

    // The level proper: level 1, won with the auto-match prop making the last meld.
    WaitFor(s, "RULE", 10);
    st = s.State();
    EXPECT_EQ(st["level"], 1);
    EXPECT_EQ(st["level_lv"], 1);
    EXPECT_EQ(st["vitality"], vitality) << "nothing has charged vitality";
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    s.Step(1.0);
    ASSERT_TRUE(ClearTableByTaps(s, 4));
    ASSERT_EQ(s.Click("Prop_1")["ok"], true);
    s.Step(0.5);
    ASSERT_EQ(s.Click("UseProp_1")["ok"], true);
    s.Step(2.5);
    st = s.State();
    ASSERT_EQ(st["state"], "RESULT");
    EXPECT_EQ(st["level_unlocks"], 2);
    s.Step(st["timer"].get<double>() + 1.0);  // the clock the deal had left runs out unseen
    st = s.State();
    EXPECT_EQ(st["state"], "RESULT");
    EXPECT_EQ(s.TextAt("Result/Panel/Win/WinTitle"), "恭喜通关");
    EXPECT_TRUE(s.Shown("Result/Panel/LevelButtons/Next"));
    for (const Json& r : st["reward_popups"])
        if (r == "BOX") s.Click("Rewards/BoxReward/Buttons/BoxReward");
    CloseWhatever(s);

    // Home: level 2 is open, so the arcade's news comes with its mark.
    ASSERT_EQ(s.Click("Home")["ok"], true);
    s.Step(2.5);
    st = s.State();
    EXPECT_EQ(st["state"], "MENU");
    EXPECT_EQ(st["popups"], Json::array({"ARCADEUNLOCK"}));
    EXPECT_TRUE(s.Shown("Menu/Center/ArcadeEntry/ArcadeMode/Sign"));
    std::filesystem::remove_all(dir);
}

TEST(ArcadeResult, RetryPlaysTheRoundAgainWithoutVitality) {
    Session s;
    DataMgr::GameGuide_1(false);
    s.Step(3.0);
    CloseWhatever(s);
    ASSERT_EQ(s.Click("ArcadeMode")["ok"], true);
    for (int i = 0; i < 100 && s.State()["state"] != "GAME"; ++i) s.Step(0.1);
    GameMgr::Instance->timer = 0.0f;  // the round's clock runs out
    WaitFor(s, "ARCADERESULT", 1);
    const Json before = s.State();
    ASSERT_EQ(s.Click("Retry")["ok"], true);
    EXPECT_EQ(s.State()["state"], "READY");
    for (int i = 0; i < 100 && s.State()["state"] != "GAME"; ++i) s.Step(0.1);
    const Json after = s.State();
    EXPECT_EQ(after["state"], "GAME");
    EXPECT_EQ(after["mode"], "ARCADE");
    EXPECT_EQ(after["view"], "ARCADE");
    EXPECT_EQ(after["vitality"], before["vitality"]);
    EXPECT_TRUE(after["popups"].empty());
    EXPECT_GT(after["arcade"]["timer"].get<float>(), 50.0f);
}
