// Daily missions and achievements: the day's first look, progress from DataMgr's counters,
// claims that shrink rows and show the notice, achievement tiers, the daily reset.
#include "progress/mission_mgr.h"

#include "platform/store/record.h"
#include "platform/widgets/widget.h"
#include "progress/key_register.h"
#include "retention_fixture.h"

namespace {

// The widgets outlive each manager, so a second Open meets them as the last run left them, shrunk
// or hidden.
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
        // Start already fills the rows, so the views have to be attached before it.
        mgr->Start();
        return *mgr;
    }
    // Reads the store and not the manager, so a check against it also proves that the change was
    // saved.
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
    // The day's first start completes mission 0 by itself, so it can be claimed without a game or
    // a video.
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
    // The DataMgr setters reach the manager on their own; the test calls nothing on it. Seven
    // games store 7 while the row shows 5/5: the cap is in the text and bar, not in the stored
    // progress.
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
    // The prop kind indexes the counts below, so it must not be negative.
    const int kind = m.daily_Items[0].reward;
    ASSERT_GE(kind, 0);
    const auto before = Props();
    Claim(0);
    EXPECT_EQ(Props()[kind], before[kind] + 1);
    EXPECT_TRUE(rows[0].ActiveSelf()) << "shrinking";
    // A claimed row stays active until its shrink has run, so its hiding can be checked only after
    // some time. The notice waits for the third claim.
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
    // Each count change updates the row, and none of them may draw the prop kind anew.
    for (int i = 0; i < 20; ++i) DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
    EXPECT_EQ(m.daily_Items[1].reward, kind);
    EXPECT_EQ(m.daily_Items[1].param.items[kind], 1);
}

TEST_F(MissionTest, TwentyFiveVideosClaimAchievementZeroTwice) {
    MissionMgr& m = Open();
    // A tier's target is ten times its number. With 25 videos tier 1 pays three of each prop, 1 +
    // 3 = 4; tier 2 shows 20/20 and is claimed too; tier 3 shows 25/30 and cannot be claimed.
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
    // The manager keeps the date it started with, so running on into the next day leaves claimed
    // rows hidden.
    app.RunFor(1.1);
    EXPECT_EQ(m.today_Date, "2024/10/5") << "no reset inside a run";
    EXPECT_FALSE(rows[0].ActiveSelf());
    Open();  // the next start
    EXPECT_EQ(mgr->today_Date, "2024/10/6");
    EXPECT_TRUE(rows[0].ActiveSelf());
    // The shrink changed the scale of this shared widget, so a new start has to restore its scale
    // as well as its visibility.
    EXPECT_EQ(rows[0].scale, glm::vec2(1.0f));
    EXPECT_TRUE(rows[2].ActiveSelf());
    EXPECT_EQ(texts[0].text, "1/1");
    EXPECT_EQ(texts[2].text, "0/1");
    EXPECT_FALSE(notice.ActiveSelf());
    EXPECT_EQ(Stored().daily_Data, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Stored().achievement_data[0], 2);
}

// Every stored field outside the range the game counts in is damage: its default stands in,
// so no target is zero, no claimed flag is odd and no tier overflows its 10 * tier target.
TEST_F(MissionTest, StoredFieldsOutsideTheirRangeTakeTheirDefaults) {
    // Each case damages a sound record and gives what Start must make of it. Both members are
    // plain function pointers, so their lambdas can capture nothing.
    struct Case {
        const char* what;
        void (*damage)(MissionReceiveInfo&);
        MissionReceiveInfo (*expect)();  // receive_Infos once started
    };
    // Static, so the lambdas below can call it without a capture. It carries today's date because
    // a record of another day would have its daily fields reset, which would hide whether each one
    // was repaired.
    static const auto base = [] {
        MissionReceiveInfo r;
        r.daily_Date = "2024/10/5";
        return r;
    };
    const Case cases[] = {
        {"targets kept and one of zero repaired", [](MissionReceiveInfo& r) { r.daily_Target = {1, 3, 0}; },
         [] { auto r = base(); r.daily_Target = {1, 3, 1}; return r; }},
        {"a negative and a huge target", [](MissionReceiveInfo& r) { r.daily_Target = {-5, INT32_MAX, 2}; },
         [] { auto r = base(); r.daily_Target = {1, 5, 2}; return r; }},
        {"progress below zero and past any count", [](MissionReceiveInfo& r) { r.daily_Desc = {-1, INT32_MAX, 3}; },
         [] { auto r = base(); r.daily_Desc = {1, 0, 3}; return r; }},
        {"claimed flags other than 0 and 1", [](MissionReceiveInfo& r) { r.daily_Data = {2, -1, 1}; },
         [] { auto r = base(); r.daily_Data = {0, 0, 1}; return r; }},
        {"tiers of INT_MAX, 0 and below", [](MissionReceiveInfo& r) { r.achievement_data = {INT32_MAX, -7}; },
         [] { auto r = base(); r.achievement_data = {1, 1}; return r; }},
        {"the last tier kept", [](MissionReceiveInfo& r) { r.achievement_data = {kMaxCount / 10 + 1, 0}; },
         [] { auto r = base(); r.achievement_data = {kMaxCount / 10 + 1, 1}; return r; }},
    };
    // Repair works on single elements: {1, 3, 0} becomes {1, 3, 1}, with the 3 kept although the
    // default there is 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionReceiveInfo r = base();
        c.damage(r);
        platform::WriteRecord(*prefs, MissionMgr::kKey, r);
        MissionMgr& m = Open();
        const MissionReceiveInfo e = c.expect();
        EXPECT_EQ(m.receive_Infos.daily_Target, e.daily_Target);
        EXPECT_EQ(m.receive_Infos.daily_Desc, e.daily_Desc);
        EXPECT_EQ(m.receive_Infos.daily_Data, e.daily_Data);
        EXPECT_EQ(m.receive_Infos.achievement_data, e.achievement_data);
    }

    // A tier of INT_MAX pays nothing unearned and stores nothing negative.
    MissionReceiveInfo r = base();
    r.achievement_data = {INT32_MAX, INT32_MAX};
    platform::WriteRecord(*prefs, MissionMgr::kKey, r);
    MissionMgr& m = Open();
    // Both tiers were repaired to 1, whose target is 10, and this test has counted nothing yet, so
    // neither click pays.
    m.achievement_Items[0].Cliked();
    m.achievement_Items[1].Cliked();
    EXPECT_EQ(Props(), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(m.receive_Infos.achievement_data, (std::array<int32_t, 2>{1, 1}));
    // The last tier is never reached, however high the counts.
    DataMgr::Completed_Count(kMaxCount);
    // This tier's target lies above the highest count: if kMaxCount were 25, the tier would be 25
    // / 10 + 1 = 3 and its target 30.
    m.receive_Infos.achievement_data[1] = kMaxCount / 10 + 1;
    m.achievement_Items[1].Cliked();
    EXPECT_EQ(Props(), (std::array<int, 4>{1, 1, 1, 1}));
    // Progress stops at the highest count.
    m.receive_Infos.daily_Desc[1] = kMaxCount;
    // One step further would be kMaxCount + 1, outside the accepted range, and the next start
    // would replace the progress with its default.
    m.Set_DailyMissionProgress(1);
    EXPECT_EQ(Stored().daily_Desc[1], kMaxCount);
}

}  // namespace
