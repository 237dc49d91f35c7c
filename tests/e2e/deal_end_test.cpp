// How a deal of level 1 ends, played through the automation protocol: a win made by the
// auto-match stays a win, the loss page, the clock under the rules popup, and the revive
// offers when the clock runs out while a tile flies or while the other offer is open.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/tile_mgr.h"
#include "e2e/automation_session.h"
#include "game/game_mgr.h"
#include "game/level_mgr.h"
#include "progress/data_mgr.h"

namespace {
using e2e::ClearTableByTaps;
using e2e::Json;
using e2e::Session;

// A player past the first launch, in the bare menu.
std::unique_ptr<Session> AtTheMenu() {
    auto s = std::make_unique<Session>();
    DataMgr::GameGuide_1(false);
    s->Step(3.0);
    EXPECT_EQ(s->State()["state"], "MENU");
    if (s->Popup("DAILY")) {
        EXPECT_EQ(s->Click("DailyClose")["ok"], true);
    }
    return s;
}

// "LevelMode" up to the open rules popup.
void DealLevel(Session& s) {
    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    for (int i = 0; i < 100 && !s.Popup("RULE"); ++i) s.Step(0.1);
    ASSERT_TRUE(s.Popup("RULE"));
    s.Step(0.4);  // the popup's scale-in
}

void PlayLevel(Session& s) {
    DealLevel(s);
    ASSERT_EQ(s.Click("RuleClose")["ok"], true);
    s.Step(1.0);
}

// Taps tiles of distinct faces, counts[i] of the i-th, so that no meld forms; true when all
// were taken. Faces already in the bar are left alone.
bool TapWithoutMeld(Session& s, const std::vector<int>& counts) {
    std::map<std::string, int> taken;
    const Json start = s.State();
    for (auto& t : start["bar"]["tiles"]) taken[t["face"]] = 99;
    for (int need : counts) {
        bool done = false;
        for (int attempt = 0; attempt < 5 && !done; ++attempt) {
            std::map<std::string, std::vector<int>> free;
            const Json st = s.State();
            for (auto& t : st["tiles"])
                if (t["state"] == "NORMAL" && t["visible"] == true) free[t["face"]].push_back(t["id"]);
            for (auto& [face, ids] : free) {
                if (taken.count(face) || static_cast<int>(ids.size()) < need) continue;
                int got = 0;
                for (int i = 0; i < need; ++i) {
                    if (!s.Ask({{"cmd", "tap"}, {"tile", ids[static_cast<size_t>(i)]}})["picked"].is_null()) ++got;
                    s.Step(0.3);
                }
                if (got != need) return false;
                taken[face] = need;
                done = true;
                break;
            }
            if (!done) s.Step(0.5);
        }
        if (!done) return false;
    }
    return true;
}

// Picks one free tile whose face the bar holds `inBarAlready` of, and at once lets the clock
// run out: the time-out offer opens while the tile flies.
void TapAndRunOutOfTime(Session& s, int inBarAlready) {
    std::map<std::string, int> inBar;
    const Json st = s.State();
    for (auto& t : st["bar"]["tiles"]) ++inBar[t["face"]];
    for (auto& t : st["tiles"]) {
        if (t["state"] != "NORMAL" || t["visible"] != true) continue;
        if ((inBar.count(t["face"]) ? inBar[t["face"]] : 0) != inBarAlready) continue;
        if (s.Ask({{"cmd", "tap"}, {"tile", t["id"]}})["picked"].is_null()) continue;
        GameMgr::Instance->timer = 0.0f;
        s.Step(0.1);
        ASSERT_EQ(s.State()["state"], "SELECTED");
        ASSERT_EQ(s.TextAt("Selected/Panel/Title"), "时间耗尽");
        return;
    }
    FAIL() << "no tile to fly";
}

// The result of a deal on screen after its popup had time to open.
void ExpectWinShown(Session& s) {
    Json st = s.State();
    EXPECT_EQ(st["state"], "RESULT");
    EXPECT_TRUE(Session::Popup(st, "RESULT")) << st["popups"].dump();
    EXPECT_FALSE(Session::Popup(st, "SELECTED"));
    EXPECT_EQ(s.TextAt("Result/Panel/Win/WinTitle"), "恭喜通关");
    EXPECT_EQ(s.TextAt("Result/Panel/Fail/FailTitle"), "<not shown>");
    EXPECT_EQ(st["level_unlocks"], 2);
}
}  // namespace

