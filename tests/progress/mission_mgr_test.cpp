// Daily missions and achievements: the day's first look, progress from DataMgr's counters,
// claims that shrink rows and show the notice, achievement tiers, the daily reset.
#include "progress/mission_mgr.h"

#include "platform/store/record.h"
#include "platform/widgets/widget.h"
#include "retention_fixture.h"

namespace {

class MissionTest : public RetentionTest {
protected:
    MissionMgr& Open() {
        mgr = std::make_unique<MissionMgr>(*prefs, app);
        mgr->daily_Null = &notice;
        mgr->obj_Sign = &sign;
        for (int i = 0; i < 3; ++i) {
            mgr->daily_Items[i].view = {&rows[i], &bars[i], &texts[i], &receive[i], &disable[i]};
        }
        for (int i = 0; i < 2; ++i) mgr->achievement_Items[i].view = {&arows[i], &abars[i], &atexts[i], &areceive[i], &adisable[i]};
        mgr->Start();
        return *mgr;
    }
    MissionReceiveInfo Stored() { return platform::ReadRecord<MissionReceiveInfo>(*prefs, MissionMgr::kKey); }
    void Claim(int j) {
        // What the row's button and the reward popup's confirm do.
        mgr->daily_Items[j].Clicked();
        if (RewardMgr::Instance->reward_Param.callback_Confirm) RewardMgr::Instance->reward_Param.callback_Confirm();
    }

    RewardMgr rewards;
    platform::Widget notice, sign;
    std::array<platform::Widget, 3> rows, receive, disable;
    std::array<platform::ImageWidget, 3> bars;
    std::array<platform::TextWidget, 3> texts;
    std::array<platform::Widget, 2> arows, areceive, adisable;
    std::array<platform::ImageWidget, 2> abars;
    std::array<platform::TextWidget, 2> atexts;
    std::unique_ptr<MissionMgr> mgr;
};

TEST_F(MissionTest, FirstStartOfADay) {
    Open();
    EXPECT_EQ(texts[0].text, "1/1");
    EXPECT_TRUE(receive[0].ActiveSelf());
    EXPECT_FALSE(disable[0].ActiveSelf());
    EXPECT_EQ(texts[1].text, "0/5");
    EXPECT_EQ(texts[2].text, "0/1");
    EXPECT_FALSE(receive[1].ActiveSelf());
    EXPECT_TRUE(disable[2].ActiveSelf());
    EXPECT_EQ(atexts[0].text, "0/10");
    EXPECT_TRUE(sign.ActiveSelf());
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_EQ(Stored().daily_Date, "2024/10/5");
}

TEST_F(MissionTest, CountersAdvanceMissionsAndAchievements) {
    Open();
    for (int i = 0; i < 7; ++i) DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
    EXPECT_EQ(texts[1].text, "5/5") << "progress past the target reads as done";
    EXPECT_FLOAT_EQ(bars[1].fillAmount, 1.0f);
    EXPECT_TRUE(receive[1].ActiveSelf());
    EXPECT_EQ(atexts[1].text, "7/10");
    DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
    EXPECT_EQ(texts[2].text, "1/1");
    EXPECT_EQ(Stored().daily_Desc, (std::array<int32_t, 3>{1, 7, 1}));
}

TEST_F(MissionTest, ClaimingAllThreeShrinksTheRowsAndShowsTheNotice) {
    MissionMgr& m = Open();
    DataMgr::Rewarded_Count(1);
    for (int i = 0; i < 5; ++i) DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
    const int kind = m.daily_Items[0].reward;
    ASSERT_GE(kind, 0);
    const auto before = Props();
    Claim(0);
    EXPECT_EQ(Props()[kind], before[kind] + 1);
    EXPECT_TRUE(rows[0].ActiveSelf()) << "shrinking";
    app.RunFor(0.4);
    EXPECT_FALSE(rows[0].ActiveSelf());
    EXPECT_FALSE(notice.ActiveSelf());
    Claim(1);
    Claim(2);
    app.RunFor(0.4);
    EXPECT_FALSE(rows[1].ActiveSelf());
    EXPECT_FALSE(rows[2].ActiveSelf());
    EXPECT_TRUE(notice.ActiveSelf());
    EXPECT_FALSE(sign.ActiveSelf());
    EXPECT_EQ(Stored().daily_Data, (std::array<int32_t, 3>{1, 1, 1}));
}

TEST_F(MissionTest, ARowKeepsItsPropKindForTheRun) {
    MissionMgr& m = Open();
    const int kind = m.daily_Items[1].reward;
    for (int i = 0; i < 20; ++i) DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
    EXPECT_EQ(m.daily_Items[1].reward, kind);
    EXPECT_EQ(m.daily_Items[1].param.items[kind], 1);
}

TEST_F(MissionTest, TwentyFiveVideosClaimAchievementZeroTwice) {
    MissionMgr& m = Open();
    DataMgr::Rewarded_Count(25);
    EXPECT_TRUE(areceive[0].ActiveSelf());
    m.achievement_Items[0].Cliked();
    EXPECT_EQ(Props(), (std::array<int, 4>{4, 4, 4, 4}));  // paid with the claim
    EXPECT_EQ(atexts[0].text, "20/20");
    m.achievement_Items[0].Cliked();
    EXPECT_EQ(atexts[0].text, "25/30");
    EXPECT_FALSE(areceive[0].ActiveSelf());
    EXPECT_EQ(Stored().achievement_data, (std::array<int32_t, 2>{3, 1}));
}

TEST_F(MissionTest, ANewDayRestoresTheRowsButNotTheTiers) {
    MissionMgr& m = Open();
    DataMgr::Rewarded_Count(10);
    m.achievement_Items[0].Cliked();
    Claim(0);
    Claim(2);
    app.RunFor(0.4);
    ASSERT_FALSE(rows[0].ActiveSelf());

    AdvanceDays(1);
    app.RunFor(1.1);
    EXPECT_EQ(m.today_Date, "2024/10/5") << "no reset inside a run";
    EXPECT_FALSE(rows[0].ActiveSelf());
    Open();  // the next start
    EXPECT_EQ(mgr->today_Date, "2024/10/6");
    EXPECT_TRUE(rows[0].ActiveSelf());
    EXPECT_EQ(rows[0].scale, glm::vec2(1.0f));
    EXPECT_TRUE(rows[2].ActiveSelf());
    EXPECT_EQ(texts[0].text, "1/1");
    EXPECT_EQ(texts[2].text, "0/1");
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_EQ(Stored().daily_Data, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Stored().achievement_data[0], 2);
}

TEST_F(MissionTest, StoredTargetsAreKeptAndBrokenOnesRepaired) {
    MissionReceiveInfo r;
    r.daily_Date = "2024/10/5";
    r.daily_Target = {1, 3, 0};
    platform::WriteRecord(*prefs, MissionMgr::kKey, r);
    Open();
    EXPECT_EQ(texts[1].text, "0/3");
    EXPECT_EQ(texts[2].text, "0/1");
}

}  // namespace
