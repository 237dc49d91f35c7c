// Level and star reward boxes (minimal until the feature is built). A won level counts into
// LevelCount, its stars into StarCount.
#pragma once

class BoxMgr {
public:
    inline static BoxMgr* Instance = nullptr;

    BoxMgr() { Instance = this; }
    ~BoxMgr() {
        if (Instance == this) Instance = nullptr;
    }

    inline static int LevelCount = 0;
    inline static int StarCount = 0;

    void UpdateBox() {}

    // The box has reached its target and can be claimed.
    bool levelCompleted = false;
    bool starCompleted = false;
    // Pays the box of `type` (0 level, 1 star), twice when doubled.
    void GetBoxReward(int /*type*/, bool /*doubled*/) {}
};
