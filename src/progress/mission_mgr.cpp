// Daily missions, achievements and their rows. Called by the scene at start, by DataMgr's
// counter setters and by the rows' claim buttons.
#include "progress/mission_mgr.h"

#include <algorithm>

#include "platform/widgets/widget.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "progress/data_mgr.h"
#include "progress/day_key.h"
#include "progress/key_register.h"
#include "progress/prize.h"
#include "ui/sound_mgr.h"

namespace {
// An achievement's tier t pays at a count of 10 * t; past the last count the game keeps
// (kMaxCount) the tier stays, never to be reached again.
constexpr int32_t kMaxTier = kMaxCount / 10 + 1;

// The selected tab is filled in the popup's accent with white type; the other sits in the track.
void SetTabLook(platform::ButtonWidget* tab, bool selected) {
    if (!tab) return;
    tab->color = selected ? glm::vec4(0.91f, 0.514f, 0.227f, 1.0f) : glm::vec4(0.937f, 0.89f, 0.812f, 1.0f);
    if (auto* label = tab->Child("Label") ? tab->Child("Label")->As<platform::TextWidget>() : nullptr)
        label->color = selected ? glm::vec4(1.0f) : glm::vec4(0.478f, 0.353f, 0.251f, 1.0f);
}
}  // namespace

bool MissionRowView::Show(int target, int current) {
    bool met = current >= target;
    // Progress past the target reads as done ("5/5", a full bar), never "7/5".
    const int shown = std::min(current, target);
    if (img_Progress) img_Progress->SetFill(target > 0 ? static_cast<float>(shown) / target : 1.0f);
    if (text_Progress) text_Progress->text = std::to_string(shown) + "/" + std::to_string(target);
    if (obj_Disable) obj_Disable->SetActive(!met);
    if (obj_Receive) obj_Receive->SetActive(met);
    return met;
}

void DailyMissionItem::Update_Progress(int target, int current, int kind, const std::string& icon) {
    if (view.Show(target, current)) MissionMgr::Reward_Daily = true;
    // The kind is drawn once per run: later refreshes keep what the row already pays.
    if (param.callback_Confirm) return;
    reward = kind;
    if (img_Reward) {
        img_Reward->sprite = icon;
        if (MissionMgr::Instance) img_Reward->color = MissionMgr::Instance->reward_Colors[kind];
    }
    param = Reward_Param{};
    param.items[kind] = 1;
    param.callback_Confirm = [kind] { DataMgr::Prop_Count(kind + 1, DataMgr::Prop_Count(kind + 1) + 1); };
}

void DailyMissionItem::Clicked() {
    SoundMgr::PlayOneShot(Clips::CLICK);
    if (!MissionMgr::Instance) return;
    // The claim pays at once, in one commit with its record; the popup only shows the prize,
    // so closing the game before confirming loses nothing and cannot pay twice.
    Reward_Param shown = param;
    shown.callback_Confirm = nullptr;
    {
        DataMgr::Transaction paid;
        if (!MissionMgr::Instance->Receive_DailyMission(index)) return;
        if (param.callback_Confirm) param.callback_Confirm();
    }
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(shown);
}

void DailyMissionItem::Hide() {
    shown = false;
    platform::Widget* row = view.root;
    if (!row) return;
    if (row->scale.x == 0.0f) {
        row->SetActive(false);
        return;
    }
    if (!MissionMgr::Instance) {
        row->SetActive(false);
        return;
    }
    platform::Tweens& tweens = MissionMgr::Instance->App().tweens;
    glm::vec2 from = row->scale;
    tweens.Value(1.0f, 0.0f, 0.35f, [row, from](float v) { row->scale = from * v; })
        .Owner(this)
        .Unscaled()
        .OnComplete([row] { row->SetActive(false); });
}

void AchievementItem::Update_Progress(int target, int current) {
    if (view.Show(target, current)) MissionMgr::Reward_Achievement = true;
}

void AchievementItem::Cliked() {
    SoundMgr::PlayOneShot(Clips::CLICK);
    if (!MissionMgr::Instance) return;
    Reward_Param p;
    p.items = {3, 3, 3, 3};
    {
        // Paid with its record in one commit, as a daily mission is.
        DataMgr::Transaction paid;
        if (!MissionMgr::Instance->Receive_Achievement(index)) return;
        GrantPrize(p.items);
    }
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(p);
}

MissionMgr::MissionMgr(platform::Prefs& prefs, platform::App& app) : prefs_(prefs), app_(app) {
    Instance = this;
    Reward_Daily = false;
    Reward_Achievement = false;
    for (int i = 0; i < 3; ++i) daily_Items[i].index = i;
    for (int i = 0; i < 2; ++i) achievement_Items[i].index = i;
}

MissionMgr::~MissionMgr() {
    app_.routines.StopAll(this);
    for (DailyMissionItem& row : daily_Items) app_.tweens.Kill(&row);
    if (Instance == this) Instance = nullptr;
}

void MissionMgr::Start() {
    Show_Daily(true);
    // Today is taken once: the daily missions reset at the first start on a new day, never
    // at midnight inside a run.
    today_Date = DayKey(Now());
    Get_ReceiveInfos();
    Update_DailyMission();
    Update_Achievement();
    Update_SignState();
}