// The last meld made by the auto-match, bought at the prop button or taken free from a prop
// tile, wins: the state stays RESULT through the time the clock would have run.
TEST(DealEnd, AWinByTheAutoMatchStaysAWinPastTheClock) {
    for (const std::string way : {"UseProp_1", "prop tile"}) {
        SCOPED_TRACE(way);
        auto s = AtTheMenu();
        PlayLevel(*s);
        if (way == "UseProp_1") {
            ASSERT_TRUE(ClearTableByTaps(*s, 4));  // five melds: one is left
            ASSERT_EQ(s->Click("Prop_1")["ok"], true);
            s->Step(0.4);
            ASSERT_EQ(s->Click("UseProp_1")["ok"], true);
        } else {
            ASSERT_TRUE(ClearTableByTaps(*s, 3));
            GameMgr::PropTile = true;  // as after 30 s of play
            TileMgr::Instance->tile_PropProb = 10;
            ASSERT_TRUE(ClearTableByTaps(*s, 1));  // this meld drops a prop tile and offers it
            s->Step(1.5);
            ASSERT_EQ(s->State()["reward_popups"], Json::array({"PROP"}));
            ASSERT_EQ(s->Click("PropReward")["ok"], true);  // the video, watched
        }
        Json st = s->State();
        EXPECT_TRUE(st["tiles"].empty());
        EXPECT_EQ(st["state"], "RESULT");
        s->Step(2.5);
        ExpectWinShown(*s);
        s->Step(st["timer"].get<double>() + 2.0);
        ExpectWinShown(*s);
    }
}

TEST(DealEnd, TheLossPageOffersRetryAndHomeButNoLevelBeyondTheUnlocked) {
    auto s = AtTheMenu();
    PlayLevel(*s);
    ASSERT_TRUE(TapWithoutMeld(*s, {2, 2, 2}));
    s->Step(0.5);
    ASSERT_EQ(s->State()["state"], "SELECTED");
    ASSERT_EQ(s->Click("SelectCancle")["ok"], true);
    s->Step(0.5);
    EXPECT_EQ(s->TextAt("Result/Panel/Fail/FailTitle"), "闯关失败");
    EXPECT_FALSE(s->Shown("Result/Panel/LevelButtons/Next"));
    EXPECT_NE(s->Click("Next")["ok"], true);
    EXPECT_TRUE(s->Shown("Result/Panel/LevelFailButtons/Home"));
    EXPECT_TRUE(s->Shown("Result/Panel/LevelFailButtons/Retry"));
    const int vitality = s->State()["vitality"];
    ASSERT_EQ(s->Click("Retry")["ok"], true);
    s->Step(3.0);
    Json st = s->State();
    EXPECT_EQ(st["level"], 1);
    EXPECT_EQ(st["level_unlocks"], 1);
    EXPECT_EQ(st["vitality"], vitality - 1);
    EXPECT_TRUE(Session::Popup(st, "RULE"));
}

TEST(DealEnd, TheClockStandsUntilTheRulesAreClosed) {
    auto s = AtTheMenu();
    DealLevel(*s);
    const float clock = static_cast<float>(LevelMgr::Instance->levels[0].timer_Lv1);
    EXPECT_EQ(s->State()["timer"].get<float>(), clock);
    s->Step(2.0);
    EXPECT_EQ(s->State()["timer"].get<float>(), clock);
    ASSERT_EQ(s->Click("RuleClose")["ok"], true);
    s->Step(1.0);
    EXPECT_NEAR(s->State()["timer"].get<float>(), clock - 1.0f, 0.15f);
}

