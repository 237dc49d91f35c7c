// The automation snapshot of the retention managers. Called by MainScene for "state".
#include "progress/retention_snapshot.h"

#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/day_key.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "progress/rank_mgr.h"

// Gathers what the live managers currently hold into one JSON object, with one key per feature.
// Each block looks up a manager through its static Instance and copies fields through a const
// pointer, so a snapshot grants nothing and moves no timer. The values are those the managers last
// stored, which means a stale field there shows up stale here. Keys keep the order in which the
// blocks add them, because ordered_json preserves insertion order.
nlohmann::ordered_json RetentionSnapshot() {
    using J = nlohmann::ordered_json;
    // Starts as an object, not the default null, so with no managers alive the result is {}.
    J out = J::object();
    if (const DailyMgr* daily = DailyMgr::Instance) {
        J cells = J::array();
        // States go out as the enum's numeric values, so reordering that enum changes what scripts
        // read.
        for (const DailyRewardItem& c : daily->rewardItems) cells.push_back(static_cast<int>(c.state));
        out["daily"] = {{"today", daily->todayDate}, {"cycle_day", daily->cycleDay},
                        {"claimable", daily->cycleDay > 0}, {"dates", daily->data.dates}, {"cells", cells}};
    }
    if (const MissionMgr* mission = MissionMgr::Instance) {
        const MissionReceiveInfo& r = mission->receive_Infos;
        J kinds = J::array();
        for (const DailyMissionItem& row : mission->daily_Items) kinds.push_back(row.reward);
        // "all_claimed" reads entries 0 to 2 of daily_Data, so that container must hold at least
        // three. "sign" comes from static flags of MissionMgr, not from this record.
        out["missions"] = {{"date", r.daily_Date},
                           {"progress", r.daily_Desc},
                           {"targets", r.daily_Target},
                           {"claimed", r.daily_Data},
                           {"reward_kinds", kinds},
                           {"all_claimed", r.daily_Data[0] && r.daily_Data[1] && r.daily_Data[2]},
                           {"achievement_tiers", r.achievement_data},
                           {"sign", MissionMgr::Reward_Daily || MissionMgr::Reward_Achievement}};
    }
    if (const GiftMgr* gift = GiftMgr::Instance) {
        out["gift"] = {{"show", gift->Show},
                       {"received", gift->Received},
                       {"countdown", gift->timerRunning},
                       {"timer_text", gift->timerText},
                       {"period_start", TimestampText(gift->lastTimer)}};
    }
    if (const BoxMgr* box = BoxMgr::Instance) {
        out["boxes"] = {{"level_count", box->data.levelCount},
                        {"level_open", box->levelCompleted},
                        {"star_count", box->data.starCount},
                        {"star_open", box->starCompleted}};
    }
    if (const RankMgr* rank = RankMgr::Instance) {
        J rows = J::array();
        // Rows follow list_Rank's own order; nothing is sorted here.
        for (const RankInfo& row : rank->list_Rank)
            rows.push_back({{"rank", row.rank}, {"name", row.name}, {"stars", row.stars}, {"player", row.player}});
        out["ranking"] = rows;
    }
    if (const ChallengeMgr* c = ChallengeMgr::Instance) {
        out["challenge"] = {{"month", c->dateText},
                            {"selected", DayKey(c->nowTime)},
                            {"won", c->challenges.datas},
                            {"free", c->freeShown},
                            {"video", c->rewardShown},
                            {"completed", c->completedShown},
                            {"next_month", c->nextMonthShown}};
    }
    return out;
}
