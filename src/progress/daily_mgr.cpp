// The sign-in cycle, its payment and the cells' looks. Called by the scene at start, by the
// button dispatch ("DailyReward", "DailyDouble") and by the cheat panel (TestDailyReward).
#include "progress/daily_mgr.h"

#include "platform/widgets/widget.h"

#include <algorithm>
#include <charconv>

#include "platform/core/log.h"
#include "progress/data_mgr.h"
#include "progress/day_key.h"
#include "ui/canvas_mgr.h"

namespace {
const char* kKey = "DailyData";
}  // namespace

const std::array<Prize, DailyMgr::kCycleDays> DailyMgr::kPlain{{
    {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 2}, {1, 1, 1, 1},
}};
const std::array<Prize, DailyMgr::kCycleDays> DailyMgr::kDoubled{{
    {4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0, 4}, {2, 2, 2, 2},
}};

void DailyRewardItem::UpdateState(DailyRewardState s, const glm::vec4& tint) {
    state = s;
    color = tint;
    refreshed = true;
    if (received) received->SetActive(s == DailyRewardState::Before);
    if (mask) mask->color = tint;
}

DailyMgr::DailyMgr(platform::Prefs& prefs, platform::App& app) : prefs_(prefs), app_(app) { Instance = this; }

DailyMgr::~DailyMgr() {
    app_.routines.StopAll(this);
    if (Instance == this) Instance = nullptr;
}

void DailyMgr::Start() {
    // Today is taken once: a run that goes on past midnight offers the next day's reward at
    // the next start, not at midnight.
    todayDate = DayKey(Now());
    Reload();
}

void DailyMgr::Reload() {
    data = platform::ReadRecord<DailyData>(prefs_, kKey);
    // A damaged list longer than a cycle would never offer day 1 again.
    if (data.dates.size() > kCycleDays) data.dates.resize(kCycleDays);
    SetDailyReward();
}

bool DailyMgr::DailyReward() {
    DailyMgr* m = Instance;
    if (!m) return false;
    return !m->ClaimedToday();
}

bool DailyMgr::ClaimedToday() const {
    if (std::find(data.dates.begin(), data.dates.end(), todayDate) != data.dates.end()) return true;
    if (data.dates.empty()) return false;
    // A day at or before the last one claimed is never offered, whatever the clock says (set
    // back a day or back to year 1): each calendar day pays once, and days cannot be claimed
    // backwards. Only a damaged last day gives way.
    const std::string& last = data.dates.back();
    if (!ParseTimestamp(last)) return false;
    return !DayAfter(todayDate, last);
}

void DailyMgr::SetDailyReward() {
    bool claimed = ClaimedToday();
    rewardParam = Reward_Param{};
    doubleParam = Reward_Param{};
    cycleDay = 0;
    if (!claimed) {
        int n = static_cast<int>(data.dates.size()) + 1;
        if (n > kCycleDays) {
            data.dates.clear();
            Save();
            n = 1;
        }
        cycleDay = n;
        rewardParam.items = kPlain[n - 1];
        doubleParam.items = kDoubled[n - 1];
    }
    UpdateDailyReward();
}

void DailyMgr::GetDailyReward(bool doubled) {
    // The buttons hide once today is claimed; a second call (a double click) pays nothing.
    if (cycleDay == 0) return;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::NONE, true);
    Reward_Param shown;
    shown.items = doubled ? doubleParam.items : rewardParam.items;
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(shown);
    {
        DataMgr::Transaction paid;
        GrantPrize(shown.items);
        data.dates.push_back(todayDate);
        Save();
    }
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_PropInfo();
    // From the record: claimed now, or offered again when the commit failed.
    SetDailyReward();
}

void DailyMgr::UpdateDailyReward() {
    bool claimed = ClaimedToday();
    int c = static_cast<int>(data.dates.size());
    for (int i = 0; i < kCycleDays; ++i) {
        DailyRewardItem& cell = rewardItems[i];
        if (!claimed) {
            if (i < c) cell.UpdateState(DailyRewardState::Before, colors[0]);
            else if (i == c) cell.UpdateState(DailyRewardState::Now, colors[1]);
            else cell.UpdateState(DailyRewardState::After, colors[0]);
        } else {
            if (i < c - 1) cell.UpdateState(DailyRewardState::Before, colors[0]);
            else if (i == c - 1) cell.UpdateState(DailyRewardState::Before, colors[1]);
            else cell.UpdateState(DailyRewardState::After, colors[0]);
        }
    }
    if (sign) sign->SetActive(!claimed);
    for (platform::Widget* b : buttons)
        if (b) b->SetActive(!claimed);
}

void DailyMgr::TestDailyReward() {
    if (data.dates.empty()) return;
    const std::string& last = data.dates.back();
    size_t slash = last.rfind('/');
    std::string tail = last.substr(slash == std::string::npos ? 0 : slash + 1);
    int d = 0;
    std::from_chars(tail.data(), tail.data() + tail.size(), d);
    todayDate = "2024/10/" + std::to_string(d + 1);
    SetDailyReward();
}

void DailyMgr::Save() {
    platform::WriteRecord(prefs_, kKey, data);
}
