// The reward popups (minimal until the feature is built): the prize record every feature
// hands over and the general popup's entry point. Called by the retention managers.
#pragma once
#include <array>
#include <functional>

struct Reward_Param {
    std::array<int, 4> items{0, 0, 0, 0};
    std::function<void()> callback_Confirm;
    std::function<void()> callback_Cancel;
    std::function<void()> callback_Gift;
};

class RewardMgr {
public:
    inline static RewardMgr* Instance = nullptr;
    RewardMgr() { Instance = this; }
    ~RewardMgr() {
        if (Instance == this) Instance = nullptr;
    }
    Reward_Param reward_Param;
    void ShowOtherReward(const Reward_Param& param) { reward_Param = param; }
};
