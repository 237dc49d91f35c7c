// End to end through the automation protocol: winning level 1 from a fresh save writes exactly
// the keys a win should, with the values it should; a new scene on the same save keeps them and
// counts the vitality regenerated while the game was closed; a lost deal writes only its point;
// a revive by video writes only the video count and its mission step.
#include <unistd.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "progress/day_key.h"
#include "e2e/automation_session.h"
#include "scene/main_scene.h"

namespace {
using Json = e2e::Json;

using e2e::ClearTableByTaps;
using e2e::Session;

// Fills the bar without ever completing a triplet: at most two tiles of a face.
bool FillTheBar(Session& s) {
    for (int round = 0; round < 40; ++round) {
        Json st = s.State();
        if (st["state"] == "SELECTED") return true;
        std::map<std::string, int> inBar;
        for (auto& t : st["bar"]["tiles"]) ++inBar[t["face"].get<std::string>()];
        for (auto& t : st["tiles"]) {
            if (t["state"] != "NORMAL" || t["visible"] != true || inBar[t["face"]] >= 2) continue;
            s.Ask({{"cmd", "tap"}, {"tile", t["id"]}});
            break;
        }
        s.Step(0.6);
    }
    return false;
}

Json Record(const Json& prefs, const std::string& key) {
    if (!prefs.contains(key) || !prefs[key].is_string()) return Json();
    return Json::parse(prefs[key].get<std::string>(), nullptr, false);
}

platform::DateTime At(const std::string& text) { return ParseTimestamp(text).value_or(platform::DateTime{}); }

std::string Dir() { return (std::filesystem::temp_directory_path() / ("quorbel_e2e_progress_keys_" + std::to_string(getpid()))).string(); }
}  // namespace

TEST(ProgressKeys, AWonFirstLevelWritesExactlyItsProgressAndARestartKeepsIt) {
    const std::string dir = Dir();
    std::filesystem::remove_all(dir);
    const platform::DateTime start = At("2024/10/5 12:00:00");
    {
        Session first(dir, start);  // the first launch lands in the arcade
        first.Step(3.0);
        ASSERT_EQ(first.State()["view"], "ARCADE");
    }

    std::string closedAt, periodStarted;
    int stars = 0;
    {
        Session s(dir, AddSeconds(start, 60));
        s.Step(3.0);
        ASSERT_EQ(s.State()["view"], "MENU");
        ASSERT_TRUE(s.Popup("DAILY")) << s.State().dump();
        ASSERT_EQ(s.Click("DailyClose")["ok"], true);
        s.Step(1.0);
        const Json before = s.Prefs();
        const Json missionsBefore = Record(before, "MissionReceiveData");
        ASSERT_FALSE(missionsBefore.is_discarded());
        const std::string clickedAt = s.State()["now"];

        ASSERT_EQ(s.Click("LevelMode")["ok"], true);
        s.Step(3.0);
        ASSERT_TRUE(s.Popup("RULE"));
        ASSERT_EQ(s.Click("RuleClose")["ok"], true);
        s.Step(1.0);
        ASSERT_TRUE(ClearTableByTaps(s));
        // What a quit at the last meld would keep: the result has not shown yet and the last
        // meld's stars are still flying, yet the whole win is booked.
        ASSERT_FALSE(s.Popup("RESULT"));
        const Json atTheWin = s.Prefs();
        s.Step(2.5);
        ASSERT_TRUE(s.Popup("RESULT")) << s.State().dump();
        s.Step(1.0);  // a box or the bonus-gift draw follows after 0.5 s
        Json st = s.State();
        stars = st["game_stars"];
        ASSERT_GE(stars, 5);  // five melds, at least one star each
        const Json after = s.Prefs();

        // Every key that changed, and nothing else.
        std::set<std::string> changed;
        for (auto& [key, value] : after.items())
            if (!before.contains(key) || before[key] != value) changed.insert(key);
        for (auto& [key, value] : before.items())
            EXPECT_TRUE(after.contains(key)) << key << " was deleted";
        const std::set<std::string> expected{"LevelUnlocks", "CompletedCount", "TotalStars",
                                             "VitalityData", "BoxData", "MissionReceiveData"};
        EXPECT_EQ(changed, expected) << "before " << before.dump() << "\nafter " << after.dump();

        EXPECT_EQ(after["LevelUnlocks"], 2);
        EXPECT_EQ(after["CompletedCount"], 1);
        EXPECT_EQ(after["TotalStars"], stars);
        EXPECT_EQ(atTheWin, after) << "the win, its stars and their box progress commit at the last meld";
        EXPECT_EQ(after.value("Level", 1), 1) << "the level played stays chosen until the menu";

        // One point spent from full: the period starts at the click and nobody has touched it since.
        const Json vitality = Record(after, "VitalityData");
        EXPECT_FALSE(before.contains("VitalityData")) << "a full meter read from defaults writes nothing";
        EXPECT_EQ(vitality["vitality"], 4);
        EXPECT_LE(ElapsedSeconds(At(vitality["lastTimer"]), At(clickedAt)), 1) << vitality.dump();

        EXPECT_EQ(Record(after, "BoxData"), Json::parse(R"({"levelCount":1,"starCount":)" +
                                                        std::to_string(stars) + "}"));

        // The won level is one step of the "complete levels" mission (index 1), nothing else.
        Json missions = Record(after, "MissionReceiveData");
        Json expectMissions = missionsBefore;
        expectMissions["daily_Desc"][1] = missionsBefore["daily_Desc"][1].get<int>() + 1;  // progress, not claims
        EXPECT_EQ(missions, expectMissions);

        // A second point spent while the period runs leaves the period alone.
        for (auto& r : st["reward_popups"])
            if (r == "BOX") s.Click("Rewards/BoxReward/Buttons/BoxReward");
        if (s.Popup("GIFT_2")) s.Click("Gift2Close");
        ASSERT_EQ(s.Click("Next")["ok"], true) << s.State().dump();
        s.Step(3.0);
        const Json spent = Record(s.Prefs(), "VitalityData");
        EXPECT_EQ(spent["vitality"], 3);
        EXPECT_EQ(spent["lastTimer"], vitality["lastTimer"]);
        closedAt = s.State()["now"];
        periodStarted = vitality["lastTimer"];
    }

    // Reopened twenty minutes after the period began: one period has passed, the unfinished five
    // minutes carry over, and the regeneration goes on in the new process.
    const platform::DateTime periodStart = At(periodStarted);
    const platform::DateTime reopened = AddSeconds(periodStart, 20 * 60 + 30);
    ASSERT_GT(ElapsedSeconds(reopened, periodStart), ElapsedSeconds(At(closedAt), periodStart));
    Session again(dir, reopened);
    Json st = again.State();
    EXPECT_EQ(st["level_unlocks"], 2);
    EXPECT_EQ(st["total_stars"], stars);
    EXPECT_EQ(st["vitality"], 4);
    Json prefs = again.Prefs();
    EXPECT_EQ(Record(prefs, "VitalityData"),
              Json({{"vitality", 4}, {"lastTimer", TimestampText(AddSeconds(periodStart, 15 * 60))}}));
    EXPECT_EQ(prefs["CompletedCount"], 1);
    EXPECT_EQ(Record(prefs, "BoxData")["levelCount"], 1);
    again.Step(3.0);
    EXPECT_EQ(again.State()["view"], "MENU");
    EXPECT_EQ(again.State()["level"], 2) << "the menu chooses the highest unlocked level";

    // Forty minutes on with the game open: the running period ends and the meter is full.
    ASSERT_EQ(again.Ask({{"cmd", "clock"}, {"advance", 2400}})["ok"], true);
    again.Step(1.5);
    EXPECT_EQ(again.State()["vitality"], 5);
    EXPECT_EQ(Record(again.Prefs(), "VitalityData")["vitality"], 5);
    std::filesystem::remove_all(dir);
}

