// Timed gift periods and the live countdown, the bonus gifts' variants and draw, and the
// challenge calendar's grid, navigation, action area and won days.
#include <set>

#include "platform/store/record.h"
#include "progress/challenge_mgr.h"
#include "progress/day_key.h"
#include "progress/gift_mgr.h"
#include "platform/widgets/widget.h"
#include "retention_fixture.h"
#include "ui/reward_mgr.h"

namespace {

using platform::DateTime;

// The widgets live in the fixture and the gift is declared last, so the manager is destroyed
// first, while the widgets it points to still exist.
class GiftTest : public RetentionTest {
protected:
    // Runs no check itself, so a test can store a period start first. A second call destroys the
    // earlier manager, so a reference from the first call must not be used afterwards.
    GiftMgr& Open() {
        gift = std::make_unique<GiftMgr>(*prefs, app);
        gift->obj_Gift = &icon;
        gift->text_Timer = {&label1, &label2};
        return *gift;
    }
    RewardMgr rewards;
    platform::Widget icon;
    platform::TextWidget label1, label2;
    std::unique_ptr<GiftMgr> gift;
};

TEST_F(GiftTest, CountdownTenMinutesIntoAPeriodAndANewPeriodAfterThirtyOne) {
    // Ten minutes in leaves 300 of the window's 900 seconds. CheckGiftState takes the first step
    // itself, so the label starts at 299, which is 04:59.
    prefs->SetString(GiftMgr::kKey, TimestampText(AddSeconds(kStart, -600)));
    GiftMgr& g = Open();
    g.CheckGiftState();
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_EQ(label1.text, "04:59") << "the first step is taken at once";
    EXPECT_EQ(label2.text, "04:59");
    app.RunFor(1.0);
    EXPECT_EQ(label1.text, "04:58");

    // The window closes while the menu is open: the icon hides and the countdown ends.
    app.RunFor(300);
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_FALSE(g.timerRunning);

    // The period began 600 seconds before kStart and 301 have run since, so a jump of 959 lands at
    // 1860. The old period is over, and the check stores now as the new start.
    app.wall.Advance(31 * 60 - 301 - 600);  // 31 minutes after the period start
    g.CheckGiftState();
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_EQ(label1.text, "14:59");
    EXPECT_EQ(prefs->GetString(GiftMgr::kKey, ""), TimestampText(Now()));
}

TEST_F(GiftTest, TwentyMinutesInShowsNothingAndAClaimHidesForThePeriod) {
    prefs->SetString(GiftMgr::kKey, TimestampText(AddSeconds(kStart, -1200)));
    GiftMgr& g = Open();
    g.CheckGiftState();
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_FALSE(g.timerRunning);

    prefs->SetString(GiftMgr::kKey, TimestampText(AddSeconds(kStart, -300)));
    Open().CheckGiftState();
    ASSERT_TRUE(icon.ActiveSelf());
    gift->Receive_Gift();
    EXPECT_EQ(Props(), (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_EQ(RewardMgr::Instance->reward_Param.items, (std::array<int32_t, 4>{2, 2, 2, 2}));
    EXPECT_FALSE(icon.ActiveSelf());
    app.wall.Advance(60);
    gift->CheckGiftState();
    EXPECT_FALSE(icon.ActiveSelf()) << "claimed for the rest of the period";
    // Now 5 + 1 + 30 = 36 minutes after the stored start: a new period, which clears the claimed
    // flag.
    app.wall.Advance(30 * 60);
    gift->CheckGiftState();
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_FALSE(DataMgr::GiftReceived());
}

TEST_F(GiftTest, TimerTextHasTwoDigits) {
    GiftMgr& g = Open();
    // Seconds are cut, not rounded: 899.9 gives 14:59, where rounding would give 15:00.
    for (auto [t, text] : std::vector<std::pair<float, std::string>>{{9.5f, "00:09"}, {899.9f, "14:59"}, {60.0f, "01:00"}, {0.0f, "00:00"}}) {
        g.SetTimer(t);
        EXPECT_EQ(label1.text, text) << t;
    }
}

TEST_F(GiftTest, GamesPauseTheCountdownAndAFreshInstallStartsAPeriodNow) {
    GiftMgr& g = Open();  // no "GiftTimer": this start is the period start
    g.CheckGiftState();
    EXPECT_EQ(label1.text, "14:59");
    g.SetTimerState(false);
    app.RunFor(5);
    EXPECT_EQ(label1.text, "14:59");
    // A period that starts because the key is missing is not written to the store.
    EXPECT_FALSE(prefs->HasKey(GiftMgr::kKey));
}

TEST_F(GiftTest, BonusGiftVariantsAndTheSevenInTenDraw) {
    GiftMgr& g = Open();
    std::array<platform::Widget, 4> p1, p2;
    for (int i = 0; i < 4; ++i) g.rewards_G1[i] = &p1[i], g.rewards_G2[i] = &p2[i];
    std::set<int> seen1;
    // Each show draws a variant, and a widget is on exactly when the prize has that prop. Forty
    // draws must give both variants; the fixture's fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 40; ++i) {
        g.ShowGift_1();
        seen1.insert(g.variant_G1);
        const Prize& prize = GiftMgr::kGift1[g.variant_G1];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p1[k].ActiveSelf(), prize[k] > 0);
    }
    EXPECT_EQ(seen1.size(), 2u);

    g.ShowGift_2();
    const Prize prize = GiftMgr::kGift2[g.variant_G2];
    const auto before = Props();
    g.action_G2();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Props()[k], before[k] + prize[k]);
    EXPECT_EQ(RewardMgr::Instance->reward_Param.items, prize);

