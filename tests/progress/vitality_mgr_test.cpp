/*
 * Checks the date texts and how VitalityMgr spends and regenerates points: one point per 15
 * minutes, up to five, measured from a stored period start. The store outlives the manager, so a
 * test can write a record, move the wall clock and open a manager to see what the time away
 * earned. The wall clock runs along with the frame clock but can also be moved alone, which
 * imitates a changed system time. No app loop runs here, so the one-second routine is called by
 * hand, and without those calls a running manager earns nothing.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/record.h"
#include "progress/day_key.h"
#include "progress/vitality_mgr.h"

namespace {

using platform::DateTime;

const DateTime kT{2024, 10, 5, 13, 5, 9};
constexpr int64_t kMin = 60;

// Month, day and hour carry no leading zero while minutes and seconds do, as in 3:04:05.
// ElapsedSeconds drops the sign, so it cannot tell that a clock was set back.
TEST(DayKey, FormatsWithoutPaddingAndParsesBack) {
    EXPECT_EQ(DayKey(kT), "2024/10/5");
    EXPECT_EQ(TimestampText(kT), "2024/10/5 13:05:09");
    DateTime early{2025, 1, 2, 3, 4, 5};
    EXPECT_EQ(TimestampText(early), "2025/1/2 3:04:05");
    EXPECT_EQ(ParseTimestamp(TimestampText(early)), early);
    EXPECT_FALSE(ParseTimestamp("5.10.2024 13:05"));
    EXPECT_FALSE(ParseTimestamp(""));
    EXPECT_EQ(ElapsedSeconds(kT, AddSeconds(kT, 90)), 90);
    EXPECT_EQ(ElapsedSeconds(AddSeconds(kT, 90), kT), 90);
    EXPECT_EQ(DayKey(AddSeconds(DateTime{2024, 12, 31, 23, 59, 59}, 1)), "2025/1/1");
}

// A scene's clocks and store; "closing the game" destroys the manager, the store survives.
class VitalityTest : public ::testing::Test {
protected:
    void SetUp() override { wall.Set(kT, frame.RealTime()); }

    VitalityMgr& Open() {
        mgr = std::make_unique<VitalityMgr>(*prefs, wall, frame);
        mgr->Start();
        return *mgr;
    }
    void Close() { mgr.reset(); }
    // Writes the record an earlier run would have left, so it belongs before Open.
    void Store(int vitality, const std::string& lastTimer) {
        platform::WriteRecord(*prefs, "VitalityData", VitalityData{vitality, lastTimer});
    }
    VitalityData Stored() const { return platform::ReadRecord<VitalityData>(*prefs, "VitalityData"); }
    // Runs the one-second routine for `seconds` seconds of real time.
    void RunSeconds(int seconds) {
        // Goes second by second so that OnSecond sees steady time and not one large jump.
        for (int i = 0; i < seconds; ++i) {
            frame.Advance(1.0);
            mgr->OnSecond();
        }
    }

    std::unique_ptr<platform::Prefs> prefs = platform::Prefs::InMemory();
    platform::FrameClock frame;
    platform::WallClock wall;
    std::unique_ptr<VitalityMgr> mgr;
};

TEST_F(VitalityTest, FreshInstallIsFullAndTheFirstGameStartsAPeriod) {
    VitalityMgr& v = Open();
    EXPECT_EQ(VitalityMgr::Vitality(), 5);
    EXPECT_FALSE(v.useCoroutine);
    RunSeconds(10);
    // No period runs at five points, so this game starts one, 10 seconds after kT. The point is
    // due 900 seconds later; 300 + 599 stops one second short.
    v.UseVitality(1);
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    EXPECT_TRUE(v.useCoroutine);
    EXPECT_EQ(Stored().vitality, 4);
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, 10)));
    // A second game within the period keeps it.
    RunSeconds(5 * 60);
    v.UseVitality(1);
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, 10)));
    RunSeconds(10 * 60 - 1);
    EXPECT_EQ(VitalityMgr::Vitality(), 3);
    RunSeconds(1);
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    EXPECT_TRUE(v.useCoroutine);
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, 10 + 15 * kMin)));
}

TEST_F(VitalityTest, ClosedFortyMinutesCarriesTheUnfinishedPeriodOver) {
    Store(2, TimestampText(kT));
    wall.Advance(40 * kMin);
    VitalityMgr& v = Open();
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    EXPECT_EQ(Stored().vitality, 4);
    // Forty minutes hold two whole periods, so 2 + 2 = 4 and the start moves by 30 minutes. The 10
    // left over count, so 5 more bring the next point.
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, 30 * kMin)));
    EXPECT_TRUE(v.useCoroutine);
    RunSeconds(5 * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 5);
    EXPECT_FALSE(v.useCoroutine);
}

TEST_F(VitalityTest, ClosedTwoHoursFillsToFiveAndStopsRegenerating) {
    Store(3, TimestampText(kT));
    wall.Advance(120 * kMin);
    VitalityMgr& v = Open();
    // Eight periods would make 3 + 8 = 11, but regeneration stops at five and the start is set to
    // now.
    EXPECT_EQ(VitalityMgr::Vitality(), 5);
    EXPECT_FALSE(v.useCoroutine);
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, 120 * kMin)));
}

TEST_F(VitalityTest, AClockSetBackEarnsNothingAndTakesThePeriodBackWithIt) {
    // Started with the clock behind the stored period start: no point, the period starts now.
    Store(1, TimestampText(kT));
    wall.Advance(-20 * kMin);
    VitalityMgr& v = Open();
    EXPECT_EQ(VitalityMgr::Vitality(), 1);
    EXPECT_EQ(Stored().lastTimer, TimestampText(AddSeconds(kT, -20 * kMin)));
    EXPECT_EQ(v.GetSubMinutes(), 0);
    EXPECT_TRUE(v.useCoroutine);

    // While the game runs: 10 minutes into a period, days back and forth, and 20-minute moves
    // back and forth, earn nothing; the period's 10 minutes are kept.
    RunSeconds(10 * 60);
    // Each forward move here only undoes a step back and must not pay, unlike the one in the next
    // test. The eight rounds take 16 seconds, so 600 + 16 + 290 = 906 completes the 900 of a
    // period.
    for (double move : {-86400.0, 86400.0, -86400.0, 86400.0, -1200.0, 1200.0, -1200.0, 1200.0}) {
        wall.Advance(move);
        RunSeconds(2);
        EXPECT_EQ(VitalityMgr::Vitality(), 1) << "after a move of " << move << " s";
    }
    EXPECT_EQ(v.GetSubMinutes(), 10);
    // Real time still regenerates: the point comes when the period's 15 minutes have run.
    RunSeconds(5 * 60 - 10);
    EXPECT_EQ(VitalityMgr::Vitality(), 2);
}

TEST_F(VitalityTest, AClockSetForwardCountsAsTimePassed) {
    Store(1, TimestampText(kT));
    VitalityMgr& v = Open();
    wall.Advance(20 * kMin);
    RunSeconds(2);
    EXPECT_EQ(VitalityMgr::Vitality(), 2);
    EXPECT_TRUE(v.useCoroutine);
}

TEST_F(VitalityTest, TopUpAboveFiveKeepsTheRunningPeriodThenStops) {
    VitalityMgr& v = Open();
    v.UseVitality(1);
    // Five limits regeneration, not the total: 4 + 3 = 7, the running period still pays its point,
    // and no new one starts at 8.
    VitalityMgr::Vitality(VitalityMgr::Vitality() + 3);
    EXPECT_EQ(VitalityMgr::Vitality(), 7);
    RunSeconds(15 * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 8);
    EXPECT_FALSE(v.useCoroutine);
    RunSeconds(30 * 60);
    EXPECT_EQ(Stored().vitality, 8);
}

TEST_F(VitalityTest, SpendingAtZeroGoesNegativeAndRegeneratesFromThere) {
    Store(0, TimestampText(kT));
    VitalityMgr& v = Open();
    v.UseVitality(1);
    EXPECT_EQ(VitalityMgr::Vitality(), -1);
    RunSeconds(15 * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 0);
    EXPECT_TRUE(v.useCoroutine);
}

TEST_F(VitalityTest, DamagedRecordsNeverCrash) {
    // Cleared first, so the lines drained below come from this test.
    platform::Log::Reset();
    prefs->SetString("VitalityData", "{\"vitality\":");
    Open();
    EXPECT_EQ(VitalityMgr::Vitality(), 5);
    Close();

    // A readable count with an unreadable time keeps the count and restarts the period now.
    Store(2, "yesterday at noon");
    VitalityMgr& v = Open();
    EXPECT_EQ(VitalityMgr::Vitality(), 2);
    EXPECT_EQ(Stored().lastTimer, TimestampText(kT));
    EXPECT_TRUE(v.useCoroutine);
    bool logged = false;
    for (const auto& line : platform::Log::Drain()) logged |= line.find("yesterday at noon") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
