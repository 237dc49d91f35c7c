// The arcade round (minimal until the feature is built): the calls the game flow makes when it
// enters, starts and leaves the arcade mode.
#pragma once

class ArcadeMgr {
public:
    inline static ArcadeMgr* Instance = nullptr;

    ArcadeMgr() { Instance = this; }
    ~ArcadeMgr() {
        if (Instance == this) Instance = nullptr;
    }

    float timer = 180.0f;  // seconds of the arcade clock
    int GoldCount = 100;   // ingots to collect this round
    int CollectCount = 0;  // ingots collected so far

    void RemoveAll() {}
    void Init() {}
    // Drops the opening gold, then calls GameMgr.Arcade_Start (arcade_mgr_stub.cpp).
    void Ready();
    void Started() {}
};
