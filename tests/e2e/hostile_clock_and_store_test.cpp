// A player who sets the phone's clock back and forth, and a save edited by hand: rewards of a
// day or a period pay once, countdowns stay within their period, far-off times count as now,
// and values outside their range or nested too deep are read as damaged (the default).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/core/log.h"
#include "platform/store/record.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/day_key.h"
#include "progress/gift_mgr.h"
#include "progress/key_register.h"
#include "progress/mission_mgr.h"
#include "progress/prize.h"
#include "progress/vitality_mgr.h"
#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;

// A headless scene on a store prepared by the test, at 2024/10/5 12:00:00.
struct HostileFixture : ::testing::Test {
    std::unique_ptr<platform::Prefs> store = platform::Prefs::InMemory();
    std::unique_ptr<MainScene> scene;

    void Start() {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, std::move(store));
        ASSERT_EQ(scene->startError, "");
        Step(3.0);  // past the loading screen
    }
    Json Ask(const Json& request) { return Json::parse(scene->automation.HandleLine(request.dump())); }
    void Step(double s) { Ask({{"cmd", "step"}, {"seconds", s}}); }
    // The game started again on the same save, `seconds` after now (a day is taken at start).
    void Restart(int64_t seconds) { RestartAt(AddSeconds(scene->app.wall.Now(scene->app.clock.RealTime()), seconds)); }
    // The game started again on the same save with the wall clock at `now`.
    void RestartAt(const platform::DateTime& now) {
        store = platform::Prefs::InMemory();
        for (const auto& [key, value] : scene->prefs->All()) {
            if (const auto* i = std::get_if<int32_t>(&value)) store->SetInt(key, *i);
            else store->SetString(key, std::get<std::string>(value));
        }
        scene.reset();
        LaunchOptions o;
        o.headless = o.automate = true;
        o.now = now;
        scene = std::make_unique<MainScene>(o, std::move(store));
        ASSERT_EQ(scene->startError, "");
        Step(3.0);
    }
    // Moves the wall clock inside the run.
    void Clock(double seconds) {
        ASSERT_EQ(Ask({{"cmd", "clock"}, {"advance", seconds}})["ok"], true);
        Step(1.5);
    }
    static int Props() {
        int sum = 0;
        for (int i = 1; i <= 4; ++i) sum += DataMgr::Prop_Count(i);
        return sum;
    }
};

TEST_F(HostileFixture, AClockSetBackAndForwardPaysNoDailyRewardTwice) {
    Start();
    int props = Props();
    scene->missionMgr->daily_Items[0].Clicked();
    scene->dailyMgr->GetDailyReward(false);
    props += 1 + 2;
    ASSERT_EQ(Props(), props);

    // A day back, then forward to the day already claimed: each seen in the run and after a
    // start at that time.
    for (double move : {-86400.0, 86400.0}) {
        for (bool restart : {false, true}) {
            SCOPED_TRACE(std::string(move < 0 ? "a day back" : "forward again") + (restart ? ", started again" : ""));
            if (restart) Restart(0);
            else Clock(move);
            scene->missionMgr->daily_Items[0].Clicked();
            scene->dailyMgr->GetDailyReward(false);
            EXPECT_FALSE(DailyMgr::DailyReward());
            EXPECT_EQ(Props(), props);
        }
    }
    // Clocks set back years: the last claimed day still holds, for the sign-in and the missions.
    const platform::DateTime claimedOn = scene->app.wall.Now(scene->app.clock.RealTime());
    for (const char* back : {"2020/1/1 0:00:00", "2000/1/1 0:00:00", "1970/1/1 0:00:00", "1/1/1 0:00:00"}) {
        SCOPED_TRACE(back);
        RestartAt(*ParseTimestamp(back));
        EXPECT_FALSE(DailyMgr::DailyReward());
        scene->missionMgr->daily_Items[0].Clicked();  // nor a new set of missions
        scene->dailyMgr->GetDailyReward(false);
        EXPECT_EQ(Props(), props);
    }
    // A real new day, at the next start, still brings a new set and the next sign-in.
    RestartAt(AddSeconds(claimedOn, 86400));
    EXPECT_TRUE(DailyMgr::DailyReward());
    scene->missionMgr->daily_Items[0].Clicked();
    scene->dailyMgr->GetDailyReward(false);
    EXPECT_EQ(Props(), props + 1 + 2);
}

