// Timed gifts (minimal until the feature is built). The flow checks them on the way to the
// menu and pauses the countdown during play.
#pragma once
#include <functional>

class GiftMgr {
public:
    inline static GiftMgr* Instance = nullptr;

    GiftMgr() { Instance = this; }
    ~GiftMgr() {
        if (Instance == this) Instance = nullptr;
    }

    int prob_G2 = 3;  // chance in tenths that the bonus gift is offered
    bool timerRunning = true;

    void CheckGiftState() {}
    void CheckFirstState() {}
    void ShowGift_1() {}
    void ShowGift_2() {}
    void SetTimerState(bool state) { timerRunning = state; }
    // What the bonus gifts grant after their video.
    std::function<void()> action_G1;
    std::function<void()> action_G2;
};
