// The level table, the special layouts and the received level boxes, and the deal parameters
// of every level and challenge. Created by the scene; GameMgr.Game_Ready asks Get_DealParams.
#pragma once
#include <string>
#include <vector>

#include "game/level_data.h"
#include "platform/store/prefs.h"

// Everything Game_Ready sets from the level rules for one deal.
struct Deal_Params {
    int kinds = 0;
    int groups = 0;
    int inverses = 0;
    RULE_TYPE rule_type = RULE_TYPE::CHI_PENG_GANG_KEZI;
    float timer = 0;  // whole seconds for the level clock
    bool BoxReward = false;
    bool Matching = false;
    int matching_Type = 0;     // special-layout index (the previous one when nothing chose a new one)
    int challenge_Count = 0;   // the challenge cycle position for the next call
};

class LevelMgr {
public:
    inline static LevelMgr* Instance = nullptr;

    // Values of GameMgr's GAME_MODE.
    static constexpr int kModeLevel = 0;
    static constexpr int kModeChallenge = 1;
    static constexpr int kModeArcade = 2;
    // Hand-made rows cover levels 1 to this; later levels follow the formula.
    static constexpr int kTableLevels = 19;

    std::vector<Level_Data> levels;
    std::vector<Matching_Level> matching_Levels;
    Matching_Data matching_Data;
    LevelReward_Data Rewards;

    // Sets Instance and runs Init with the text of the "MatchTypes" resource.
    LevelMgr(platform::Prefs& prefs, LevelTables tables, const std::string& matchTypesText);
    ~LevelMgr();
    LevelMgr(const LevelMgr&) = delete;
    LevelMgr& operator=(const LevelMgr&) = delete;

    void Init(const std::string& matchTypesText);
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();
    // The first broken invariant of the loaded data; empty when it is sound.
    std::string Check() const { return CheckLevelTables({levels, matching_Levels}, matching_Data); }

    // True when the box of `level` has already been received.
    static bool RewardRevived(int level);
    // Records a received box once and writes it through at once.
    void AddRewardDate(int level);

    // The deal of `mode` (a GAME_MODE value) at `level`. `challenge_Count` is the cycle position,
    // `matching_Type` the previous special layout, kept on a retry of a level from 20 on.
    Deal_Params Get_DealParams(int mode, int level, int challenge_Count, bool retry, int matching_Type) const;

    // The six-step challenge rule cycle.
    static RULE_TYPE ChallengeRule(int challenge_Count);

private:
    platform::Prefs& prefs_;
};

// Loads data/levels.json and data/MatchTypes.json from `dataDir` for a scene or a test;
// `error` names what is missing or broken.
struct LevelSceneData {
    LevelTables tables;
    std::string matchTypes;
};
std::optional<LevelSceneData> LoadLevelSceneData(const std::string& dataDir, std::string& error);