TEST_F(HostileFixture, ClockMovesBackAndForthEarnNoEnergy) {
    platform::WriteRecord(*store, "VitalityData", VitalityData{0, "2024/10/5 11:55:00"});
    Start();
    ASSERT_EQ(VitalityMgr::Vitality(), 0);
    for (int i = 0; i < 3; ++i) {
        Clock(-86400);
        Clock(86400);
    }
    for (int i = 0; i < 3; ++i) {
        Clock(-25 * 60);
        Clock(25 * 60);
    }
    EXPECT_EQ(VitalityMgr::Vitality(), 0);
    // The same moves and a start in between: still nothing for the time set back.
    Clock(-86400);
    Restart(0);
    EXPECT_EQ(VitalityMgr::Vitality(), 0);
    // Time that really passes still counts: the period began at 11:55, a day back.
    Clock(scene->vitalityMgr->minutes * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 1);
}

TEST_F(HostileFixture, TheTimedGiftPaysOncePerPeriodAndItsCountdownStaysWithinIt) {
    Start();
    GiftMgr& gift = *scene->giftMgr;
    Clock(5 * 60);
    gift.CheckGiftState();
    ASSERT_TRUE(gift.Show);
    // Set back 10 minutes inside the period: the countdown never shows more than its window.
    Clock(-10 * 60);
    gift.CheckGiftState();
    EXPECT_LE(gift.GetDurSeconds(), GiftMgr::kWindowSeconds);
    Step(0.2);
    EXPECT_LE(gift.timerText, "15:00");

    int props = Props();
    gift.Receive_Gift();
    ASSERT_EQ(Props(), props + 8);
    props += 8;
    // Set back 36 minutes after claiming: no new period, nothing paid.
    Clock(-36 * 60);
    gift.CheckGiftState();
    EXPECT_FALSE(gift.Show);
    EXPECT_TRUE(DataMgr::GiftReceived());
    // The next period really comes once the clock passes it.
    Clock(46 * 60 + GiftMgr::kPeriodSeconds);  // 35 minutes after the period began
    gift.CheckGiftState();
    EXPECT_TRUE(gift.Show);
}