// The clock runs out while a tile is in the air, or while the full-bar offer is open: each
// revive leaves a game the player can go on with.
TEST(DealEnd, RevivesWhenTheClockAndTheBarRunOutTogether) {
    {
        SCOPED_TRACE("the sixth tile fills the bar under the time-out offer");
        auto s = AtTheMenu();
        PlayLevel(*s);
        ASSERT_TRUE(TapWithoutMeld(*s, {2, 2, 1}));
        TapAndRunOutOfTime(*s, 1);
        s->Step(0.5);  // it lands: the bar is full
        ASSERT_EQ(s->State()["bar"]["slots"], 6);
        ASSERT_EQ(s->Click("SelectReward")["ok"], true);
        s->Step(0.5);
        Json st = s->State();
        ASSERT_EQ(st["state"], "SELECTED") << "a full bar after the revive is offered at once";
        EXPECT_EQ(s->TextAt("Selected/Panel/Title"), "空槽满了");
        EXPECT_GT(st["timer"].get<float>(), 59.0f);
        ASSERT_EQ(s->Click("SelectReward")["ok"], true);
        s->Step(0.5);
        st = s->State();
        EXPECT_EQ(st["state"], "GAME");
        EXPECT_EQ(st["bar"]["slots"], 0);
        EXPECT_TRUE(TapWithoutMeld(*s, {1})) << "a pick fits again";
    }
    {
        SCOPED_TRACE("the last meld lands under the time-out offer");
        auto s = AtTheMenu();
        PlayLevel(*s);
        ASSERT_TRUE(ClearTableByTaps(*s, 4));
        ASSERT_TRUE(TapWithoutMeld(*s, {2}));
        TapAndRunOutOfTime(*s, 2);
        s->Step(0.5);  // the meld clears the table: the win is booked under the offer
        EXPECT_EQ(s->State()["state"], "RESULT");
        // Declining the offer still on screen loses nothing.
        s->Click("SelectCancle");
        s->Step(2.5);
        ExpectWinShown(*s);
    }
    {
        SCOPED_TRACE("the clock runs out under the full-bar offer");
        auto s = AtTheMenu();
        PlayLevel(*s);
        ASSERT_TRUE(TapWithoutMeld(*s, {2, 2, 2}));
        s->Step(0.5);
        ASSERT_EQ(s->State()["state"], "SELECTED");
        GameMgr::Instance->timer = 0.0f;
        s->Step(1.0);
        EXPECT_EQ(s->TextAt("Selected/Panel/Title"), "空槽满了");
        ASSERT_EQ(s->Click("SelectReward")["ok"], true);
        s->Step(0.5);
        EXPECT_EQ(s->State()["state"], "SELECTED") << "the time that ran out is offered next";
        EXPECT_EQ(s->TextAt("Selected/Panel/Title"), "时间耗尽");
    }
}

// Once the tiles in play can form no meld, the deal is lost at once, whichever meld took the
// last partners away: one made in the bar, one of the auto-match, or one that lands under the
// time-out offer. No revive is offered (it would leave the same tiles), and nothing reopens.
TEST(DealEnd, ADealThatCanNoLongerMeldIsLostAtOnce) {
    for (const std::string way : {"bar", "auto-match", "under the time-out offer"}) {
        SCOPED_TRACE(way);
        auto s = AtTheMenu();
        DealLevel(*s);
        // A double tile a triplets-only deal never pairs: stranded once the triplets are gone.
        ASSERT_TRUE(TileMgr::Instance->Spawn_Tile(TILE_TYPE::DOT_D5, {-5.0f, 0.36f, 2.0f}));
        ASSERT_EQ(s->Click("RuleClose")["ok"], true);
        s->Step(1.0);
        s->Ask({{"cmd", "events"}});
        if (way == "bar") {
            ASSERT_TRUE(ClearTableByTaps(*s, 4));
            EXPECT_EQ(s->State()["state"], "GAME") << "a meld is still possible";
            ASSERT_TRUE(ClearTableByTaps(*s, 1));
        } else if (way == "auto-match") {
            ASSERT_TRUE(ClearTableByTaps(*s, 4));
            ASSERT_EQ(s->Click("Prop_1")["ok"], true);
            s->Step(0.4);
            ASSERT_EQ(s->Click("UseProp_1")["ok"], true);
        } else {
            ASSERT_TRUE(ClearTableByTaps(*s, 4));
            ASSERT_TRUE(TapWithoutMeld(*s, {2}));
            TapAndRunOutOfTime(*s, 2);
            s->Step(0.5);  // the meld lands and takes the last partners
        }
        Json st = s->State();
        EXPECT_EQ(st["state"], "RESULT");
        EXPECT_EQ(st["popups"], Json::array({"RESULT"}));
        ASSERT_EQ(st["tiles"].size(), 1u);
        EXPECT_EQ(st["tiles"][0]["face"], "DOT_D5");
        if (way != "under the time-out offer") EXPECT_GT(st["timer"].get<float>(), 30.0f) << "lost before the clock";
        EXPECT_EQ(s->Ask({{"cmd", "events"}})["messages"], Json::array({"没有可以消除的麻将了"}));
        s->Step(0.5);
        EXPECT_EQ(s->TextAt("Result/Panel/Fail/FailTitle"), "闯关失败");
        EXPECT_EQ(s->State()["level_unlocks"], 1);
        s->Step(st["timer"].get<double>() + 2.0);
        st = s->State();
        EXPECT_EQ(st["state"], "RESULT");
        EXPECT_EQ(st["popups"], Json::array({"RESULT"}));
    }
}

