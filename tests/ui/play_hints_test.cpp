// What a new player is told during play: the bar's ring as it fills, the arcade's drag hint until
// the first exchange and its "?" kept away during the opening drop, the tutorial's lines, its
// nudge and its HUD, and the rules page's note on double tiles.
#include "arcade/arcade_levels.h"
#include "arcade/arcade_mgr.h"
#include "progress/data_mgr.h"
#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "ui/guide_mgr.h"
#include "ui/play_hints.h"
#include "ui/localization_manager.h"
#include "ui_fixture.h"

namespace {

struct PlayHintsTest : UiFixture {
    bool Shown(const std::string& path) {
        platform::Widget* w = W(path);
        return w && w->ActiveInHierarchy();
    }
    void StartLevel() {
        G().mode = GAME_MODE::LEVEL;
        G().Game_Ready(false, false, false);
        Step(4.0);
        (void)Click("RuleClose");
        Step(0.2);
        ASSERT_EQ(G().state, GAME_STATE::GAME);
    }
    void Pointer(const std::string& action, glm::vec2 p) {
        Ask(Json{{"cmd", "pointer"}, {"action", action}, {"x", p.x}, {"y", p.y}}.dump());
        Step(1.0 / 60.0);
    }
};

}  // namespace

TEST_F(PlayHintsTest, TheBarRingWarnsAtTwoSlotsLeftAndBeatsHarderAtOne) {
    StartLevel();
    TileBar& bar = *TileBar::Instance;
    const std::string ring = "Game/Hud/TileBar/SlotWarn";
    struct Case {
        int extra, taken;
        int level;  // 0 none, 1 amber, 2 red
    };
    for (Case c : {Case{0, 0, 0}, Case{0, 3, 0}, Case{0, 4, 1}, Case{0, 5, 2}, Case{0, 6, 2}, Case{1, 4, 0},
                   Case{1, 5, 1}, Case{1, 6, 2}, Case{2, 6, 1}}) {
        bar.slot_Extra = c.extra;
        bar.slots = c.taken;
        Step(0.05);
        const std::string what = std::to_string(c.taken) + " of " + std::to_string(bar.Capacity());
        EXPECT_EQ(PlayHints::WarnLevel(c.taken, bar.Capacity()), c.level) << what;
        ASSERT_EQ(Shown(ring), c.level > 0) << what;
        if (!c.level) continue;
        auto* img = W(ring)->As<platform::ImageWidget>();
        EXPECT_EQ(img->color.r > 0.8f && img->color.g < 0.4f, c.level == 2) << what << ": red only at one slot left";
        // The ring runs round the usable slots: wider with each bought slot.
        EXPECT_GT(img->size.x, img->size.y * 2.0f) << what << " " << img->size.x << "x" << img->size.y;
    }
    bar.slot_Extra = 0;
    bar.slots = 0;
    // Not on the menu.
    bar.slots = 5;
    G().Game_Menu(false);
    Step(2.0);
    EXPECT_FALSE(Shown(ring));
    bar.slots = 0;
}

TEST_F(PlayHintsTest, TheFirstPickTipSitsOverTheEmptyBarNotTheTable) {
    StartLevel();
    ASSERT_TRUE(Shown("Messages/Tips"));
    const platform::Rect tip = W("Messages/Tips")->CanvasRect();
    const glm::vec2 bar = TileBar::Instance->slot_TileBar->pos_Bar;
    EXPECT_TRUE(tip.Contains(bar)) << "the tip stands over the bar";
    // No tile of the table lies under it.
    Json s = Ask(R"({"cmd":"state"})");
    for (const Json& t : s["tiles"]) {
        const glm::vec2 p{t["screen"][0].get<float>(), t["screen"][1].get<float>()};
        EXPECT_FALSE(tip.Contains(p)) << "tile " << t["id"] << " under the tip";
    }
}

