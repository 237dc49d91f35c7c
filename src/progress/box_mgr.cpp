// Counters, bars and payment of the two reward boxes. Called by the scene, the game result,
// the box popup's buttons and the cheat panel.
#include "progress/box_mgr.h"

#include <algorithm>

#include "platform/widgets/widget.h"

#include "progress/data_mgr.h"
#include "progress/key_register.h"
#include "ui/canvas_mgr.h"

BoxMgr::BoxMgr(platform::Prefs& prefs) : prefs_(prefs) {
    Instance = this;
    Reload();
}

void BoxMgr::Reload() {
    data = platform::ReadRecord<BoxData>(prefs_, kKey);
    const BoxData def;
    platform::KeepFieldInRange(data.levelCount, 0, kMaxCount, def.levelCount, std::string(kKey) + ".levelCount");
    platform::KeepFieldInRange(data.starCount, 0, kMaxCount, def.starCount, std::string(kKey) + ".starCount");
    UpdateBox();
}

BoxMgr::~BoxMgr() {
    if (Instance == this) Instance = nullptr;
}

BoxMgr::Counter::operator int() const {
    if (!Instance) return 0;
    return type == BoxType::LevelBox ? Instance->data.levelCount : Instance->data.starCount;
}

BoxMgr::Counter& BoxMgr::Counter::operator=(int value) {
    if (!Instance) return *this;
    value = std::clamp(value, 0, kMaxCount);
    if (type == BoxType::LevelBox) {
        Instance->data.levelCount = value;
        Instance->Save();
        Instance->UpdateLevelBox();
    } else {
        Instance->data.starCount = value;
        Instance->Save();
        Instance->UpdateStarBox();
    }
    return *this;
}

BoxMgr::Counter& BoxMgr::Counter::operator+=(int delta) {
    return *this = DataMgr::SaturatingAdd(static_cast<int>(*this), delta);
}

void BoxMgr::UpdateLevelBox() {
    if (levelFill) levelFill->SetFill(static_cast<float>(data.levelCount) / kLevelTarget);
    if (levelProgress) levelProgress->text = std::to_string(data.levelCount) + "/5";
    levelCompleted = data.levelCount > kLevelTarget - 1;
}

void BoxMgr::UpdateStarBox() {
    if (starFill) starFill->SetFill(static_cast<float>(data.starCount) / kStarTarget);
    if (starProgress) starProgress->text = std::to_string(data.starCount) + "/500";
    starCompleted = data.starCount >= kStarTarget;
}

void BoxMgr::UpdateBox() {
    UpdateLevelBox();
    UpdateStarBox();
}

void BoxMgr::GetBoxReward(BoxType type, bool doubled) {
    // The popup offers its buttons only while the box is open; a repeated click (or a video
    // that ends after the box was paid) must not drive the counter below zero for a prize.
    bool open = type == BoxType::LevelBox ? data.levelCount >= kLevelTarget : data.starCount >= kStarTarget;
    if (!open) return;
    DataMgr::Transaction paid;
    rewardParam = Reward_Param{};
    if (type == BoxType::LevelBox) {
        rewardParam.items = doubled ? Prize{4, 4, 4, 4} : Prize{2, 2, 2, 2};
        data.levelCount -= kLevelTarget;
    } else {
        rewardParam.items = doubled ? Prize{2, 2, 2, 2} : Prize{1, 1, 1, 1};
        data.starCount -= kStarTarget;
    }
    Save();
    GrantPrize(rewardParam.items);
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(rewardParam);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_PropInfo();
    UpdateLevelBox();
    UpdateStarBox();
}

void BoxMgr::Save() {
    platform::WriteRecord(prefs_, kKey, data);
}
