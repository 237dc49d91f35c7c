// Every key the game writes to the preference store, declared once with its kind, default and
// owner. DataMgr takes its keys and defaults from here; the automation layer and tests list it.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

enum class PrefKind : int32_t {
    INT,     // a 32-bit count or level
    FLAG,    // 1 for true, anything else false
    RECORD,  // JSON text of a record; its default is the owning manager's default record
    TEXT,    // plain text (a timestamp or a language code)
};

struct PrefKey {
    std::string_view key;
    PrefKind kind;
    int32_t def;  // for INT and FLAG; records and texts take their owner's default
    std::string_view owner;
};

inline constexpr PrefKey kKeyRegister[] = {
    {"Prop1_Count", PrefKind::INT, 1, "DataMgr"},
    {"Prop2_Count", PrefKind::INT, 1, "DataMgr"},
    {"Prop3_Count", PrefKind::INT, 1, "DataMgr"},
    {"Prop4_Count", PrefKind::INT, 1, "DataMgr"},
    {"Installed", PrefKind::FLAG, 0, "DataMgr"},
    {"CommonUse", PrefKind::FLAG, 0, "DataMgr"},
    {"GameGuide", PrefKind::INT, 0, "DataMgr"},
    {"Music", PrefKind::FLAG, 1, "DataMgr"},
    {"Sound", PrefKind::FLAG, 1, "DataMgr"},
    {"Vibration", PrefKind::FLAG, 1, "DataMgr"},
    {"GiftReceived", PrefKind::FLAG, 0, "DataMgr"},
    {"TotalStars", PrefKind::INT, 0, "DataMgr"},
    {"LevelUnlocks", PrefKind::INT, 1, "DataMgr"},
    {"Level", PrefKind::INT, 1, "DataMgr"},
    {"RewardedCount", PrefKind::INT, 0, "DataMgr"},
    {"CompletedCount", PrefKind::INT, 0, "DataMgr"},
    {"FirstReceived", PrefKind::FLAG, 0, "DataMgr"},
    {"ArcadeUnlock", PrefKind::FLAG, 0, "DataMgr"},
    {"ArcadeLevel", PrefKind::INT, 1, "DataMgr"},
    {"VitalityData", PrefKind::RECORD, 0, "VitalityMgr"},
    {"DailyData", PrefKind::RECORD, 0, "DailyMgr"},
    {"MissionReceiveData", PrefKind::RECORD, 0, "MissionMgr"},
    {"GiftTimer", PrefKind::TEXT, 0, "GiftMgr"},
    {"BoxData", PrefKind::RECORD, 0, "BoxMgr"},
    {"ChallengeData", PrefKind::RECORD, 0, "ChallengeMgr"},
    {"LevelRewardData", PrefKind::RECORD, 0, "LevelMgr"},
    {"lang", PrefKind::TEXT, 0, "LocalizationManager"},
};

// The entry of a key; a key missing from the register does not compile.
consteval const PrefKey& RegisteredKey(std::string_view key) {
    for (const PrefKey& k : kKeyRegister)
        if (k.key == key) return k;
    throw "key missing from the key register";
}

// Lookup at run time (for tools and the automation layer); null for an unknown key.
const PrefKey* FindPrefKey(std::string_view key);
