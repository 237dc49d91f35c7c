// Sign-in cycle: gaps, the seventh claim and the new cycle, doubled claims, the cells' looks,
// today fixed for the run (a new day comes with the next start) and the debug next-day.
#include "progress/daily_mgr.h"

#include "platform/store/record.h"
#include "platform/widgets/widget.h"
#include "retention_fixture.h"

namespace {

// Plays the sign-in cycle against a settable clock and a stored list of claimed dates. Open stands
// for a program start: it builds a manager over the same prefs, wires the fixture's widgets and
// runs Start, which fixes today's date and draws the cells. GetDailyReward then pays props,
// records the date and hides the sign and buttons. The number of stored dates, not the calendar,
// decides which day of the cycle is offered.
class DailyTest : public RetentionTest {
protected:
    DailyMgr& Open() {
        mgr = std::make_unique<DailyMgr>(*prefs, app);
        mgr->sign = &sign;
        mgr->buttons = {&buttons};
        for (int i = 0; i < 7; ++i) {
            mgr->rewardItems[i].mask = &masks[i];
            mgr->rewardItems[i].received = &ticks[i];
        }
        // Wiring must be finished by now, because Start sets the looks of these widgets.
        mgr->Start();
        return *mgr;
    }
    std::vector<std::string> Stored() { return platform::ReadRecord<DailyData>(*prefs, "DailyData").dates; }

    platform::Widget sign, buttons;
    std::array<platform::ImageWidget, 7> masks;
    std::array<platform::Widget, 7> ticks;
    // Declared last so that it is destroyed before the widgets it points to. Each Open replaces
    // it, which ends the life of any reference from an earlier Open.
    std::unique_ptr<DailyMgr> mgr;
};

TEST_F(DailyTest, FirstStartOffersDayOneInTheFirstCell) {
    DailyMgr& d = Open();
    EXPECT_TRUE(DailyMgr::DailyReward());
    EXPECT_EQ(d.cycleDay, 1);
    EXPECT_EQ(d.rewardParam.items, (Prize{2, 0, 0, 0}));
    EXPECT_EQ(d.doubleParam.items, (Prize{4, 0, 0, 0}));
    EXPECT_EQ(d.rewardItems[0].state, DailyRewardState::Now);
    EXPECT_EQ(masks[0].color, d.colors[1]);
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(d.rewardItems[i].state, DailyRewardState::After);
        EXPECT_EQ(masks[i].color, d.colors[0]);
        EXPECT_FALSE(ticks[i].ActiveSelf());
    }
    EXPECT_TRUE(sign.ActiveSelf());
    EXPECT_TRUE(buttons.ActiveSelf());
}

