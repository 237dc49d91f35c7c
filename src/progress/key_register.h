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
    // The valid stored values of an INT or FLAG key; a value outside is damaged and reads as
    // `def` (with a log line), and setters clamp into it. Every value is a valid flag (1 is
    // true, anything else false).
    int32_t lo = 0;
    int32_t hi = 0;
};

// Far beyond what play can reach, far below where adding a prize could overflow.
inline constexpr int32_t kMaxCount = 100000000;
// The highest level: more than years of play reach, and the map starts there as fast as at 1.
inline constexpr int32_t kMaxLevel = 100000;

inline constexpr PrefKey kKeyRegister[] = {
    {"Prop1_Count", PrefKind::INT, 1, "DataMgr", 0, kMaxCount},
    {"Prop2_Count", PrefKind::INT, 1, "DataMgr", 0, kMaxCount},
    {"Prop3_Count", PrefKind::INT, 1, "DataMgr", 0, kMaxCount},
    {"Prop4_Count", PrefKind::INT, 1, "DataMgr", 0, kMaxCount},
    {"Installed", PrefKind::FLAG, 0, "DataMgr", INT32_MIN, INT32_MAX},
    {"CommonUse", PrefKind::FLAG, 0, "DataMgr", INT32_MIN, INT32_MAX},
    {"GameGuide", PrefKind::INT, 0, "DataMgr", 0, 5},
    {"Music", PrefKind::FLAG, 1, "DataMgr", INT32_MIN, INT32_MAX},
    {"Sound", PrefKind::FLAG, 1, "DataMgr", INT32_MIN, INT32_MAX},
    {"Vibration", PrefKind::FLAG, 1, "DataMgr", INT32_MIN, INT32_MAX},
    {"GiftReceived", PrefKind::FLAG, 0, "DataMgr", INT32_MIN, INT32_MAX},
    {"TotalStars", PrefKind::INT, 0, "DataMgr", 0, kMaxCount},
    {"LevelUnlocks", PrefKind::INT, 1, "DataMgr", 1, kMaxLevel},
    {"Level", PrefKind::INT, 1, "DataMgr", 1, kMaxLevel},
    {"RewardedCount", PrefKind::INT, 0, "DataMgr", 0, kMaxCount},
    {"CompletedCount", PrefKind::INT, 0, "DataMgr", 0, kMaxCount},
    {"FirstReceived", PrefKind::FLAG, 0, "DataMgr", INT32_MIN, INT32_MAX},
    {"ArcadeUnlock", PrefKind::FLAG, 0, "DataMgr", INT32_MIN, INT32_MAX},
    {"ArcadeLevel", PrefKind::INT, 1, "DataMgr", -kMaxCount, kMaxCount},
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
