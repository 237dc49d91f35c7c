// The deal records of the "TileGroups" resource: meld partner tables and the group lists a
// deal draws from. Read by TileMgr at start-up; the partner tables feed the meld finders.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "board/tile_type.h"

struct Group_Chi {
    TILE_TYPE type_1 = TILE_TYPE::BAM_1;
    TILE_TYPE type_2 = TILE_TYPE::BAM_1;
};
struct Group_Peng {
    TILE_TYPE type_1 = TILE_TYPE::BAM_1;
    TILE_TYPE type_2 = TILE_TYPE::BAM_1;
};
struct Group_Gang {
    TILE_TYPE type_1 = TILE_TYPE::BAM_1;
    TILE_TYPE type_2 = TILE_TYPE::BAM_1;
};
struct Group_Kezi {
    TILE_TYPE type_1 = TILE_TYPE::BAM_1;
    TILE_TYPE type_2 = TILE_TYPE::BAM_1;
    TILE_TYPE type_3 = TILE_TYPE::BAM_1;
};

struct Group_Rules {
    std::string name;
    std::vector<Group_Chi> chi;    // CHI partner table
    std::vector<Group_Peng> peng;  // PENG partner table
    std::vector<Group_Gang> gang;  // carried by the format, read by nothing
    std::vector<Group_Kezi> kezi;  // carried by the format, read by nothing
};

struct Group_Guide {
    Group_Chi chi;
    Group_Peng peng;
    Group_Kezi kezi;
    Group_Gang gang;
};

struct Group_Groups {
    std::string name;
    Group_Guide guide;
    std::vector<Group_Chi> chi_a1, chi_a2, chi_b1, chi_b2;
    std::vector<Group_Peng> peng_c0, peng_c1, peng_c2;
    std::vector<Group_Gang> gang;
    std::vector<Group_Kezi> kezi_d0, kezi_d1, kezi_d2;
};

struct Tile_Groups {
    Group_Rules rules;
    Group_Groups groups;
};

// Reads the resource text. On failure returns false, leaves `out` untouched and puts one
// sentence in `error` naming where the text is broken (line and column, or the field path).
// Every list and face field must be present; face values must name a dealt face (0-107);
// unknown keys and absent `name` fields are accepted.
bool Parse_TileGroups(std::string_view text, Tile_Groups& out, std::string& error);

// The data expectations that keep a board clearable: CHI pairs of a suit single and an S face
// showing three consecutive numbers, PENG pairs of a single and its D face, GANG pairs of equal
// D faces, KEZI triples of equal singles, group lists drawn from the partner tables, one guide
// group of each kind, no empty list. Returns one sentence per problem; empty when sound.
std::vector<std::string> Check_TileGroups(const Tile_Groups& groups);