TEST_F(DailyTest, ClaimPaysOnceAndMarksTodaysCell) {
    DailyMgr& d = Open();
    d.GetDailyReward(false);
    // Props start at 1 each, and day one pays 2 of the first.
    EXPECT_EQ(Props(), (std::array<int, 4>{3, 1, 1, 1}));
    EXPECT_EQ(Stored(), std::vector<std::string>{"2024/10/5"});
    EXPECT_FALSE(DailyMgr::DailyReward());
    EXPECT_EQ(d.rewardItems[0].state, DailyRewardState::Before);
    EXPECT_TRUE(ticks[0].ActiveSelf());
    EXPECT_EQ(masks[0].color, d.colors[1]);
    EXPECT_EQ(d.rewardItems[1].state, DailyRewardState::After);
    EXPECT_FALSE(sign.ActiveSelf());
    EXPECT_FALSE(buttons.ActiveSelf());
    // A second press (a double tap, a late video) pays nothing more.
    d.GetDailyReward(true);
    EXPECT_EQ(Props(), (std::array<int, 4>{3, 1, 1, 1}));
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(DailyTest, GapsDoNotBreakTheCycleAndTheEighthClaimStartsAgain) {
    // Claims on calendar days 1, 3, 10, ... across program starts.
    const int calendar[] = {1, 3, 10, 11, 15, 20, 21};
    for (int i = 0; i < 7; ++i) {
        SetNow({2024, 11, calendar[i], 9, 0, 0});
        DailyMgr& d = Open();
        // Two stored dates make the third claim day 3, although the calendar says the 10th.
        EXPECT_EQ(d.cycleDay, i + 1) << "claim " << i;
        EXPECT_EQ(d.rewardItems[i].state, DailyRewardState::Now);
        d.GetDailyReward(i == 6);
    }
    EXPECT_EQ(Stored().size(), 7u);
    // From 1 each, the six plain days add 4, 4, 2 and 2, and the doubled seventh adds 2 to each
    // prop.
    EXPECT_EQ(Props(), (std::array<int, 4>{1 + 2 + 2 + 2, 1 + 2 + 2 + 2, 1 + 2 + 2, 1 + 2 + 2}));

    SetNow({2024, 11, 22, 9, 0, 0});
    DailyMgr& d = Open();
    EXPECT_EQ(d.cycleDay, 1);
    // Start itself empties the list, before any claim; until then the seven dates stayed stored.
    EXPECT_TRUE(Stored().empty()) << "the finished cycle is cleared and written at once";
    EXPECT_EQ(d.rewardItems[0].state, DailyRewardState::Now);
    EXPECT_EQ(d.rewardItems[6].state, DailyRewardState::After);
}

TEST_F(DailyTest, DaySevenPlainAndDoubled) {
    DailyData six;
    // Six dates before today make this start day seven without counting as already claimed.
    for (int i = 1; i <= 6; ++i) six.dates.push_back("2024/9/" + std::to_string(i));
    platform::WriteRecord(*prefs, "DailyData", six);
    Open().GetDailyReward(false);
    EXPECT_EQ(Props(), (std::array<int, 4>{2, 2, 2, 2}));

    // Writing the six dates again removes today's claim, so day seven can be paid once more. Props
    // carry on from 2, and the doubled prize of 2 each brings them to 4.
    platform::WriteRecord(*prefs, "DailyData", six);
    Open().GetDailyReward(true);
    EXPECT_EQ(Props(), (std::array<int, 4>{4, 4, 4, 4}));
}

TEST_F(DailyTest, ARunPastMidnightOffersTheNextDayAtTheNextStartOnly) {
    SetNow({2024, 10, 5, 23, 59, 0});
    DailyMgr& d = Open();
    d.GetDailyReward(false);
    // 23:59 plus 120 seconds is 00:01 on the 6th. The clock moves first, so the two seconds of
    // running happen on the new day.
    app.wall.Advance(120);
    app.RunFor(2.0);
    EXPECT_EQ(d.todayDate, "2024/10/5");
    EXPECT_FALSE(DailyMgr::DailyReward());
    EXPECT_FALSE(buttons.ActiveSelf());
    d.GetDailyReward(false);  // a stray call pays nothing more
    EXPECT_EQ(Stored(), std::vector<std::string>{"2024/10/5"});

    // This destroys the manager behind d, so d must not be used from here on.
    DailyMgr& next = Open();  // the next start
    EXPECT_EQ(next.todayDate, "2024/10/6");
    EXPECT_TRUE(DailyMgr::DailyReward());
    EXPECT_EQ(next.cycleDay, 2);
    EXPECT_TRUE(buttons.ActiveSelf());
    EXPECT_EQ(next.rewardItems[1].state, DailyRewardState::Now);
}

TEST_F(DailyTest, TestDailyRewardMakesUpTheNextDay) {
    DailyMgr& d = Open();
    d.TestDailyReward();  // nothing claimed yet: no defined next day, nothing changes
    EXPECT_EQ(d.todayDate, "2024/10/5");
    d.GetDailyReward(false);
    // With a claim stored for the 5th, the next day is defined as the 6th, and one stored date
    // makes it day 2.
    d.TestDailyReward();
    EXPECT_EQ(d.todayDate, "2024/10/6");
    EXPECT_EQ(d.cycleDay, 2);
    app.RunFor(1.1);  // the made-up day stays
    EXPECT_EQ(d.todayDate, "2024/10/6");
    // The clock still says the 5th, yet the claim is stored under the made-up date.
    d.GetDailyReward(false);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"2024/10/5", "2024/10/6"}));
}

TEST_F(DailyTest, DamagedRecordStartsAFreshCycle) {
    // The text is cut short and holds a number where the list belongs; it must read as no claims,
    // hence day 1.
    prefs->SetString("DailyData", "{\"dates\":12");
    EXPECT_EQ(Open().cycleDay, 1);
}

}  // namespace