// The clock runs out around the moment a meld drops a prop tile and its offer opens: whether
// the offer is taken or declined, and whichever comes first, the time-out is offered and play
// never goes on under an empty clock.
TEST(DealEnd, APropTileOfferAroundTheClocksEndKeepsTheTimeOut) {
    for (const std::string answer : {"PropReward", "PropCancel"}) {
        for (int lead = 0; lead <= 30; lead += 2) {
            SCOPED_TRACE(answer + ", clock at " + std::to_string(lead) + "0 ms when the third tile flies");
            auto s = AtTheMenu();
            DealLevel(*s);
            // A quad the deal does not hold: the free auto-match of the prop tile cannot win.
            for (float x : {-5.0f, -3.8f}) ASSERT_TRUE(TileMgr::Instance->Spawn_Tile(TILE_TYPE::DOT_D5, {x, 0.36f, 2.0f}));
            ASSERT_EQ(s->Click("RuleClose")["ok"], true);
            s->Step(1.0);
            GameMgr::PropTile = true;              // as after 30 s of play
            TileMgr::Instance->tile_PropProb = 10;
            ASSERT_TRUE(TapWithoutMeld(*s, {2}));
            // The third tile of the pair's face: it flies 0.2 s and its meld drops the prop tile.
            const Json before = s->State();
            std::map<std::string, int> inBar;
            for (auto& t : before["bar"]["tiles"]) ++inBar[t["face"]];
            bool picked = false;
            for (auto& t : before["tiles"]) {
                if (t["state"] != "NORMAL" || t["visible"] != true || inBar[t["face"]] != 2) continue;
                if (!s->Ask({{"cmd", "tap"}, {"tile", t["id"]}})["picked"].is_null()) picked = true;
                break;
            }
            ASSERT_TRUE(picked);
            GameMgr::Instance->timer = 0.01f * static_cast<float>(lead);
            bool answered = false;
            for (int i = 0; i < 40 && !answered; ++i) {
                s->Step(0.1);
                const Json st = s->State();
                ASSERT_FALSE(st["state"] == "GAME" && !GameMgr::Instance->TimerRunning()) << "play on a dead clock";
                if (st["reward_popups"] == Json::array({"PROP"})) answered = s->Click(answer)["ok"] == true;
            }
            ASSERT_TRUE(answered) << "the prop tile's offer did not open";
            s->Step(1.0);
            Json st = s->State();
            ASSERT_EQ(st["state"], "SELECTED") << st["popups"].dump();
            EXPECT_TRUE(Session::Popup(st, "SELECTED"));
            EXPECT_EQ(s->TextAt("Selected/Panel/Title"), "时间耗尽");
            ASSERT_EQ(s->Click("SelectCancle")["ok"], true);
            s->Step(0.5);
            EXPECT_EQ(s->State()["state"], "RESULT");
        }
    }
}

// "Home" pressed at any moment while a retry waits for the table to clear (and while its
// curtain falls) goes home: no deal follows and no energy is charged.
TEST(DealEnd, HomeDuringARetryCancelsTheDeal) {
    for (double after : {0.0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.8}) {
        SCOPED_TRACE("Home " + std::to_string(after) + " s after Retry");
        auto s = AtTheMenu();
        PlayLevel(*s);
        ASSERT_TRUE(TapWithoutMeld(*s, {2, 2, 2}));
        s->Step(0.5);
        ASSERT_EQ(s->Click("SelectCancle")["ok"], true);
        s->Step(0.5);
        const int vitality = s->State()["vitality"];
        ASSERT_EQ(s->Click("Retry")["ok"], true);
        if (after > 0) s->Step(after);
        const bool home = s->Click("Home")["ok"] == true;
        s->Step(4.0);
        Json st = s->State();
        if (!home) {
            // Covered by the retry's curtain: the retry goes on as a retry does.
            EXPECT_GT(after, 0.15) << "the result's Home takes presses while the retry waits";
            EXPECT_TRUE(Session::Popup(st, "RULE"));
            EXPECT_EQ(st["vitality"], vitality - 1);
            continue;
        }
        EXPECT_EQ(st["state"], "MENU");
        EXPECT_EQ(st["view"], "MENU");
        EXPECT_TRUE(st["tiles"].empty());
        EXPECT_FALSE(Session::Popup(st, "RULE"));
        EXPECT_EQ(st["vitality"], vitality);
    }
}