TEST_F(HostileFixture, FarOffStoredTimesCountAsNowAndTheClockStaysInReadableYears) {
    platform::WriteRecord(*store, "VitalityData", VitalityData{2, "3000/1/1 0:00:00"});
    store->SetString(GiftMgr::kKey, "2999/1/1 0:00:00");
    store->SetInt("GiftReceived", 1);
    Start();
    const std::string now = TimestampText(scene->app.wall.Now(scene->app.clock.RealTime()));
    const auto v = platform::ReadRecord<VitalityData>(*scene->prefs, "VitalityData");
    EXPECT_EQ(v.vitality, 2);
    EXPECT_LE(ElapsedSeconds(*ParseTimestamp(v.lastTimer), *ParseTimestamp(now)), 5) << v.lastTimer;
    // The gift's period restarts now, already taken: it is not offered a second time.
    EXPECT_FALSE(scene->giftMgr->Show);
    EXPECT_TRUE(DataMgr::GiftReceived());
    Clock(scene->vitalityMgr->minutes * 60 + 2);
    EXPECT_EQ(VitalityMgr::Vitality(), 3);

    // The clock command refuses what the game's dates cannot hold.
    for (const Json& bad : {Json{{"cmd", "clock"}, {"advance", -1e11}}, Json{{"cmd", "clock"}, {"advance", 3e11}},
                            Json{{"cmd", "clock"}, {"now", "10000/1/1 0:00:00"}},
                            Json{{"cmd", "clock"}, {"now", "0/1/1 0:00:00"}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(Ask(bad)["ok"], false);
    }
    EXPECT_EQ(Ask({{"cmd", "clock"}, {"now", "9999/12/31 23:00:00"}})["ok"], true);
    // The clock stops at the last second it can show, and moves back from there.
    EXPECT_EQ(Ask({{"cmd", "clock"}, {"now", "9999/12/31 23:59:58"}})["ok"], true);
    Step(5.0);
    EXPECT_EQ(Ask({{"cmd", "state"}})["now"], "9999/12/31 23:59:59");
    const Json back = Ask({{"cmd", "clock"}, {"advance", -1}});
    EXPECT_EQ(back.value("ok", true), true) << back.dump();
    EXPECT_EQ(back["now"], "9999/12/31 23:59:58");
    Step(1.0);  // the game still runs and reads its dates
    EXPECT_EQ(Ask({{"cmd", "state"}})["now"], "9999/12/31 23:59:59");
}

TEST_F(HostileFixture, StoredValuesOutsideTheirRangeReadAsDamagedAndCountersSaturate) {
    store->SetInt("Prop1_Count", INT_MAX);
    store->SetInt("TotalStars", -5);
    store->SetInt("LevelUnlocks", 0);
    store->SetString("VitalityData", R"({"vitality":2147483647,"lastTimer":"2024/10/5 11:00:00"})");
    store->SetString("BoxData", R"({"levelCount":1e300,"starCount":3})");
    // A record nested far deeper than any the game writes.
    store->SetString("DailyData", "{\"dates\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    Start();
    EXPECT_EQ(DataMgr::Prop1_Count(), 1);
    EXPECT_EQ(DataMgr::TotalStars(), 0);
    EXPECT_EQ(DataMgr::Level_Unlocks(), 1);
    EXPECT_EQ(VitalityMgr::Vitality(), VitalityData{}.vitality);
    EXPECT_EQ(scene->boxMgr->data.levelCount, 0);
    EXPECT_TRUE(DailyMgr::DailyReward());
    bool logged = false;
    for (const auto& line : platform::Log::Drain()) logged = logged || line.find("Prop1_Count") != std::string::npos;
    EXPECT_TRUE(logged) << "a damaged value is reported in the log";

    DataMgr::Prop1_Count(kMaxCount - 1);
    GrantPrize({5, 0, 0, 0});
    EXPECT_EQ(DataMgr::Prop1_Count(), kMaxCount);
    VitalityMgr::Vitality(INT_MAX);
    VitalityMgr::Vitality(DataMgr::SaturatingAdd(VitalityMgr::Vitality(), 3));
    EXPECT_EQ(VitalityMgr::Vitality(), VitalityMgr::kMaxStored);
    EXPECT_EQ(DataMgr::SaturatingAdd(INT_MAX, 3), INT_MAX);
    EXPECT_EQ(DataMgr::SaturatingAdd(INT_MIN, -3), INT_MIN);
}

TEST_F(HostileFixture, HugeOrDeepProtocolLinesGetShortErrorAnswers) {
    Start();
    const std::string deep = "{\"cmd\":" + std::string(110000, '[') + std::string(110000, ']') + "}";
    Json answer = Json::parse(scene->automation.HandleLine(deep));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("nested deeper"), std::string::npos) << answer.dump();

    const std::string name(10 * 1000 * 1000, 'B');
    for (const Json& request : {Json{{"cmd", "click"}, {"button", name}}, Json{{"cmd", name}},
                                Json{{"cmd", "pointer"}, {"action", name}, {"x", 1}, {"y", 1}}}) {
        const std::string line = scene->automation.HandleLine(request.dump());
        Json j = Json::parse(line);
        EXPECT_EQ(j["ok"], false);
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
        EXPECT_NE(j["error"].get<std::string>().find(std::string(80, 'B')), std::string::npos);
    }
    // The session goes on.
    EXPECT_EQ(Ask({{"cmd", "state"}})["ok"], true);
}

}  // namespace

// A gift period whose start lies ahead of a clock set back starts afresh from now: unclaimed,
// its countdown runs down instead of restarting at every look; claimed, the next period comes
// one period from now, and nothing is paid twice.
TEST_F(HostileFixture, AGiftPeriodAheadOfTheClockStartsAfreshAndNeverFreezes) {
    for (const bool claimed : {false, true}) {
        SCOPED_TRACE(claimed ? "claimed" : "unclaimed");
        store = platform::Prefs::InMemory();
        store->SetString(GiftMgr::kKey, "2024/10/5 14:00:00");  // two hours ahead of the clock
        store->SetInt("GiftReceived", claimed ? 1 : 0);
        Start();
        GiftMgr& gift = *scene->giftMgr;
        const std::string now = TimestampText(scene->app.wall.Now(scene->app.clock.RealTime()));
        EXPECT_LE(ElapsedSeconds(*ParseTimestamp(scene->prefs->GetString(GiftMgr::kKey, "")), *ParseTimestamp(now)), 5);
        EXPECT_EQ(gift.Show, !claimed);
        if (!claimed) {
            Step(60.0);
            gift.CheckGiftState();
            Step(0.2);
            EXPECT_LE(gift.timerText, "14:02") << "the countdown runs from the fresh start";
            EXPECT_GE(gift.timerText, "13:55");
            const int props = Props();
            gift.Receive_Gift();
            EXPECT_EQ(Props(), props + 8);
        }
        EXPECT_TRUE(!gift.Show || !claimed);
        Clock(GiftMgr::kPeriodSeconds - 120);  // not yet a period since the fresh start
        gift.CheckGiftState();
        EXPECT_FALSE(gift.Show) << "one gift a period";
        Clock(180);
        gift.CheckGiftState();
        EXPECT_TRUE(gift.Show) << "the next period comes a period after the fresh start";
    }
}

// The energy a challenge by video spends at 0 leaves -1 stored: a restart keeps it (it is a
// value the game writes, not a damaged one) and regeneration counts up from there.
TEST_F(HostileFixture, EnergyBelowZeroFromAChallengeByVideoSurvivesARestart) {
    store->SetInt("LevelUnlocks", 12);  // the challenge is open
    store->SetInt("GameGuide", 1);      // past the first launch
    platform::WriteRecord(*store, "VitalityData", VitalityData{0, "2024/10/5 12:00:00"});
    Start();
    Ask({{"cmd", "click"}, {"button", "DailyClose"}});
    Step(0.5);
    ASSERT_EQ(Ask({{"cmd", "click"}, {"button", "ChallengeMode"}})["ok"], true);
    Step(0.5);
    ChallengeMgr::Instance->SelectDate({2024, 10, 2, 0, 0, 0});  // a past day: played after a video
    Step(0.5);
    ASSERT_EQ(Ask({{"cmd", "click"}, {"button", "ChallengeReward"}})["ok"], true);
    Step(3.0);
    ASSERT_EQ(Ask({{"cmd", "state"}})["vitality"], -1);
    platform::Log::Drain();
    Restart(10);
    EXPECT_EQ(Ask({{"cmd", "state"}})["vitality"], -1);
    for (const auto& line : platform::Log::Drain()) EXPECT_EQ(line.find("体力记录数值超出范围"), std::string::npos) << line;
    Clock(scene->vitalityMgr->minutes * 60 + 2);
    EXPECT_EQ(VitalityMgr::Vitality(), 0);
    Clock(scene->vitalityMgr->minutes * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 1);
}
