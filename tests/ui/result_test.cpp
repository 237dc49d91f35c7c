// The result: the booking of a win, the stars into the totals and the star box, the reward
// box or the bonus-gift draw, the loss page at once, the multiplier's payment and its dial.
#include <cmath>
#include <set>

#include "arcade/arcade_mgr.h"
#include "board/tile_mgr.h"
#include "game/level_mgr.h"
#include "progress/box_mgr.h"
#include "ui/localization_manager.h"
#include "ui/reward_mgr.h"
#include "ui_fixture.h"

TEST_F(UiFixture, AWinBooksItsStarsAtOnceAndShowsThemAfterTwoSeconds) {
    G().mode = GAME_MODE::LEVEL;
    DataMgr::Level(2);
    DataMgr::Level_Unlocks(2);
    DataMgr::Game_Stars(9);
    C().stars.Show_Stars(3);  // the last meld's stars, still on their way to the counter
    GameMgr::BoxReward = true;
    const int completed = DataMgr::Completed_Count();
    G().Game_Result(true, true);
    EXPECT_EQ(G().state, GAME_STATE::RESULT);
    EXPECT_EQ(DataMgr::Level_Unlocks(), 3);
    EXPECT_EQ(DataMgr::Completed_Count(), completed + 1);
    EXPECT_EQ(BoxMgr::LevelCount, 1);
    // The stars commit with the win, the flying ones included: a quit now keeps them.
    EXPECT_EQ(DataMgr::TotalStars(), 12);
    EXPECT_EQ(BoxMgr::StarCount, 12);
    Step(1.9);
    EXPECT_FALSE(Open(GAME_POPUP::RESULT));
    Step(0.2);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));
    EXPECT_EQ(DataMgr::Game_Stars(), 12);
    EXPECT_EQ(DataMgr::TotalStars(), 12) << "booked once, not again when the result shows";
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

