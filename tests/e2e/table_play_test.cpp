// Whole deals played through the automation layer: a heap dealt onto the table, tapped melds
// into the bar through the real picker and physics, down to the win call; a large deal settles.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bar/meld_finders.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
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
    // Until the screens exist, the level is started as the "LevelMode" button would and the
    // rules popup closed as "RuleClose" would.
    void StartLevel(int level) {
        Step(3.0);  // loading, then the first launch's arcade round
        DataMgr::Level(level);
        GameMgr::Instance->mode = GAME_MODE::LEVEL;
        GameMgr::Instance->Game_Ready(true, false, false);
        for (int i = 0; i < 400 && State()["state"] != "PAUSED"; ++i) Step(0.1);
        ASSERT_EQ(State()["state"], "PAUSED");
        GameMgr::Instance->state = GAME_STATE::GAME;
    }
    void ClosePopupWhenPaused() {
        if (State()["state"] == "PAUSED") GameMgr::Instance->state = GAME_STATE::GAME;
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
    // Taps a group that clears at once: a tile that melds with the bar, else a visible pair or
    // triple that melds by itself. Returns the number of taps made (0: nothing found).
    int TapAMeld() {
        const Group_Rules& rules = TileMgr::Instance->tile_Groups.rules;
        Json s = State();
        std::vector<TILE_TYPE> bar;
        for (const Json& t : s["bar"]["tiles"]) bar.push_back(*TileTypeFromName(t["face"].get<std::string>()));
        std::vector<Seen> seen = Pickable(s);
        auto tap = [&](int id) {
            Json a = Ask({{"cmd", "tap"}, {"tile", id}});
            if (getenv("TAPLOG")) std::printf("tap %d -> %s bar %s\n", id, a.dump().c_str(), State()["bar"].dump().c_str());
            EXPECT_EQ(a["ok"], true) << a.dump();
            EXPECT_EQ(a["picked"], id) << a.dump() << " bar " << State()["bar"].dump();
        };
        for (const Seen& t : seen)
            if (!bar.empty() && melds::Find_BarMeld(bar, t.face, rules).found) {
                tap(t.id);
                return 1;
            }
        for (size_t i = 0; i < seen.size(); ++i)
            for (size_t j = 0; j < seen.size(); ++j) {
                if (i == j) continue;
                std::vector<TILE_TYPE> one = {seen[i].face};
                melds::Meld m = melds::Find_BarMeld(one, seen[j].face, rules);
                if (m.found) {
                    tap(seen[i].id);
                    tap(seen[j].id);
                    return 2;
                }
                for (size_t k = j + 1; k < seen.size(); ++k) {
                    if (k == i) continue;
                    // Three equal singles (a KEZI); anything else would leave a tile behind.
                    if (IsSingleFace(seen[i].face) && seen[i].face == seen[j].face && seen[j].face == seen[k].face) {
                        tap(seen[i].id);
                        tap(seen[j].id);
                        tap(seen[k].id);
                        return 3;
                    }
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
                ADD_FAILURE() << "no meld in sight with " << s["tiles"].size() << " tiles left";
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
    DataMgr::Level_Unlocks(5);
    StartLevel(5);
    Step(4.0);  // the heap settles
    Json s = State();
    ASSERT_GT(s["tiles"].size(), 20u);
    EXPECT_EQ(s["level"], 5);
    ASSERT_TRUE(ClearTable(200));
    s = State();
    EXPECT_EQ(s["bar"]["slots"], 0);
    EXPECT_EQ(s["state"], "RESULT");  // the win was booked
    EXPECT_EQ(s["level_unlocks"], 6);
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
    for (int i = 0; i < 40; ++i) {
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