    int offered = 0;
    // Without the reset to -1 an earlier offer would be counted again. At 0.7 the expected total
    // is 700 with a standard deviation of about 14.5, so 60 allows roughly four of them.
    for (int i = 0; i < 1000; ++i) {
        g.variant_G2 = -1;
        g.RollGift_2();
        offered += g.variant_G2 >= 0;
    }
    EXPECT_NEAR(offered, 700, 60);
}

class ChallengeTest : public RetentionTest {
protected:
    ChallengeMgr& Open() {
        mgr = std::make_unique<ChallengeMgr>(*prefs, app);
        mgr->Init();
        return *mgr;
    }
    // Skips cells of the neighbouring months, which repeat day numbers: with October open, day 5
    // is also 5 November. Gives null when nothing matches, and the tests dereference it unchecked,
    // so ask only for days of the open month.
    const DayItem* Cell(int day) {
        for (const DayItem& c : mgr->day_Items)
            if (c.IsShow && c.dateTime.day == day) return &c;
        return nullptr;
    }
    std::unique_ptr<ChallengeMgr> mgr;
};

TEST_F(ChallengeTest, GridStartsOnSundayWithFortyTwoCells) {
    // September 2024 starts on a Sunday, June 2024 on a Saturday; today is 2024/10/5.
    ChallengeMgr& c = Open();
    EXPECT_EQ(c.dateText, "10/2024");
    EXPECT_EQ(c.lastMonthEmptyDays, 2);  // October 2024 starts on a Tuesday
    EXPECT_EQ(c.day_Items[0].dayText, "29");
    EXPECT_FALSE(c.day_Items[0].IsShow);
    EXPECT_EQ(c.day_Items[2].dayText, "01");
    EXPECT_TRUE(c.day_Items[2].IsShow);
    // Cells 0 and 1 are 29 and 30 September, so 1 October is cell 2 and cell 41 lies 39 days
    // later. Six rows are needed because six leading cells and 31 days take 37.
    EXPECT_EQ(c.day_Items[41].dateTime, (DateTime{2024, 11, 9, 0, 0, 0}));
    c.LastMonth();
    EXPECT_EQ(c.dateText, "9/2024");
    EXPECT_EQ(c.lastMonthEmptyDays, 0);
    for (int i = 0; i < 3; ++i) c.LastMonth();
    EXPECT_EQ(c.dateText, "6/2024");
    EXPECT_EQ(c.lastMonthEmptyDays, 6);
    EXPECT_EQ(c.day_Items[6].dayText, "01");
}

TEST_F(ChallengeTest, NextMonthArrowOnlyBeforeTheCurrentMonth) {
    SetNow({2025, 1, 15, 10, 0, 0});
    ChallengeMgr& c = Open();
    EXPECT_FALSE(c.nextMonthShown);
    c.LastMonth();
    EXPECT_EQ(c.dateText, "12/2024");
    EXPECT_TRUE(c.nextMonthShown);
    c.NextMonth();
    EXPECT_FALSE(c.nextMonthShown);
}

TEST_F(ChallengeTest, ActionAreaAndCellsFollowTheSelectedDay) {
    ChallengeMgr& c = Open();
    EXPECT_TRUE(c.freeShown);
    EXPECT_FALSE(c.rewardShown);
    EXPECT_FALSE(c.completedShown);
    EXPECT_TRUE(Cell(5)->selected);
    EXPECT_FALSE(Cell(6)->enabled) << "future days cannot be chosen";
    EXPECT_TRUE(Cell(6)->future);

    c.AddChallengeData();  // today's challenge won
    EXPECT_FALSE(c.freeShown);
    EXPECT_TRUE(c.completedShown);
    c.AddChallengeData();
    EXPECT_EQ(platform::ReadRecord<Challenge_Data>(*prefs, ChallengeMgr::kKey).datas, std::vector<std::string>{"2024/10/5"});

    // A past day is offered for a video, not free. AddChallengeData works on the selected day, so
    // the win below goes to 2 October.
    c.SelectDate({2024, 10, 2, 0, 0, 0});
    EXPECT_TRUE(c.rewardShown);
    EXPECT_FALSE(c.freeShown);
    EXPECT_FALSE(c.completedShown);
    EXPECT_TRUE(Cell(2)->selected);
    EXPECT_TRUE(Cell(5)->completed);
    EXPECT_FALSE(Cell(5)->enabled);
    c.AddChallengeData();  // a past day won after a video
    EXPECT_FALSE(c.rewardShown);
    EXPECT_TRUE(c.completedShown);

    // A restart reads the won days back.
    Open();
    EXPECT_TRUE(Cell(2)->completed);
    EXPECT_TRUE(mgr->completedShown);
}

TEST_F(ChallengeTest, PastMidnightTheSelectedDayIsOfferedBehindAVideo) {
    ChallengeMgr& c = Open();
    app.wall.Advance(86400);
    // nowTime still holds the opening day, 5 October. SelectDate compares it with the clock again,
    // finds it past and refreshes the cells, so 6 October is no longer future.
    c.SelectDate(c.nowTime);
    EXPECT_TRUE(c.rewardShown);
    EXPECT_FALSE(c.freeShown);
    EXPECT_FALSE(Cell(6)->future);
}

TEST(ChallengeDates, MonthArithmeticClampsTheDay) {
    EXPECT_EQ(AddMonths({2024, 1, 31, 0, 0, 0}, 1), (DateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(AddMonths({2024, 1, 15, 0, 0, 0}, -1), (DateTime{2023, 12, 15, 0, 0, 0}));
    EXPECT_EQ(AddMonths({2024, 12, 1, 0, 0, 0}, 1), (DateTime{2025, 1, 1, 0, 0, 0}));
}

}  // namespace