TEST(ProgressKeys, ALostDealSpendsItsPointAndBooksNoneOfItsStars) {
    const std::string dir = Dir() + "_loss";
    std::filesystem::remove_all(dir);
    const platform::DateTime start = At("2024/10/5 12:00:00");
    { Session(dir, start).Step(3.0); }  // the first launch's arcade
    Session s(dir, AddSeconds(start, 60));
    s.Step(3.0);
    ASSERT_EQ(s.Click("DailyClose")["ok"], true);
    s.Step(1.0);
    const Json before = s.Prefs();
    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    s.Step(3.0);
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    s.Step(1.0);
    ASSERT_TRUE(ClearTableByTaps(s, 1));  // stars at stake
    s.Step(1.0);
    ASSERT_GE(s.State()["game_stars"], 1);
    ASSERT_TRUE(FillTheBar(s)) << s.State().dump();
    ASSERT_TRUE(s.Popup("SELECTED"));
    ASSERT_EQ(s.Click("SelectCancle")["ok"], true);
    s.Step(0.1);
    ASSERT_TRUE(s.Popup("RESULT")) << "a loss shows at once";
    s.Step(2.0);
    const Json st = s.State();
    EXPECT_EQ(st["level_unlocks"], 1);
    EXPECT_EQ(st["total_stars"], 0);
    EXPECT_EQ(st["reward_popups"], Json::array());

    const Json after = s.Prefs();
    std::set<std::string> changed;
    for (auto& [key, value] : after.items())
        if (!before.contains(key) || before[key] != value) changed.insert(key);
    EXPECT_EQ(changed, std::set<std::string>{"VitalityData"}) << after.dump();
    EXPECT_EQ(Record(after, "VitalityData")["vitality"], 4);
    std::filesystem::remove_all(dir);
}

TEST(ProgressKeys, AReviveByVideoEmptiesTheBarKeepsTheClockAndCountsTheVideo) {
    const std::string dir = Dir() + "_revive";
    std::filesystem::remove_all(dir);
    const platform::DateTime start = At("2024/10/5 12:00:00");
    { Session(dir, start).Step(3.0); }
    Session s(dir, AddSeconds(start, 60));
    s.Step(3.0);
    ASSERT_EQ(s.Click("DailyClose")["ok"], true);
    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    s.Step(3.0);
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    s.Step(1.0);
    ASSERT_TRUE(FillTheBar(s));
    const Json before = s.Prefs();
    const double clock = s.State()["timer"];
    s.Step(2.0);
    EXPECT_EQ(s.State()["timer"], clock) << "the offer stops the clock";

    ASSERT_EQ(s.Click("SelectReward")["ok"], true);
    Json st = s.State();
    EXPECT_EQ(st["state"], "GAME");
    EXPECT_TRUE(st["bar"]["tiles"].empty());
    EXPECT_NEAR(st["timer"].get<double>(), clock, 0.25) << "a full bar's revive keeps the clock";
    const Json after = s.Prefs();
    std::set<std::string> changed;
    for (auto& [key, value] : after.items())
        if (!before.contains(key) || before[key] != value) changed.insert(key);
    EXPECT_EQ(changed, (std::set<std::string>{"RewardedCount", "MissionReceiveData"})) << after.dump();
    EXPECT_EQ(after["RewardedCount"], 1);
    Json missions = Record(before, "MissionReceiveData");
    missions["daily_Desc"][2] = missions["daily_Desc"][2].get<int>() + 1;
    EXPECT_EQ(Record(after, "MissionReceiveData"), missions);
    std::filesystem::remove_all(dir);
}
