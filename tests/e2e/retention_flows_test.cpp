// Retention flows played through the automation protocol only, as a script would: a week of
// sign-ins across gaps, the gift countdown, the daily missions, the boxes, the ranking and the
// level map, with minutes moved by "clock" and days passing between two starts of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/store/prefs.h"
#include "progress/day_key.h"
#include "scene/main_scene.h"

namespace {

using Json = nlohmann::ordered_json;

class RetentionFlow : public ::testing::Test {
protected:
    // A returning player (the first-launch arcade is done), on 2024/10/5 at noon.
    void Launch(const std::string& now = "2024/10/5 12:00:00") {
        LaunchOptions o;
        o.headless = true;
        o.automate = true;
        o.now = platform::DateTime::Parse(now);
        if (!store) {
            store = platform::Prefs::InMemory();
            store->SetInt("GameGuide", 1);
        }
        scene = std::make_unique<MainScene>(o, std::move(store));
        ASSERT_EQ(scene->startError, "");
        Step(3.5);  // loading bar and the curtain into the menu
    }
    Json Ask(const std::string& line) {
        Json a = Json::parse(scene->automation.HandleLine(line));
        EXPECT_EQ(a["ok"], true) << line << " -> " << a.dump();
        return a;
    }
    void Step(double s) { Ask(R"({"cmd":"step","seconds":)" + std::to_string(s) + "}"); }
    void Click(const std::string& b) {
        Ask(R"({"cmd":"click","button":")" + b + "\"}");
        Step(0.5);  // popups and reward glows settle
    }
    // The player comes back `seconds` later: the game starts again on the same save (a day
    // is taken when the game starts, never inside a run).
    void ComeBackAfter(long long seconds) {
        const auto now = platform::DateTime::Parse(State()["now"].get<std::string>());
        ASSERT_TRUE(now.has_value());
        auto kept = platform::Prefs::InMemory();
        for (const auto& [key, value] : scene->prefs->All()) {
            if (const auto* i = std::get_if<int32_t>(&value)) kept->SetInt(key, *i);
            else kept->SetString(key, std::get<std::string>(value));
        }
        scene.reset();
        store = std::move(kept);
        Launch(TimestampText(AddSeconds(*now, seconds)));
    }
    Json State() { return Ask(R"({"cmd":"state"})"); }
    Json R() { return State()["retention"]; }
    std::vector<std::string> Popups() { return State()["popups"].get<std::vector<std::string>>(); }
    std::string Text(const std::string& path) {
        const Json ui = Ask(R"({"cmd":"ui"})");
        for (const Json& w : ui["widgets"])
            if (w["path"] == path) return w.value("text", "");
        return "<not shown>";
    }

    std::unique_ptr<platform::Prefs> store;
    std::unique_ptr<MainScene> scene;
};

TEST_F(RetentionFlow, SevenSignInsAcrossGapsThenANewCycle) {
    Launch();
    // Day offsets from 2024/10/5: calendar days 1, 3, 10, 11, 12, 20, 21 of the run.
    const int days[] = {0, 2, 9, 10, 11, 19, 20};
    int last = 0;
    for (int i = 0; i < 7; ++i) {
        if (days[i] > last) ComeBackAfter(int64_t(days[i] - last) * 86400);
        last = days[i];
        EXPECT_EQ(R()["daily"]["cycle_day"], i + 1) << "claim " << i;
        ASSERT_EQ(Popups(), std::vector<std::string>{"DAILY"}) << i;
        Click(i == 6 ? "DailyDouble" : "DailyReward");
        Click("OtherReward");
        EXPECT_EQ(R()["daily"]["claimable"], false);
    }
    EXPECT_EQ(R()["daily"]["dates"].size(), 7u);
    EXPECT_EQ(State()["props"], Json::parse("[7,7,5,5]"));  // 1 each + the cycle, day 7 doubled

    ComeBackAfter(86400);
    Json d = R()["daily"];
    EXPECT_EQ(d["cycle_day"], 1);
    EXPECT_TRUE(d["dates"].empty());
    EXPECT_EQ(d["cells"][0], 1);
}

