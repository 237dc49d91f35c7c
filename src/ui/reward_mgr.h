// The reward popups (minimal until the feature is built) and the record of what a reward
// pays. The prop tile opens the prop offer; the result opens the box.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

struct Reward_Param {
    std::array<int32_t, 4> items{0, 0, 0, 0};  // how many of props 1 to 4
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

    // The offer on show (the minimal popup keeps it so a caller can take or decline it).
    Reward_Param reward_Param;
    bool propShown = false;

    // Pauses play and offers the prop tile's free auto-match.
    void ShowPropReward(const Reward_Param& param);  // reward_mgr_stub.cpp
    void ShowBoxReward(const Reward_Param& param) { reward_Param = param; }
};
