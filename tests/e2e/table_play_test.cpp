// Whole deals played through the automation layer: a heap dealt onto the table, tapped melds
// into the bar through the real picker and physics, down to the win call; a large deal settles.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "bar/meld_finders.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/random.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"

using Json = Automation::Json;

namespace {
struct TablePlay : ::testing::Test {
    std::unique_ptr<MainScene> scene;
    void SetUp() override {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        ASSERT_TRUE(scene->startError.empty()) << scene->startError;
    }
    Json Ask(const Json& req) {
        Json j = Json::parse(scene->automation.HandleLine(req.dump()), nullptr, false);
        EXPECT_TRUE(j.is_object());
        return j;
    }
    Json Step(double s) { return Ask({{"cmd", "step"}, {"seconds", s}}); }
    Json State() { return Ask({{"cmd", "state"}}); }
    Json Click(const std::string& button) { return Ask({{"cmd", "click"}, {"button", button}}); }
    // The popups that can greet the menu, with the button that closes each.
    void CloseMenuPopups() {
        static const std::map<std::string, std::string> kClose = {
            {"DAILY", "DailyClose"},       {"FIRSTGIFT", "FirstClose"}, {"ARCADEUNLOCK", "ArcadeUnlockClose"},
            {"GIFT", "GiftClose"},         {"GIFT_1", "Gift1Close"},    {"GIFT_2", "Gift2Close"}};
        for (int i = 0; i < 5 && !State()["popups"].empty(); ++i) {
            const std::string popup = State()["popups"].back();
            ASSERT_TRUE(kClose.count(popup)) << "no way known to close " << popup;
            Step(0.4);  // the popup's scale-in
            ASSERT_EQ(Click(kClose.at(popup))["ok"], true) << popup;
            Step(0.1);
        }
        ASSERT_TRUE(State()["popups"].empty());
    }
    // The level is reached as a player reaches it: the first launch's arcade round, "Home" from
    // its settings, "LevelMode" in the menu (which starts the highest unlocked level, so the save
    // is given that level first), then "RuleClose" on the rules popup of the deal.
    void StartLevel(int level) {
        // Loading, then the first launch's arcade round: its settings open once play has begun,
        // after the opening drop of gold.
        for (int i = 0; i < 100 && State()["state"] != "GAME"; ++i) Step(0.1);
        ASSERT_EQ(State()["view"], "ARCADE");
        // The settings open once the round has begun (not during its opening drop of gold).
        for (int i = 0; i < 100 && State()["state"] != "GAME"; ++i) Step(0.1);
        if (DataMgr::Level_Unlocks() < level) DataMgr::Level_Unlocks(level);
        ASSERT_EQ(Click("Setting")["ok"], true);
        Step(0.4);
        ASSERT_EQ(Click("Home")["ok"], true);
        Step(2.0);  // the curtain
        ASSERT_EQ(State()["view"], "MENU");
        CloseMenuPopups();
        ASSERT_EQ(State()["level"], level);
        // The deal depends on the seed alone, not on what the start-up (arcade, missions,
        // ranking) happened to draw before it.
        platform::Random::Seed(MainScene::kDefaultHeadlessSeed);
        ASSERT_EQ(Click("LevelMode")["ok"], true);
        for (int i = 0; i < 400 && State()["popups"] != Json::array({"RULE"}); ++i) Step(0.1);
        ASSERT_EQ(State()["popups"], Json::array({"RULE"}));
        CloseRules();
    }
    void CloseRules() {
        Step(0.4);  // the popup's scale-in
        ASSERT_EQ(Click("RuleClose")["ok"], true);
        ASSERT_EQ(State()["state"], "GAME");
    }
    // Play pauses under a fresh deal's rules (the big deal below) and under the prop tile's
    // offer, which the player declines: the tile then lies on the table, out of the plan.
    void ClosePopupWhenPaused() {
        Json s = State();
        if (s["state"] != "PAUSED") return;
        if (s["popups"].empty() && s["reward_popups"].empty()) {
            Step(0.3);  // a fresh deal stands for a quarter second before its rules show
            s = State();
        }
        if (s["reward_popups"] == Json::array({"PROP"})) {
            Step(0.4);
            ASSERT_EQ(Click("PropCancel")["ok"], true);
            ASSERT_EQ(State()["state"], "GAME");
            return;
        }
        ASSERT_EQ(s["popups"], Json::array({"RULE"})) << "play paused by another popup";
        CloseRules();
    }

