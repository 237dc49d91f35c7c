// Daily missions and achievements (minimal until the feature is built).
// DataMgr's counters (Rewarded_Count, Completed_Count) advance them after every write.
#pragma once

class MissionMgr {
public:
    inline static MissionMgr* Instance = nullptr;

    MissionMgr() { Instance = this; }
    ~MissionMgr() {
        if (Instance == this) Instance = nullptr;
    }

    void Update_Achievement() {}
    // Advances daily mission `index` by one step.
    void Set_DailyMissionProgress(int /*index*/) {}
};
