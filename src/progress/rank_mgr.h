// The generated ranking board (minimal until the feature is built).
// DataMgr.TotalStars regenerates it after every write.
#pragma once

class RankMgr {
public:
    inline static RankMgr* Instance = nullptr;

    RankMgr() { Instance = this; }
    ~RankMgr() {
        if (Instance == this) Instance = nullptr;
    }

    void Set_RankList() {}
};