TEST_F(PlayHintsTest, TheArcadeShowsItsDragHintUntilTheFirstExchangeAndHidesItsHelpDuringTheDrop) {
    G().Arcade_Goto();
    Step(2.0);  // the curtain has gone; the opening drop runs
    ASSERT_EQ(G().state, GAME_STATE::READY);
    EXPECT_FALSE(Shown("PlayButtons/Rule")) << "the rules open from GAME only";
    EXPECT_TRUE(Shown("Arcade/Hint"));
    for (int i = 0; i < 40 && G().state != GAME_STATE::GAME; ++i) Step(0.25);
    ASSERT_EQ(G().state, GAME_STATE::GAME);
    EXPECT_TRUE(Shown("PlayButtons/Rule"));
    EXPECT_EQ(Click("Rule"), "");
    Step(0.5);
    EXPECT_TRUE(Open(GAME_POPUP::RULE));
    EXPECT_FALSE(Shown("Arcade/HintHand")) << "paused: the hand waits";
    EXPECT_EQ(Click("RuleClose"), "");
    Step(0.2);
    ASSERT_TRUE(Shown("Arcade/HintHand"));
    // The goal is the round's target (60 at level 1), not the opening drop's 200.
    EXPECT_EQ(Text("Arcade/Goal"), "/ " + std::to_string(ArcadeMgr::CollectCount()));
    EXPECT_EQ(Text("Arcade/Goal"), "/ " + std::to_string(Get_CollectCount(DataMgr::ArcadeLevel())));
    EXPECT_NE(ArcadeMgr::CollectCount(), ArcadeMgr::GoldCount());

    // The hand drags between the two cells of a move that works; the player makes that move.
    auto move = Find_Exchange(ArcadeMgr::Instance->coords);
    ASSERT_TRUE(move.has_value());
    const glm::vec2 a = ArcadeMgr::Instance->CellScreenPoint(move->first);
    const glm::vec2 b = ArcadeMgr::Instance->CellScreenPoint(move->second);
    Pointer("down", a);
    Pointer("move", (a + b) * 0.5f);
    Pointer("move", b);
    Pointer("up", b);
    Step(0.1);
    EXPECT_EQ(ArcadeMgr::Instance->swaps_Tried, 1);
    EXPECT_FALSE(Shown("Arcade/Hint"));
    EXPECT_FALSE(Shown("Arcade/HintHand"));
    // A new round teaches again.
    G().Arcade_Ready();
    Step(2.0);
    EXPECT_TRUE(Shown("Arcade/Hint"));
}

