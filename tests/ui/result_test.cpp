// The result: the booking of a win, the stars into the totals and the star box, the reward
// box or the bonus-gift draw, the loss page at once, the multiplier's payment.
#include "game/level_mgr.h"
#include "progress/box_mgr.h"
#include "ui/reward_mgr.h"
#include "ui_fixture.h"

TEST_F(UiFixture, AWinBooksAndShowsTheStarsAfterTwoSeconds) {
    G().mode = GAME_MODE::LEVEL;
    DataMgr::Level(2);
    DataMgr::Level_Unlocks(2);
    DataMgr::Game_Stars(12);
    GameMgr::BoxReward = true;
    const int completed = DataMgr::Completed_Count();
    G().Game_Result(true, true);
    EXPECT_EQ(G().state, GAME_STATE::RESULT);
    EXPECT_EQ(DataMgr::Level_Unlocks(), 3);
    EXPECT_EQ(DataMgr::Completed_Count(), completed + 1);
    EXPECT_EQ(BoxMgr::LevelCount, 1);
    Step(1.9);
    EXPECT_FALSE(Open(GAME_POPUP::RESULT));
    Step(0.2);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));
    EXPECT_EQ(DataMgr::TotalStars(), 12);
    EXPECT_EQ(BoxMgr::StarCount, 12);
    EXPECT_EQ(C().result_Info.text_Stars->text, "x12");
    EXPECT_EQ(C().result_Info.text_WinTitles->text, "恭喜通关");
    EXPECT_TRUE(C().result_Info.obj_LevelReward->ActiveSelf());
    EXPECT_TRUE(C().multiplier.Sweeping());

    Step(0.6);  // the box of level 2 after 0.5 s
    ASSERT_TRUE(RewardMgr::Instance->BoxShown());
    EXPECT_EQ(RewardMgr::Instance->reward_Param.items, (std::array<int32_t, 4>{2, 0, 0, 0}));
    // The level is booked as rewarded when the box pays, not before.
    EXPECT_FALSE(LevelMgr::RewardRevived(2));
    Step(1.3);
    const int prop1 = DataMgr::Prop1_Count();
    EXPECT_EQ(Click("Rewards/BoxReward/Buttons/BoxReward"), "");
    EXPECT_EQ(DataMgr::Prop1_Count(), prop1 + 2);
    EXPECT_TRUE(LevelMgr::RewardRevived(2));
}

TEST_F(UiFixture, TheMultiplierCountsTheDealMTimes) {
    G().mode = GAME_MODE::LEVEL;
    DataMgr::Game_Stars(12);
    GameMgr::BoxReward = false;
    G().Game_Result(true, false);
    EXPECT_EQ(DataMgr::TotalStars(), 12);
    // 0.01 s steps of 3 degrees: 61 steps put the needle at 183, in the x5 zone.
    while (C().multiplier.currentAngle < 170) Step(1.0 / 60);
    ASSERT_EQ(C().multiplier.currentBase, 5);
    Step(0.5);  // the popup's opening animation; the dial keeps sweeping
    C().multiplier.SetMultiplier(false);
    C().multiplier.currentAngle = 170;
    C().multiplier.SetMultiplierResult();
    const int videos = DataMgr::Rewarded_Count();
    C().MultiplierReward();
    EXPECT_EQ(DataMgr::Rewarded_Count(), videos + 1);
    EXPECT_EQ(C().result_Info.text_Stars->text, "x60");
    EXPECT_EQ(DataMgr::TotalStars(), 60);
    EXPECT_EQ(BoxMgr::StarCount, 60);
    EXPECT_FALSE(C().result_Info.obj_LevelReward->ActiveSelf());
    EXPECT_FALSE(C().result_Info.obj_ChallengeReward->ActiveSelf());
}

TEST_F(UiFixture, ALossShowsAtOnceAndBooksNothing) {
    G().mode = GAME_MODE::CHALLENGE;
    DataMgr::Game_Stars(7);
    GameMgr::BoxReward = true;
    const int unlocks = DataMgr::Level_Unlocks();
    G().Game_Result(false, false);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));
    EXPECT_TRUE(C().result_Info.obj_Fail->ActiveSelf());
    EXPECT_FALSE(C().result_Info.obj_Win->ActiveSelf());
    EXPECT_TRUE(C().result_Info.obj_ChallengeBtns->ActiveSelf());
    EXPECT_EQ(C().result_Info.text_FailTitles->text, "挑战失败");
    Step(1.0);
    EXPECT_FALSE(RewardMgr::Instance->BoxShown());
    EXPECT_EQ(DataMgr::TotalStars(), 0);
    EXPECT_EQ(DataMgr::Level_Unlocks(), unlocks);
}

TEST_F(UiFixture, ArcadeWinDrawsARewardAndDoublesTheSameProp) {
    int seen[4] = {0, 0, 0, 0};
    for (int round = 0; round < 40; ++round) {
        const int p1 = DataMgr::Prop1_Count(), p2 = DataMgr::Prop2_Count();
        C().Show_ArcedeResult(true);
        const int r = C().arcade_Info.reward;
        ++seen[r];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(C().arcade_Info.obj_Rewards[i]->ActiveSelf(), i == r);
        C().Button_Click("ArcadeDouble");
        EXPECT_EQ(DataMgr::Prop1_Count() - p1, r == 0 ? 2 : 0);
        EXPECT_EQ(DataMgr::Prop2_Count() - p2, r == 0 ? 0 : 2);
        EXPECT_FALSE(C().arcade_Info.obj_Double->ActiveSelf());
    }
    for (int n : seen) EXPECT_GT(n, 0);
}