void MissionMgr::Reload() {
    Get_ReceiveInfos();
    Update_DailyMission();
    Update_Achievement();
    Update_SignState();
}

void MissionMgr::Show_Daily(bool daily) {
    if (obj_Daily) obj_Daily->SetActive(daily);
    if (obj_Achievement) obj_Achievement->SetActive(!daily);
    SetTabLook(tab_Daily, daily);
    SetTabLook(tab_Achievement, !daily);
}

void MissionMgr::Get_ReceiveInfos() {
    receive_Infos = platform::ReadRecord<MissionReceiveInfo>(prefs_, kKey);
    // Each field in the range the game can count to: a damaged target of zero would make a
    // mission claimable for ever, a tier near INT_MAX would overflow its 10 * tier target.
    MissionReceiveInfo& r = receive_Infos;
    const MissionReceiveInfo def;
    for (int j = 0; j < 3; ++j) {
        const std::string at = std::string(kKey) + "[" + std::to_string(j) + "]";
        platform::KeepFieldInRange(r.daily_Desc[j], 0, kMaxCount, def.daily_Desc[j], at + ".daily_Desc");
        platform::KeepFieldInRange(r.daily_Target[j], 1, kMaxCount, def.daily_Target[j], at + ".daily_Target");
        platform::KeepFieldInRange(r.daily_Data[j], 0, 1, def.daily_Data[j], at + ".daily_Data");
    }
    for (int i = 0; i < 2; ++i)
        platform::KeepFieldInRange(r.achievement_data[i], 1, kMaxTier, def.achievement_data[i],
                                   std::string(kKey) + "[" + std::to_string(i) + "].achievement_data");
    platform::Log::Debug("任务成就数据加载完成：" + platform::RecordToJson(receive_Infos));
}

void MissionMgr::Set_ReceiveInfos() {
    Update_SignState();
    platform::WriteRecord(prefs_, kKey, receive_Infos);
    platform::Log::Debug("任务成就数据存储完成：" + platform::RecordToJson(receive_Infos));
}

void MissionMgr::Update_DailyMission() {
    Reward_Daily = false;
    MissionReceiveInfo& r = receive_Infos;
    // A new set only on a later calendar day: a clock set back, by a day or by years, keeps the
    // set of the day stored (claimed rows stay claimed), so setting it forward again cannot pay
    // a row twice. Only a damaged stored day counts as stale.
    const bool stale = !ParseTimestamp(r.daily_Date);
    if (r.daily_Date != today_Date && (stale || DayAfter(today_Date, r.daily_Date))) {
        r.daily_Date = today_Date;
        r.daily_Desc = {1, 0, 0};
        r.daily_Data = {0, 0, 0};
        Set_ReceiveInfos();
    }
    bool allClaimed = r.daily_Data[0] != 0 && r.daily_Data[1] != 0 && r.daily_Data[2] != 0;
    if (daily_Null) daily_Null->SetActive(allClaimed);
    for (int j = 0; j < 3; ++j) {
        DailyMissionItem& row = daily_Items[j];
        if (r.daily_Data[j] == 0) {
            row.shown = true;
            if (row.view.root) {
                app_.tweens.Kill(&row);  // a row shrinking from yesterday's claim comes back whole
                row.view.root->scale = glm::vec2(1.0f);
                row.view.root->SetActive(true);
            }
            int k = platform::Random::Range(0, 4);
            row.Update_Progress(r.daily_Target[j], r.daily_Desc[j], k, reward_Icons[k]);
        } else if (row.shown) {
            row.Hide();
        }
    }
}

void MissionMgr::Update_Achievement() {
    Reward_Achievement = false;
    for (int i = 0; i < 2; ++i) {
        int current = i == 0 ? DataMgr::Rewarded_Count() : DataMgr::Completed_Count();
        achievement_Items[i].Update_Progress(10 * receive_Infos.achievement_data[i], current);
    }
}

void MissionMgr::Update_SignState() {
    if (obj_Sign) obj_Sign->SetActive(Reward_Daily || Reward_Achievement);
}

void MissionMgr::Set_DailyMissionProgress(int index) {
    if (index < 0 || index > 2) return;
    int32_t& progress = receive_Infos.daily_Desc[index];
    progress = std::min(progress, kMaxCount - 1) + 1;
    Update_DailyMission();
    Set_ReceiveInfos();
}

bool MissionMgr::Receive_DailyMission(int index) {
    if (index < 0 || index > 2) return false;
    // A row claimed already (a double click, a row shrinking away) pays nothing more.
    const MissionReceiveInfo& r = receive_Infos;
    if (r.daily_Data[index] != 0 || r.daily_Desc[index] < r.daily_Target[index]) return false;
    receive_Infos.daily_Data[index] = 1;
    Update_DailyMission();
    Set_ReceiveInfos();
    return true;
}

bool MissionMgr::Receive_Achievement(int index) {
    if (index < 0 || index > 1) return false;
    const int current = index == 0 ? DataMgr::Rewarded_Count() : DataMgr::Completed_Count();
    int32_t& tier = receive_Infos.achievement_data[index];
    if (tier >= kMaxTier || current < 10 * tier) return false;
    tier += 1;
    Update_Achievement();
    Set_ReceiveInfos();
    return true;
}
