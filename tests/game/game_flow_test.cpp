// GameMgr on a real scene: the level clock's tick arithmetic, prop tiles after 30 s, repeated
// triggers absorbed, revive after a time-out, props and their costs, retry without vitality.
#include "board/table_fixture.h"

#include "bridge/desktop_host.h"
#include "progress/vitality_mgr.h"
#include "ui/canvas_mgr.h"

namespace {
struct FlowTest : TableFixture {
    // Frames until `done`; counts the ticks that moved the clock on the way.
    int TicksUntil(const std::function<bool()>& done, int maxFrames) {
        int ticks = 0;
        float last = game->timer;
        for (int f = 0; f < maxFrames && !done(); ++f) {
            scene->app.Frame();
            if (game->timer != last) ++ticks;
            last = game->timer;
        }
        return ticks;
    }
};
}  // namespace

TEST_F(FlowTest, A720SecondClockRunsOutOneTickLateAndOnlyCountsInPlay) {
    // The 7200 ticks of 0.1 leave a small positive rest in 32-bit floats.
    float t = 720.0f;
    for (int i = 0; i < 7200; ++i) t -= 0.1f;
    ASSERT_GT(t, 0.0f);

    game->timer = 720.0f;
    game->StartTimerCoroutine();  // its first tick counts at once
    // A popup stops the clock.
    game->state = GAME_STATE::PAUSED;
    const float before = game->timer;
    Run(5.0);
    EXPECT_EQ(game->timer, before);
    game->state = GAME_STATE::GAME;
    int ticks = 1 + TicksUntil([&] { return game->state == GAME_STATE::SELECTED; }, 60 * 60 * 15);
    EXPECT_EQ(ticks, 7201);
    EXPECT_LE(game->timer, 0.0f);
    EXPECT_TRUE(GameMgr::TimeEnd);
    EXPECT_FALSE(game->TimerRunning());

    // Revive after the time-out: exactly 60 s more and a new clock.
    const float rest = game->timer;
    game->Game_Revive();
    EXPECT_EQ(game->state, GAME_STATE::GAME);
    EXPECT_FLOAT_EQ(game->timer, rest + 60.0f);  // its first tick comes before play resumes
    EXPECT_TRUE(game->TimerRunning());
    EXPECT_FALSE(GameMgr::TimeEnd);
}

TEST_F(FlowTest, PropTilesAreAllowedOnTheThreeHundredAndFirstTickOfPlay) {
    game->propTimer = 30;
    GameMgr::PropTile = false;
    game->StartTimerCoroutine();
    int ticks = 1 + TicksUntil([] { return GameMgr::PropTile; }, 60 * 60);
    EXPECT_EQ(ticks, 301);
}

TEST_F(FlowTest, RepeatedTriggersAreAbsorbed) {
    game->Game_Select(false);
    ASSERT_EQ(game->state, GAME_STATE::SELECTED);
    game->Game_Select(true);
    EXPECT_FALSE(GameMgr::TimeEnd) << "a second stop does not change the cause";

    // Two level-ups within 3.5 s deal once.
    DataMgr::Level(1);
    game->state = GAME_STATE::GAME;
    game->Game_LvUp();
    Run(1.0);
    game->Game_LvUp();
    Run(6.0);
    EXPECT_EQ(DataMgr::Level_Lv, 1);
    EXPECT_EQ(board->tiles_All.size(), 15u) << "level 1 deals five KEZI groups once";
    EXPECT_EQ(VitalityMgr::Vitality(), 5) << "the interlude charges no vitality";
}

TEST_F(FlowTest, EveryDealOpensPausedWithTheRules) {
    DataMgr::Level(2);
    game->Game_Ready(true, false, false);
    EXPECT_EQ(game->state, GAME_STATE::READY);
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    Run(4.0);
    EXPECT_EQ(game->state, GAME_STATE::PAUSED);
    EXPECT_FALSE(board->tiles_All.empty());
    const float clock = game->timer;
    Run(3.0);
    EXPECT_EQ(game->timer, clock) << "the clock waits for the rules to close";
}

TEST_F(FlowTest, PropsCostTheirStockUnlessRewarded) {
    DataMgr::Prop3_Count(2);
    game->timer = 100;
    game->Game_Prop(3, false);
    game->Game_Prop(3, false);
    EXPECT_EQ(DataMgr::Prop3_Count(), 0);
    EXPECT_EQ(game->timer, 100) << "the time lands with the fly-in";
    Run(0.9);
    EXPECT_FLOAT_EQ(game->timer, 220);
    EXPECT_EQ(game->state, GAME_STATE::GAME);

    // Prop_2 while paused does nothing; GetProp_4 grants a use and keeps the stock at 0.
    DataMgr::Prop4_Count(0);
    game->state = GAME_STATE::PAUSED;
    CanvasMgr::Instance->Prop_Click("Prop_2");
    EXPECT_EQ(game->state, GAME_STATE::PAUSED);
    CanvasMgr::Instance->Prop_Click("GetProp_4");
    EXPECT_EQ(game->state, GAME_STATE::GAME);
    EXPECT_EQ(DataMgr::Prop4_Count(), 0);
    EXPECT_EQ(DataMgr::Rewarded_Count(), 1);
    // A skipped video grants nothing.
    scene->host->videosWatched = false;
    game->state = GAME_STATE::PAUSED;
    CanvasMgr::Instance->Prop_Click("GetProp_4");
    EXPECT_EQ(game->state, GAME_STATE::PAUSED);
    EXPECT_EQ(DataMgr::Rewarded_Count(), 1);
    // An unknown index only returns to play.
    game->state = GAME_STATE::PAUSED;
    game->Game_Prop(7, false);
    EXPECT_EQ(game->state, GAME_STATE::GAME);
}

TEST_F(FlowTest, RetryWithoutVitalityChangesNothing) {
    Put(TILE_TYPE::BAM_1);
    VitalityMgr::Vitality(0);
    game->state = GAME_STATE::RESULT;
    game->Game_Retry();
    Run(2.0);
    EXPECT_EQ(game->state, GAME_STATE::RESULT);
    EXPECT_EQ(board->tiles_All.size(), 1u);
    // With vitality the same level is dealt again, with a transition, charging one.
    VitalityMgr::Vitality(3);
    DataMgr::Level(1);
    game->Game_Retry();
    EXPECT_TRUE(board->tiles_All.empty());
    Run(4.0);
    EXPECT_EQ(VitalityMgr::Vitality(), 2);
    EXPECT_EQ(board->tiles_All.size(), 15u);
}

TEST_F(FlowTest, ARetryPressedTwiceDealsAndChargesOnce) {
    DataMgr::Level(1);
    VitalityMgr::Vitality(5);
    game->state = GAME_STATE::RESULT;
    game->Game_Retry();
    Run(0.05);
    game->Game_Retry();
    Run(4.0);
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    EXPECT_EQ(board->tiles_All.size(), 15u);
}

TEST_F(FlowTest, LeavingRightAfterARedealDealsNothingOnTheMenu) {
    Put(TILE_TYPE::BAM_1);
    board->Redeal_Tiles();
    board->Clear_Tiles();  // "Home" within the redeal's 0.1 s
    bar->Clear_Tiles();
    Run(1.0);
    EXPECT_TRUE(board->tiles_All.empty());
}
