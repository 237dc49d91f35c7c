// A win of an older level: counted as a win and its stars kept, but nothing unlocked, and a
// level whose box was received before offers the bonus gift instead of a second box.
#include "game/level_mgr.h"
#include "progress/box_mgr.h"
#include "progress/gift_mgr.h"
#include "ui/reward_mgr.h"
#include "ui/ui_fixture.h"

TEST_F(UiFixture, AReplayedWinCountsButUnlocksNothingAndPaysNoSecondBox) {
    G().mode = GAME_MODE::LEVEL;
    DataMgr::Level_Unlocks(22);
    DataMgr::Level(20);
    LevelMgr::Instance->AddRewardDate(20);  // its box was opened the first time
    GameMgr::BoxReward = !LevelMgr::RewardRevived(20);
    ASSERT_FALSE(GameMgr::BoxReward);
    GiftMgr::Instance->prob_G2 = 10;  // the bonus-gift draw always offers
    DataMgr::Game_Stars(12);
    const int completed = DataMgr::Completed_Count();
    const int levelBox = BoxMgr::LevelCount;
    const int props = DataMgr::Prop1_Count() + DataMgr::Prop2_Count() + DataMgr::Prop3_Count() + DataMgr::Prop4_Count();

    G().Game_Result(true, false);
    EXPECT_EQ(DataMgr::Level_Unlocks(), 22);
    EXPECT_EQ(DataMgr::Completed_Count(), completed + 1);
    EXPECT_EQ(BoxMgr::LevelCount, levelBox + 1);
    EXPECT_EQ(DataMgr::TotalStars(), 12);
    EXPECT_EQ(BoxMgr::StarCount, 12);

    Step(0.4);
    EXPECT_FALSE(Open(GAME_POPUP::GIFT_2)) << "the draw waits 0.5 s";
    Step(0.3);
    EXPECT_FALSE(RewardMgr::Instance->BoxShown());
    EXPECT_TRUE(Open(GAME_POPUP::GIFT_2));
    EXPECT_EQ(DataMgr::Prop1_Count() + DataMgr::Prop2_Count() + DataMgr::Prop3_Count() + DataMgr::Prop4_Count(),
              props);
}

TEST_F(UiFixture, AWinWithNoStarsAddsNoStarsEvenWithTheMultiplier) {
    G().mode = GAME_MODE::LEVEL;
    GameMgr::BoxReward = false;
    DataMgr::Game_Stars(0);
    G().Game_Result(true, false);
    Step(0.6);
    C().multiplier.SetMultiplier(false);
    C().MultiplierReward();
    EXPECT_EQ(DataMgr::TotalStars(), 0);
    EXPECT_EQ(BoxMgr::StarCount, 0);
    EXPECT_EQ(C().result_Info.text_Stars->text, "x0");
}