TEST_F(RetentionFlow, GiftCountdownAcrossAPeriod) {
    store = platform::Prefs::InMemory();
    store->SetInt("GameGuide", 1);
    store->SetString("GiftTimer", "2024/10/5 11:50:00");  // ten minutes into a period
    Launch();
    // The menu is entered about 3 seconds after the start.
    EXPECT_EQ(Text("Menu/Side/Gift/Timer"), "04:56");
    Click("DailyClose");
    Step(10);
    EXPECT_EQ(Text("Menu/Side/Gift/Timer"), "04:45") << "counts in real time";
    // Back to the menu 31 minutes after the period start: a new period, offered at once.
    Ask(R"({"cmd":"clock","now":"2024/10/5 12:21:00"})");
    EXPECT_EQ(R()["gift"]["period_start"], "2024/10/5 11:50:00") << "nothing checks until the menu is entered";
    Click("Setting");
    Ask(R"({"cmd":"click","button":"Home"})");
    EXPECT_EQ(Text("Menu/Side/Gift/Timer"), "14:59");
    EXPECT_EQ(R()["gift"]["period_start"], "2024/10/5 12:21:00");
    EXPECT_EQ(scene->prefs->GetString("GiftTimer", ""), "2024/10/5 12:21:00");
    EXPECT_EQ(scene->prefs->GetInt("GiftReceived", -1), 0);
}


TEST_F(RetentionFlow, ThreeDailyMissionsClaimedShowTheNotice) {
    store = platform::Prefs::InMemory();
    store->SetInt("GameGuide", 1);
    // Today's progress saved earlier: five wins and a video.
    store->SetString("MissionReceiveData",
                     R"({"daily_Date":"2024/10/5","daily_Desc":[1,5,1],"daily_Target":[1,5,1],"daily_Data":[0,0,0],"achievement_data":[1,1]})");
    Launch();
    Click("DailyClose");
    EXPECT_EQ(R()["missions"]["sign"], true);
    Click("Mission");
    EXPECT_EQ(Text("Mission/Panel/List/Content/Daily/Row1/Progress"), "5/5");
    EXPECT_EQ(Text("Mission/Panel/AllDone"), "<not shown>");
    const Json before = State()["props"];
    for (int j = 0; j < 3; ++j) {
        Click("MissionReceive_" + std::to_string(j));
        Click("OtherReward");
    }
    Json m = R()["missions"];
    EXPECT_EQ(m["claimed"], Json::parse("[1,1,1]"));
    EXPECT_EQ(m["sign"], false);
    int gained = 0;
    const Json after = State()["props"];
    for (int k = 0; k < 4; ++k) gained += after[k].get<int>() - before[k].get<int>();
    EXPECT_EQ(gained, 3) << "one prop per mission";
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(Text("Mission/Panel/List/Content/Daily/Row" + std::to_string(j)), "<not shown>") << j;
    EXPECT_NE(Text("Mission/Panel/AllDone"), "<not shown>");

    // The next day the rows come back with fresh progress.
    ComeBackAfter(86400);
    Click("DailyClose");
    Click("Mission");
    EXPECT_EQ(Text("Mission/Panel/List/Content/Daily/Row0/Progress"), "1/1");
    EXPECT_EQ(Text("Mission/Panel/List/Content/Daily/Row1/Progress"), "0/5");
    EXPECT_EQ(Text("Mission/Panel/AllDone"), "<not shown>");
}

TEST_F(RetentionFlow, StarBoxPaysTwiceFrom1230Stars) {
    store = platform::Prefs::InMemory();
    store->SetInt("GameGuide", 1);
    store->SetString("BoxData", R"({"levelCount":4,"starCount":1230})");
    Launch();
    Click("DailyClose");
    EXPECT_EQ(Text("Menu/Side/StarBox/Progress"), "1230/500");
    EXPECT_EQ(Text("Menu/Side/LevelBox/Progress"), "4/5");
    for (const char* left : {"730/500", "230/500"}) {
        Click("StarBox");
        Click("BoxReward");
        Click("OtherReward");
        EXPECT_EQ(Text("Menu/Side/StarBox/Progress"), left);
    }
    EXPECT_EQ(State()["props"], Json::parse("[3,3,3,3]"));
    EXPECT_EQ(R()["boxes"]["star_open"], false);
    EXPECT_EQ(scene->prefs->GetString("BoxData", ""), R"({"levelCount":4,"starCount":230})");
}