TEST_F(PlayHintsTest, TheTutorialSaysEachStepNudgesAMissAndShowsItsOwnHud) {
    DataMgr::Level_Unlocks(4);
    StartLevel();
    Step(10.0);  // the level's clock runs: the tutorial must not show it
    G().Game_Menu(false);
    Step(2.0);
    GuideMgr& m = *GuideMgr::Instance;
    m.Replay();
    Step(3.0);
    EXPECT_EQ(Text("Game/Hud/TimerBox/Timer"), "--:--");
    EXPECT_EQ(Text("Game/Hud/Level"), LocalizationManager::GetInstance().GetValue("hud_guide"));
    EXPECT_EQ(Text("Game/Hud/TileCount/Remain"), "9");
    EXPECT_EQ(Text("Game/Hud/TileCount/Total"), "4");
    // Step 0 points at the rules popup's button: its line stands below the panel, not over it.
    ASSERT_EQ(m.index, 0);
    ASSERT_TRUE(Shown("Guide/Tips"));
    EXPECT_GE(W("Guide/Tips")->CanvasRect().y, W("Rules/Panel")->CanvasRect().Bottom());
    (void)Click("RuleClose");
    Step(0.2);
    EXPECT_GE(W("Guide/Tips")->CanvasRect().y, W("Game/Hud/Batter")->CanvasRect().Bottom()) << "under the combo meter";
    EXPECT_LT(W("Guide/Tips")->CanvasRect().Bottom(), W("Guide/Touched")->CanvasRect().y + 280.0f) << "at the table's top";
    for (int i : {0, 1, 5, 9}) {
        m.ShowGuide(i);
        EXPECT_TRUE(Shown("Guide/Tips")) << i;
        EXPECT_EQ(Text("Guide/Tips/Text"), LocalizationManager::GetInstance().GetValue("guide_step_" + std::to_string(i)));
    }
    m.ShowGuide(1);
    const double now = scene->app.clock.RealTime();
    const platform::Rect hole = m.rect_Touched->CanvasRect();
    m.PointerDown(hole.Center(), now);
    EXPECT_FALSE(m.Nudging(now)) << "a press inside the hole is the player's own";
    // A press on the HUD, outside the hole: the hand beats for a second, then settles.
    Pointer("down", {540.0f, 60.0f});
    Pointer("up", {540.0f, 60.0f});
    EXPECT_TRUE(m.Nudging(scene->app.clock.RealTime()));
    Step(1.1);
    EXPECT_FALSE(m.Nudging(scene->app.clock.RealTime()));
    // A tile out of turn takes nothing and beats the hand too; the right one advances the step.
    Json st = Ask(R"({"cmd":"state"})");
    ASSERT_GE(st["tiles"].size(), 2u);
    const int wrong = st["tiles"][1]["id"], right = st["tiles"][0]["id"];
    Ask(R"({"cmd":"tap","tile":)" + std::to_string(wrong) + "}");
    EXPECT_EQ(m.index, 1);
    EXPECT_TRUE(m.Nudging(scene->app.clock.RealTime()));
    Step(1.1);
    Ask(R"({"cmd":"tap","tile":)" + std::to_string(right) + "}");
    EXPECT_EQ(m.index, 2);
    EXPECT_FALSE(m.Nudging(scene->app.clock.RealTime()));
}

TEST_F(PlayHintsTest, TheRulesPageShowsTheDoubleTileNoteOnlyWhenTheDealHasDoubles) {
    G().mode = GAME_MODE::LEVEL;
    for (auto [rule, note] : {std::pair{RULE_TYPE::KEZI, false}, std::pair{RULE_TYPE::MATCHING, false},
                              std::pair{RULE_TYPE::CHI, true}, std::pair{RULE_TYPE::PENG_KEZI, true},
                              std::pair{RULE_TYPE::GANG, true}}) {
        C().Set_LevelInfo(rule);
        EXPECT_EQ(W("Rules/Panel/DoubleNote")->ActiveSelf(), note) << static_cast<int>(rule);
    }
    // The page fits what it shows: one kind makes a short panel, four a tall one, and the button
    // always lies inside it, below every row.
    auto fits = [&](RULE_TYPE rule) {
        C().Set_LevelInfo(rule);
        const platform::Rect panel = W("Rules/Panel")->CanvasRect(), close = W("Rules/Panel/RuleClose")->CanvasRect();
        EXPECT_GE(close.y, panel.y) << static_cast<int>(rule);
        EXPECT_LE(close.Bottom(), panel.Bottom()) << static_cast<int>(rule);
        for (const char* row : {"RuleChi", "RulePeng", "RuleGang", "RuleKezi", "DoubleNote"})
            if (W(std::string("Rules/Panel/") + row)->ActiveSelf())
                EXPECT_LE(W(std::string("Rules/Panel/") + row)->CanvasRect().Bottom(), close.y) << row;
        return panel.h;
    };
    EXPECT_LT(fits(RULE_TYPE::KEZI) + 300.0f, fits(RULE_TYPE::CHI_PENG_GANG_KEZI));
    G().mode = GAME_MODE::ARCADE;
    C().Show_RulePage();
    EXPECT_FALSE(W("Rules/Panel/DoubleNote")->ActiveSelf());
}
