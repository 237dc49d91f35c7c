// The daily challenge calendar (minimal until the feature is built). Initialised at load; a
// won challenge marks today.
#pragma once

class ChallengeMgr {
public:
    inline static ChallengeMgr* Instance = nullptr;

    ChallengeMgr() { Instance = this; }
    ~ChallengeMgr() {
        if (Instance == this) Instance = nullptr;
    }

    int wins = 0;
    void Init() {}
    void AddChallengeData() { ++wins; }
};