// The loss page says what ended the deal and how far it got: tiles cleared of those dealt, the
// clock as it stopped, and the next step its buttons offer (a retry, or for a challenge the calendar).
TEST_F(UiFixture, TheLossPageShowsHowCloseTheDealCame) {
    struct Case {
        GAME_MODE mode;
        int dealt, left;
        float timer;
        const char *count, *near, *time, *desc, *cause, *icon;
        float fill;
        bool noMatch = false;  // ended by the table: one tile left, no meld to make with it
    } cases[] = {
        {GAME_MODE::LEVEL, 60, 15, 32.4f, "45 / 60", "还差 15 张就通关了", "剩余时间 00:32", "别灰心，再试一次吧",
         "空槽满了", "mdi:heart-broken", 0.75f},
        {GAME_MODE::CHALLENGE, 120, 120, -0.02f, "0 / 120", "还差 120 张就通关了", "剩余时间 00:00",
         "回到主页，可从日历再次挑战", "时间耗尽", "mdi:timer-off", 0.0f},
        {GAME_MODE::LEVEL, 60, 1, 20.0f, "59 / 60", "还差 1 张就通关了", "剩余时间 00:20", "别灰心，再试一次吧",
         "没有可以消除的麻将了", "mdi:lock", 59.0f / 60.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        G().mode = c.mode;
        scene->tileMgr->Clear_Tiles();
        scene->tileMgr->Create_Tiles(4, c.dealt / 3, 0, int(RULE_TYPE::KEZI), 0);
        Step(6.0);
        ASSERT_EQ(int(scene->tileMgr->tiles_All.size()), c.dealt);
        C().Update_TileInfo(true);
        for (int i = 0; i < c.dealt - c.left; ++i) scene->tileMgr->tiles_All.pop_back();
        C().Update_TileInfo(false);
        G().timer = c.timer;
        if (c.noMatch) {
            G().state = GAME_STATE::GAME;
            DataMgr::Level_Lv = 1;  // as a deal in play has it
            ASSERT_TRUE(G().Game_NoMatch());
        } else {
            G().Game_Result(false, false);
        }
        EXPECT_EQ(Text("Result/Panel/Fail/Progress/Count"), c.count);
        EXPECT_FLOAT_EQ(W("Result/Panel/Fail/Progress/Back/Fill")->As<platform::ImageWidget>()->fillAmount, c.fill);
        EXPECT_EQ(Text("Result/Panel/Fail/Progress/Near"), c.near);
        EXPECT_EQ(Text("Result/Panel/Fail/TimeLeft"), c.time);
        EXPECT_EQ(Text("Result/Panel/Fail/Desc"), c.desc);
        EXPECT_EQ(Text("Result/Panel/Fail/Cause"), c.cause) << "what ended the deal";
        EXPECT_EQ(W("Result/Panel/Fail/Badge/Icon")->As<platform::ImageWidget>()->sprite, c.icon);
    }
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
        // The prize by name, and its picture in the gap the reward line leaves for it.
        EXPECT_EQ(Text("ArcadeResult/Panel/Win/RewardName"), r == 0 ? "自动消除" : "重新洗牌");
        EXPECT_EQ(C().arcade_Info.text_RewardDesc->gapSprite, r == 0 ? "prop1" : "prop2");
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST_F(UiFixture, ArcadeLossCountsTheGoldAgainstTheTarget) {
    C().Show_ArcedeResult(false);
    const int target = ArcadeMgr::CollectCount();
    EXPECT_EQ(Text("ArcadeResult/Panel/Fail/Progress/Count"), "0 / " + std::to_string(target));
    EXPECT_EQ(Text("ArcadeResult/Panel/Fail/Progress/Near"), "还差 " + std::to_string(target) + " 个元宝");
}

// What the player sees under the needle is what the payout reads: at every needle position of
// two whole sweeps, the coloured zone the needle lies in holds the label of the paid factor.
TEST_F(UiFixture, TheLabelUnderTheNeedleIsWhatThePayoutGives) {
    G().mode = GAME_MODE::LEVEL;
    GameMgr::BoxReward = false;
    G().Game_Result(true, false);
    Step(2.1);
    platform::Widget* dial = W("Result/Panel/Win/Multiplier");
    ASSERT_NE(dial, nullptr);
    const glm::vec2 centre = dial->Child("Zone0")->position;
    // Turns clockwise from twelve o'clock, as the renderer fills a disc.
    auto turnsOf = [&](glm::vec2 p) {
        const glm::vec2 v = p - centre;
        float t = std::atan2(v.x, -v.y) / (2.0f * static_cast<float>(M_PI));
        return t < 0 ? t + 1.0f : t;
    };
    // A zone runs from just after its start to its end, as "an angle of exactly 60 pays x2" reads;
    // the first zone also holds its start.
    auto inside = [&](float t, const platform::ImageWidget& sector) {
        constexpr float kEps = 1e-4f;
        float from = t - sector.fillStart;
        from -= std::floor(from);
        if (from > 1.0f - kEps) from -= 1.0f;
        const bool first = &sector == dial->Child("Zone0");
        return (first ? from > -kEps : from > kEps) && from < sector.fillAmount + kEps;
    };
    auto zoneUnder = [&](float t) -> std::string {
        std::string found;
        for (int i = 0; i < 4; ++i) {
            auto* zone = dial->Child("Zone" + std::to_string(i))->As<platform::ImageWidget>();
            if (!inside(t, *zone)) continue;
            EXPECT_EQ(found, "") << "zones overlap at " << t;
            for (int k = 0; k < 4; ++k) {
                auto* label = dial->Child("Label" + std::to_string(k))->As<platform::TextWidget>();
                if (inside(turnsOf(label->position), *zone)) found += label->text;
            }
        }
        return found;
    };
    auto* needle = dial->Child("Pointer")->As<platform::ImageWidget>();
    MultiplierItem& m = C().multiplier;
    std::set<int> paid;
    for (int step = 0; step < 250; ++step) {
        Step(1.0 / 60);
        const float tip = needle->fillStart + needle->fillAmount * 0.5f;
        const float a = m.currentAngle;
        // Past the ends the needle leaves the arc; its label is the end zone's.
        const float t = a < 0 ? MultiplierItem::Turns(0.5f) : a > 180 ? MultiplierItem::Turns(179.5f) : tip - std::floor(tip);
        ASSERT_EQ(zoneUnder(t), XCount(m.currentBase)) << "needle at " << a << " degrees";
        EXPECT_EQ(C().result_Info.obj_LevelReward->Child("Multiple")->As<platform::TextWidget>()->text, XCount(m.currentBase));
        paid.insert(m.currentBase);
    }
    EXPECT_EQ(paid, (std::set<int>{2, 3, 4, 5})) << "the sweep crosses every zone";
}

// A won box level's result takes no press until its box has opened over it, at any moment of
// the wait; the box is the won level's, whatever was pressed, and its payment books that level.
TEST_F(UiFixture, TheBoxOfAWonLevelOpensOverItsResultWhateverIsPressedMeanwhile) {
    for (const std::string button : {"Result/Panel/LevelButtons/Home", "Result/Panel/LevelButtons/Next"}) {
        for (double at = 0.30; at < 0.56; at += 0.04) {
            SCOPED_TRACE(button + " at " + std::to_string(at));
            RewardMgr::Instance->HideBoxReward();
            G().mode = GAME_MODE::LEVEL;
            DataMgr::Level(4);
            DataMgr::Level_Unlocks(4);
            GameMgr::BoxReward = true;
            G().state = GAME_STATE::GAME;
            G().Game_Result(true, true);
            Step(2.0);
            ASSERT_TRUE(Open(GAME_POPUP::RESULT));
            Step(at);
            const bool boxFirst = RewardMgr::Instance->BoxShown();
            EXPECT_NE(Click(button), "") << "no press before the box, none through it";
            Step(0.3);
            EXPECT_EQ(G().state, GAME_STATE::RESULT) << "nothing started under the box";
            EXPECT_EQ(DataMgr::Level(), 4);
            ASSERT_TRUE(RewardMgr::Instance->BoxShown()) << (boxFirst ? "it was open" : "it opened");
            EXPECT_EQ(RewardMgr::Instance->reward_Param.items, (std::array<int32_t, 4>{0, 2, 0, 0}));
        }
    }
    Step(1.5);
    EXPECT_EQ(Click("Rewards/BoxReward/Buttons/BoxReward"), "");
    EXPECT_TRUE(LevelMgr::RewardRevived(4));
    EXPECT_FALSE(LevelMgr::RewardRevived(5));
    Step(0.5);
    if (Open(GAME_POPUP::GIFT_2)) {  // the bonus gift the box may bring
        EXPECT_EQ(Click("Gift2Close"), "");
        Step(0.5);
    }
    EXPECT_EQ(Click("Result/Panel/LevelButtons/Next"), "") << "the result takes presses once the box is done";
}