    struct Seen {
        int id;
        TILE_TYPE face;
    };
    // The visible tiles that can be picked now, as a player sees them.
    std::vector<Seen> Pickable(const Json& s) {
        std::vector<Seen> out;
        for (const Json& t : s["tiles"])
            if (t["visible"] == true && t["state"] == "NORMAL")
                out.push_back({t["id"].get<int>(), *TileTypeFromName(t["face"].get<std::string>())});
        return out;
    }
    // A split of the faces still in play into melds (the deal is made of whole melds, but a
    // careless order can strand a tile, so the player plans): depth-first over the smallest
    // face left, remembering splits that failed.
    using Counts = std::map<TILE_TYPE, int>;
    bool Plan(Counts& c, std::vector<std::vector<TILE_TYPE>>& out, std::set<std::string>& dead) {
        while (!c.empty() && c.begin()->second == 0) c.erase(c.begin());
        if (c.empty()) return true;
        std::string key;
        for (auto& [f, n] : c) key += std::to_string(ToInt(f)) + ":" + std::to_string(n) + ",";
        if (dead.count(key)) return false;
        const Group_Rules& rules = TileMgr::Instance->tile_Groups.rules;
        const TILE_TYPE f = c.begin()->first;
        std::vector<std::vector<TILE_TYPE>> options;
        for (MATCH_TYPE kind : {MATCH_TYPE::CHI, MATCH_TYPE::PENG})
            for (TILE_TYPE p : melds::GetMatchType(kind, f, rules))
                if (melds::Accepts(kind, f) || melds::Accepts(kind, p)) options.push_back({f, p});
        if (IsDFace(f)) options.push_back({f, f});
        if (IsSingleFace(f)) options.push_back({f, f, f});
        for (auto& m : options) {
            // The meld must really clear when its last tile lands on the others.
            std::vector<TILE_TYPE> rest(m.begin(), m.end() - 1);
            if (!melds::Find_BarMeld(rest, m.back(), rules).found) continue;
            Counts need;
            for (TILE_TYPE t : m) need[t]++;
            bool ok = true;
            for (auto& [t, n] : need) ok = ok && c.count(t) && c[t] >= n;
            if (!ok) continue;
            for (auto& [t, n] : need) c[t] -= n;
            out.push_back(m);
            Counts copy = c;
            if (Plan(copy, out, dead)) return true;
            out.pop_back();
            for (auto& [t, n] : need) c[t] += n;
        }
        dead.insert(key);
        return false;
    }
    // Taps one planned meld whose tiles are all in sight (or, failing that, the part of one
    // that is). Returns the number of taps made.
    int TapAMeld() {
        Json s = State();
        if (!s["bar"]["tiles"].empty()) return 0;  // the plan keeps the bar empty between melds
        Counts c;
        for (const Json& t : s["tiles"]) c[*TileTypeFromName(t["face"].get<std::string>())]++;
        std::vector<std::vector<TILE_TYPE>> plan;
        std::set<std::string> dead;
        if (!Plan(c, plan, dead)) {
            ADD_FAILURE() << "the faces in play split into no melds";
            return 0;
        }
        std::vector<Seen> seen = Pickable(s);
        auto tap = [&](int id) {
            Json a = Ask({{"cmd", "tap"}, {"tile", id}});
            EXPECT_EQ(a["picked"], id) << a.dump() << " bar " << State()["bar"].dump();
        };
        for (const auto& m : plan) {
            std::vector<int> ids;
            std::vector<bool> used(seen.size(), false);
            for (TILE_TYPE f : m)
                for (size_t i = 0; i < seen.size(); ++i)
                    if (!used[i] && seen[i].face == f) {
                        used[i] = true;
                        ids.push_back(seen[i].id);
                        break;
                    }
            if (ids.size() == m.size()) {
                for (int id : ids) tap(id);
                return static_cast<int>(ids.size());
            }
        }
        return 0;
    }
    // Plays until the table is empty; false when stuck or the bar filled up.
    bool ClearTable(int maxRounds) {
        for (int round = 0; round < maxRounds; ++round) {
            Json s = State();
            if (s["tiles"].empty()) return true;
            if (s["state"] != "GAME") {
                ADD_FAILURE() << "play stopped in state " << s["state"] << (GameMgr::TimeEnd ? " (time out)" : "")
                              << " bar " << s["bar"].dump();
                return false;
            }
            if (TapAMeld() == 0) {
                ADD_FAILURE() << "no meld in sight with " << s["tiles"].size() << " tiles left: " << s["tiles"].dump()
                              << " bar " << s["bar"].dump();
                return false;
            }
            Step(0.8);
            ClosePopupWhenPaused();
        }
        return State()["tiles"].empty();
    }
};
}  // namespace

