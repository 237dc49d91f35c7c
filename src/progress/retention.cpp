// Creation order, start-up and the automation snapshot of the retention features. Called by
// MainScene.
#include "progress/retention.h"

#include "progress/day_key.h"

Retention::Retention(platform::Prefs& prefs, platform::App& app)
    : daily(prefs, app), mission(prefs, app), gift(prefs, app), box(prefs), challenge(prefs, app) {}

void Retention::Start() {
    daily.Start();
    mission.Start();
    rank.Set_RankList();
    box.UpdateBox();
    // Game_Load prepares it again when the game flow runs; doing it here too keeps the calendar
    // usable in a scene without one (and a second Init is harmless: it reloads and shows today).
    challenge.Init();
}

nlohmann::ordered_json Retention::Snapshot() const {
    using J = nlohmann::ordered_json;
    J cells = J::array();
    for (const DailyRewardItem& c : daily.rewardItems) cells.push_back(static_cast<int>(c.state));
    J d = {{"today", daily.todayDate}, {"cycle_day", daily.cycleDay}, {"claimable", daily.cycleDay > 0},
           {"dates", daily.data.dates}, {"cells", cells}};
    const MissionReceiveInfo& r = mission.receive_Infos;
    J kinds = J::array();
    for (const DailyMissionItem& row : mission.daily_Items) kinds.push_back(row.reward);
    J m = {{"date", r.daily_Date},           {"progress", r.daily_Desc},
           {"targets", r.daily_Target},      {"claimed", r.daily_Data},
           {"reward_kinds", kinds},          {"all_claimed", r.daily_Data[0] && r.daily_Data[1] && r.daily_Data[2]},
           {"achievement_tiers", r.achievement_data},
           {"sign", MissionMgr::Reward_Daily || MissionMgr::Reward_Achievement}};
    J g = {{"show", gift.Show},
           {"received", gift.Received},
           {"countdown", gift.timerRunning},
           {"timer_text", gift.timerText},
           {"period_start", TimestampText(gift.lastTimer)}};
    J b = {{"level_count", box.data.levelCount},
           {"level_open", box.levelCompleted},
           {"star_count", box.data.starCount},
           {"star_open", box.starCompleted}};
    J rows = J::array();
    for (const RankInfo& row : rank.list_Rank)
        rows.push_back({{"rank", row.rank}, {"name", row.name}, {"stars", row.stars}, {"player", row.player}});
    J c = {{"month", challenge.dateText},
           {"selected", DayKey(challenge.nowTime)},
           {"won", challenge.challenges.datas},
           {"free", challenge.freeShown},
           {"video", challenge.rewardShown},
           {"completed", challenge.completedShown},
           {"next_month", challenge.nextMonthShown}};
    return {{"daily", d}, {"missions", m}, {"gift", g}, {"boxes", b}, {"ranking", rows}, {"challenge", c}};
}
