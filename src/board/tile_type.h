// The tile vocabulary: faces (TILE_TYPE), their families and bodies, the faces painted on a
// body, and the meld and deal-rule enumerations. Used by the deal, the spawner, tiles and the bar.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Tile faces. Values are fixed (saves, data files and the automation protocol carry them);
// 108-199 name no face.
enum class TILE_TYPE : int32_t {
    BAM_1 = 0, BAM_2, BAM_3, BAM_4, BAM_5, BAM_6, BAM_7, BAM_8, BAM_9,
    BAM_D1 = 9, BAM_D2, BAM_D3, BAM_D4, BAM_D5, BAM_D6, BAM_D7, BAM_D8, BAM_D9,
    BAM_S12 = 18, BAM_S23, BAM_S34, BAM_S45, BAM_S56, BAM_S67, BAM_S78, BAM_S89,
    CRAK_1 = 26, CRAK_2, CRAK_3, CRAK_4, CRAK_5, CRAK_6, CRAK_7, CRAK_8, CRAK_9,
    CRAK_D1 = 35, CRAK_D2, CRAK_D3, CRAK_D4, CRAK_D5, CRAK_D6, CRAK_D7, CRAK_D8, CRAK_D9,
    CRAK_S12 = 44, CRAK_S23, CRAK_S34, CRAK_S45, CRAK_S56, CRAK_S67, CRAK_S78, CRAK_S89,
    DOT_1 = 52, DOT_2, DOT_3, DOT_4, DOT_5, DOT_6, DOT_7, DOT_8, DOT_9,
    DOT_D1 = 61, DOT_D2, DOT_D3, DOT_D4, DOT_D5, DOT_D6, DOT_D7, DOT_D8, DOT_D9,
    DOT_S12 = 70, DOT_S23, DOT_S34, DOT_S45, DOT_S56, DOT_S67, DOT_S78, DOT_S89,
    FLOWER_1 = 78, FLOWER_2, FLOWER_3, FLOWER_4,
    FLOWER_D1 = 82, FLOWER_D2, FLOWER_D3, FLOWER_D4,
    WIND_EAST = 86, WIND_NORTH, WIND_SOUTH, WIND_WEST,
    WIND_EAST_D = 90, WIND_NORTH_D, WIND_SOUTH_D, WIND_WEST_D,
    SEASON_1 = 94, SEASON_2, SEASON_3, SEASON_4,
    SEASON_D1 = 98, SEASON_D2, SEASON_D3, SEASON_D4,
    DRAGON_GREEN = 102, DRAGON_RED, DRAGON_WHITE,
    DRAGON_GREEN_D = 105, DRAGON_RED_D, DRAGON_WHITE_D,
    DRAGON_PROP = 200,
};

// Bar slots a body occupies.
enum class TILE_LENGTH : int32_t { NONE = 0, SINGLE = 1, DOUBLE = 2 };

enum class MATCH_TYPE : int32_t { CHI = 0, PENG = 1, GANG = 2, KEZI = 3 };

// The meld kinds a level's deal draws its groups from.
enum class RULE_TYPE : int32_t {
    CHI = 0, PENG = 1, GANG = 2, KEZI = 3,
    CHI_PENG = 4, CHI_GANG = 5, CHI_KEZI = 6, PENG_GANG = 7, PENG_KEZI = 8, GANG_KEZI = 9,
    CHI_PENG_GANG = 10, CHI_PENG_KEZI = 11, CHI_GANG_KEZI = 12, PENG_GANG_KEZI = 13,
    CHI_PENG_GANG_KEZI = 14,
    MATCHING = 15,
};

inline constexpr int ToInt(TILE_TYPE t) { return static_cast<int>(t); }

// Face sets. Membership is always a test of value ranges, never arithmetic on suits.
bool IsSingleFace(TILE_TYPE t);  // suit singles and honour singles
bool IsDFace(TILE_TYPE t);       // one face shown twice
bool IsSFace(TILE_TYPE t);       // two consecutive numbers of one suit
bool IsDoubleFace(TILE_TYPE t);  // D or S
bool IsSuitSingleFace(TILE_TYPE t);
// A value that names a face of the table above (DRAGON_PROP included).
bool IsTileFace(int value);

// Body choice: single faces are built on the one-slot body, every other value on the
// two-slot body (the prop tile is built from its own body and never comes through here).
TILE_LENGTH Get_BodyLength(TILE_TYPE t);

// The seven face mesh tables of the art, and the entries each must hold at least.
enum class MESH_TABLE : int32_t { BAMS, CRAKS, DOTS, FLOWERS, SEASONS, WINDS, DRAGONS };
int MeshTableMinEntries(MESH_TABLE table);

struct TileMesh {
    MESH_TABLE table = MESH_TABLE::BAMS;
    int index = 0;
    bool operator==(const TileMesh&) const = default;
};

// One entry per face holder of the face's body, in holder order; empty for the prop face
// and for values that name no face.
std::vector<TileMesh> Get_TileMesh(TILE_TYPE t);

// Names as the enumerations spell them ("BAM_S23", "CHI_PENG"); empty for a value with no name.
std::string_view TileTypeName(TILE_TYPE t);
std::string_view MatchTypeName(MATCH_TYPE m);
std::string_view RuleTypeName(RULE_TYPE r);
std::optional<TILE_TYPE> TileTypeFromName(std::string_view name);
std::optional<RULE_TYPE> RuleTypeFromName(std::string_view name);
std::optional<MATCH_TYPE> MatchTypeFromName(std::string_view name);