TEST_F(TablePlay, AHeapDealIsClearedByTapsAndWins) {
    DataMgr::Level_Unlocks(9);  // 14 groups of pairs and quads
    StartLevel(9);
    Step(4.0);  // the heap settles
    Json s = State();
    ASSERT_GT(s["tiles"].size(), 20u);
    EXPECT_EQ(s["level"], 9);
    ASSERT_TRUE(ClearTable(200));
    s = State();
    EXPECT_EQ(s["bar"]["slots"], 0);
    EXPECT_EQ(s["state"], "RESULT");  // the win was booked
    EXPECT_EQ(s["level_unlocks"], 10);
}

TEST_F(TablePlay, ABigDealSettlesAndClears) {
    StartLevel(1);
    Step(3.0);
    // A deal of 120 groups on top of the level's start.
    TileMgr::Instance->Clear_Tiles();
    TileMgr::Instance->Create_Tiles(30, 120, 10, static_cast<int>(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
    for (int i = 0; i < 200 && TileMgr::Instance->Spawning(); ++i) Step(0.5);
    ASSERT_FALSE(TileMgr::Instance->Spawning());
    Step(1.0);
    ClosePopupWhenPaused();
    GameMgr::Instance->timer = 3600;  // the clock of level 1 is not meant for 300 tiles
    int awake = 0;
    // The heap's settling time depends on the exact frame the deal starts on; 30 s is ample.
    for (int i = 0; i < 60; ++i) {
        Step(0.5);
        awake = scene->physics.AwakeBodyCount();
        if (awake == 0) break;
    }
    EXPECT_EQ(awake, 0) << "the heap never fell asleep";
    Json s = State();
    ASSERT_GT(s["tiles"].size(), 240u);
    for (const Json& t : s["tiles"]) {
        ASSERT_GT(t["screen"][0].get<double>(), 0.0);
        ASSERT_LT(t["screen"][0].get<double>(), 1080.0);
    }
    ASSERT_TRUE(ClearTable(400));
}

TEST_F(TablePlay, APointPatternDealDimsCoveredTilesAndClearsFromTheTop) {
    DataMgr::Level_Unlocks(7);
    StartLevel(7);
    Step(1.0);
    Json s = State();
    ASSERT_EQ(s["tiles"].size(), 51u);  // the heart layout, one tile per point
    int dimmed = 0;
    for (const Json& t : s["tiles"]) dimmed += t["state"] == "DISABLE";
    EXPECT_GT(dimmed, 0) << "tiles of the lower layer lie under others";
    // A covered tile is refused as a miss.
    for (const Json& t : s["tiles"])
        if (t["state"] == "DISABLE" && t["visible"] == true) {
            Json a = Ask({{"cmd", "tap"}, {"tile", t["id"]}});
            EXPECT_TRUE(a["picked"].is_null()) << a.dump();
            break;
        }
    ASSERT_TRUE(ClearTable(200));
    EXPECT_EQ(State()["state"], "RESULT");
}

TEST_F(TablePlay, TapsThatCannotPickSayWhy) {
    StartLevel(2);
    Step(3.0);
    Json a = Ask({{"cmd", "tap"}, {"tile", 99999}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("no tile 99999"), std::string::npos);
    const int id = State()["tiles"][0]["id"];
    ASSERT_EQ(Click("Setting")["ok"], true);  // play pauses under the settings
    a = Ask({{"cmd", "tap"}, {"tile", id}});
    EXPECT_TRUE(a["picked"].is_null());
    EXPECT_EQ(a["reason"], "the table takes no taps in state PAUSED");
}
