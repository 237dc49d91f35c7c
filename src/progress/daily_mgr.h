// The seven-day sign-in (minimal until the feature is built). The menu asks whether today's
// reward is unclaimed.
#pragma once

class DailyMgr {
public:
    inline static DailyMgr* Instance = nullptr;

    DailyMgr() { Instance = this; }
    ~DailyMgr() {
        if (Instance == this) Instance = nullptr;
    }

    bool DailyReward() { return false; }
    // Claims today's sign-in reward, twice when doubled.
    void GetDailyReward(bool /*doubled*/) {}
};
