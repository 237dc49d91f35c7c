// The records of the level table, the special layouts and the received level boxes, with the
// parsing of data/levels.json and "MatchTypes" and the check of the data's invariants.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "board/tile_type.h"
#include "platform/store/record.h"

// One row of the level table; row i describes level i + 1.
struct Level_Data {
    std::string name;       // label for the level designer
    int32_t groups_Lv0 = 0;  // warm-up stage; carried, not read by the deal rules
    int32_t timer_Lv0 = 0;
    int32_t kinds_Lv1 = 0;
    int32_t groups_Lv1 = 0;
    int32_t timer_Lv1 = 0;  // seconds
    int32_t inverses_Lv1 = 0;
    bool matching = false;
    int32_t matching_Type = 0;  // for a matching row: index into matching_Levels
    bool box_Reward = false;
    RULE_TYPE type = RULE_TYPE::CHI_PENG_GANG_KEZI;  // ignored for a matching row
};
QUORBEL_RECORD(Level_Data, name, groups_Lv0, timer_Lv0, kinds_Lv1, groups_Lv1, timer_Lv1, inverses_Lv1,
               matching, matching_Type, box_Reward, type)

// Kinds and groups of one special layout.
struct Matching_Level {
    std::string name;
    int32_t kinds = 0;
    int32_t groups = 0;
};
QUORBEL_RECORD(Matching_Level, name, kinds, groups)

// One special layout: the table points the tiles are placed on, in deal order.
struct Matching_Type {
    std::string name;
    std::vector<glm::vec3> points;
};

struct Matching_Data {
    std::vector<Matching_Type> types;
};

// Levels whose one-time box has been received, in the order received.
struct LevelReward_Data {
    std::vector<int32_t> datas;
};
QUORBEL_RECORD(LevelReward_Data, datas)

// What the scene supplies: data/levels.json.
struct LevelTables {
    std::vector<Level_Data> levels;
    std::vector<Matching_Level> matching_Levels;
};

// Tiles a special layout's deal holds: its rule deals triplets only.
inline constexpr int kTilesPerMatchingGroup = 3;

// Parse the level table file; nothing (and `error` says why) when the text is unusable.
std::optional<LevelTables> ParseLevelTables(const std::string& text, std::string& error);
// Parse the "MatchTypes" resource (members types[].name and types[].points[].x/y/z).
std::optional<Matching_Data> ParseMatchTypes(const std::string& text, std::string& error);
std::string MatchTypesToJson(const Matching_Data& data);
// The first broken invariant of the level data as a sentence; empty when the data is sound.
std::string CheckLevelTables(const LevelTables& tables, const Matching_Data& layouts);

// Whole text of a data file (empty and `ok` false when it cannot be read).
std::string ReadTextFile(const std::string& path, bool& ok);