TEST_F(RetentionFlow, RankingFollowsTheStarTotal) {
    Launch();
    Json rows = R()["ranking"];
    EXPECT_EQ(rows.back()["rank"], 9999);
    EXPECT_EQ(rows.back()["player"], true);
    Click("DailyClose");
    Click("Ranking");
    EXPECT_EQ(Text("Ranking/Panel/List/Content/Row9/Name"), "我");
    EXPECT_EQ(Text("Ranking/Panel/List/Content/Row9/Rank"), "9999");

    for (auto [stars, row, rank] : std::vector<std::tuple<int, int, int>>{{30, 3, 9997}, {99999, 0, 1}}) {
        store = std::move(scene->prefs);
        scene.reset();
        store->SetInt("TotalStars", stars);
        Launch();
        rows = R()["ranking"];
        EXPECT_EQ(rows[row]["player"], true) << stars;
        EXPECT_EQ(rows[row]["rank"], rank) << stars;
        EXPECT_EQ(rows[row]["stars"], stars);
    }
}

TEST_F(RetentionFlow, TheMapGrowsFromOneToFourStages) {
    Launch();
    Click("DailyClose");
    EXPECT_EQ(Text("Menu/Center/LevelMap/Content/Stages/Stage_0/Level_1/Text"), "1");
    EXPECT_EQ(Text("Menu/Center/LevelMap/Content/Stages/Stage_1"), "<not shown>");
    store = std::move(scene->prefs);
    scene.reset();
    store->SetInt("LevelUnlocks", 16);
    store->SetInt("Level", 16);
    Launch();
    for (int k = 1; k <= 3; ++k)
        EXPECT_NE(Text("Menu/Center/LevelMap/Content/Stages/Stage_" + std::to_string(k)), "<not shown>") << k;
    EXPECT_EQ(Text("Menu/Center/LevelMap/Content/Stages/Stage_3/Level_1/Text"), "16");
    EXPECT_EQ(Text("Menu/Center/LevelMap/Content/Stages/Stage_4"), "<not shown>");

    // The highlighted button starts its level.
    Click("DailyClose");
    Ask(R"({"cmd":"click","button":"Menu/Center/LevelMap/Content/Stages/Stage_3/Level_1"})");
    Step(2.0);
    Json st = State();
    EXPECT_EQ(st["view"], "GAME");
    EXPECT_EQ(st["level"], 16);
    EXPECT_EQ(st["vitality"], 4);
}

TEST_F(RetentionFlow, AWonChallengeMarksItsDay) {
    store = platform::Prefs::InMemory();
    store->SetInt("GameGuide", 1);
    store->SetInt("LevelUnlocks", 10);
    store->SetInt("Prop1_Count", 300);
    Launch();
    Click("DailyClose");
    Click("ChallengeMode");
    EXPECT_EQ(State()["view"], "CHALLENGE");
    EXPECT_EQ(Text("Challenge/Month"), "10/2024");
    EXPECT_EQ(Text("Challenge/Days/Day6/Label"), "05");  // October 2024 starts on a Tuesday
    EXPECT_NE(Text("Challenge/Days/Day6/Selected"), "<not shown>");
    Click("ChallengeFree");
    Step(3);
    ASSERT_EQ(State()["mode"], "CHALLENGE");
    // The automatic meld clears the table one meld at a time.
    for (int i = 0; i < 150; ++i) {
        const std::vector<std::string> popups = Popups();
        if (std::find(popups.begin(), popups.end(), "RESULT") != popups.end()) break;
        if (popups == std::vector<std::string>{"RULE"} || popups == std::vector<std::string>{"PROP"}) {
            Step(0.5);  // its buttons answer once it has opened
            Click(popups[0] == "RULE" ? "RuleClose" : "PropClose");
            continue;
        }
        if (!popups.empty()) {
            ADD_FAILURE() << "unexpected popup " << popups[0];
            break;
        }
        if (State()["state"] != "GAME") {  // the heap is still falling, or a meld is leaving
            Step(0.5);
            continue;
        }
        Click("Prop_1");
        if (Popups() == std::vector<std::string>{"PROP"}) Click("UseProp_1");
        Step(0.5);
    }
    Step(3);
    EXPECT_EQ(R()["challenge"]["won"], Json::parse(R"(["2024/10/5"])"));
    EXPECT_EQ(R()["challenge"]["completed"], true);
    EXPECT_EQ(R()["challenge"]["free"], false);
    EXPECT_EQ(scene->prefs->GetString("ChallengeData", ""), R"({"datas":["2024/10/5"]})");
}

}  // namespace
