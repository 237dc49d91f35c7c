// Face sets, body lengths, face meshes and enumeration names of the tile vocabulary.
// Called by the deal, the spawner, tiles, the bar finders and the automation protocol.
#include "board/tile_type.h"

#include <array>
#include <string>

namespace {

// Both ends are included, which is why callers holding a first value and a count pass first +
// count - 1.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Names of 0-107 in value order, then DRAGON_PROP.
constexpr std::array<std::string_view, 108> kFaceNames = {
    "BAM_1", "BAM_2", "BAM_3", "BAM_4", "BAM_5", "BAM_6", "BAM_7", "BAM_8", "BAM_9",
    "BAM_D1", "BAM_D2", "BAM_D3", "BAM_D4", "BAM_D5", "BAM_D6", "BAM_D7", "BAM_D8", "BAM_D9",
    "BAM_S12", "BAM_S23", "BAM_S34", "BAM_S45", "BAM_S56", "BAM_S67", "BAM_S78", "BAM_S89",
    "CRAK_1", "CRAK_2", "CRAK_3", "CRAK_4", "CRAK_5", "CRAK_6", "CRAK_7", "CRAK_8", "CRAK_9",
    "CRAK_D1", "CRAK_D2", "CRAK_D3", "CRAK_D4", "CRAK_D5", "CRAK_D6", "CRAK_D7", "CRAK_D8", "CRAK_D9",
    "CRAK_S12", "CRAK_S23", "CRAK_S34", "CRAK_S45", "CRAK_S56", "CRAK_S67", "CRAK_S78", "CRAK_S89",
    "DOT_1", "DOT_2", "DOT_3", "DOT_4", "DOT_5", "DOT_6", "DOT_7", "DOT_8", "DOT_9",
    "DOT_D1", "DOT_D2", "DOT_D3", "DOT_D4", "DOT_D5", "DOT_D6", "DOT_D7", "DOT_D8", "DOT_D9",
    "DOT_S12", "DOT_S23", "DOT_S34", "DOT_S45", "DOT_S56", "DOT_S67", "DOT_S78", "DOT_S89",
    "FLOWER_1", "FLOWER_2", "FLOWER_3", "FLOWER_4",
    "FLOWER_D1", "FLOWER_D2", "FLOWER_D3", "FLOWER_D4",
    "WIND_EAST", "WIND_NORTH", "WIND_SOUTH", "WIND_WEST",
    "WIND_EAST_D", "WIND_NORTH_D", "WIND_SOUTH_D", "WIND_WEST_D",
    "SEASON_1", "SEASON_2", "SEASON_3", "SEASON_4",
    "SEASON_D1", "SEASON_D2", "SEASON_D3", "SEASON_D4",
    "DRAGON_GREEN", "DRAGON_RED", "DRAGON_WHITE",
    "DRAGON_GREEN_D", "DRAGON_RED_D", "DRAGON_WHITE_D",
};
// Kept out of kFaceNames because its value is 200; the array index equals the face value only for
// 0-107.
constexpr std::string_view kPropName = "DRAGON_PROP";

// Indexed by the MATCH_TYPE value in both directions of the name lookup, so the order must follow
// the enumeration.
constexpr std::array<std::string_view, 4> kMatchNames = {"CHI", "PENG", "GANG", "KEZI"};
// The order must follow RULE_TYPE, 0 to 15, for the same reason.
constexpr std::array<std::string_view, 16> kRuleNames = {
    "CHI", "PENG", "GANG", "KEZI", "CHI_PENG", "CHI_GANG", "CHI_KEZI", "PENG_GANG",
    "PENG_KEZI", "GANG_KEZI", "CHI_PENG_GANG", "CHI_PENG_KEZI", "CHI_GANG_KEZI",
    "PENG_GANG_KEZI", "CHI_PENG_GANG_KEZI", "MATCHING",
};

// A block of faces painted from one mesh table: values [first, first + count) map to
// entries [firstEntry, firstEntry + count).
struct MeshBlock {
    int first;
    int count;
    MESH_TABLE table;
    int firstEntry;
};

// Single faces, and the single face each D face repeats, share these blocks.
constexpr std::array<MeshBlock, 7> kSingleBlocks = {{
    {0, 9, MESH_TABLE::BAMS, 0},
    {26, 9, MESH_TABLE::CRAKS, 0},
    {52, 9, MESH_TABLE::DOTS, 0},
    {78, 4, MESH_TABLE::FLOWERS, 0},
    {86, 4, MESH_TABLE::WINDS, 0},  // east, north, south, west
    {94, 4, MESH_TABLE::SEASONS, 0},
    {102, 3, MESH_TABLE::DRAGONS, 1},  // entry 0 of the dragon table is unused art
}};
// Offset from each D face to the single it shows twice, per block above.
constexpr std::array<int, 7> kDOffsets = {9, 9, 9, 4, 4, 4, 3};

// Value 30 falls in the block starting at 26 and gives CRAKS entry 4. Value 102 gives DRAGONS
// entry 1, because that block starts one entry in. Values outside the blocks, D and S faces
// included, give nullopt.
std::optional<TileMesh> SingleMesh(int v) {
    for (const MeshBlock& b : kSingleBlocks)
        if (InRange(v, b.first, b.first + b.count - 1)) return TileMesh{b.table, b.firstEntry + v - b.first};
    return std::nullopt;
}

}  // namespace

bool IsSuitSingleFace(TILE_TYPE t) {
    int v = ToInt(t);
    return InRange(v, 0, 8) || InRange(v, 26, 34) || InRange(v, 52, 60);
}

// These ranges must cover the same values as kSingleBlocks: Get_TileMesh dereferences SingleMesh's
// result on the strength of this test alone.
bool IsSingleFace(TILE_TYPE t) {
    int v = ToInt(t);
    return IsSuitSingleFace(t) || InRange(v, 78, 81) || InRange(v, 86, 89) || InRange(v, 94, 97) ||
           InRange(v, 102, 104);
}

// Each range has the length of its single block and starts at that block's first value plus its
// entry in kDOffsets, for example 26 + 9 = 35.
bool IsDFace(TILE_TYPE t) {
    int v = ToInt(t);
    return InRange(v, 9, 17) || InRange(v, 35, 43) || InRange(v, 61, 69) || InRange(v, 82, 85) ||
           InRange(v, 90, 93) || InRange(v, 98, 101) || InRange(v, 105, 107);
}

// Eight values per suit, not nine, since the pairs run from 1-2 to 8-9.
bool IsSFace(TILE_TYPE t) {
    int v = ToInt(t);
    return InRange(v, 18, 25) || InRange(v, 44, 51) || InRange(v, 70, 77);
}

bool IsDoubleFace(TILE_TYPE t) { return IsDFace(t) || IsSFace(t); }

// Takes a plain int so that a raw number can be tested before it is cast; 108-199 and negative
// values give false.
bool IsTileFace(int value) { return InRange(value, 0, 107) || value == ToInt(TILE_TYPE::DRAGON_PROP); }

// Tests for single rather than for double, so values that name no face also come out as DOUBLE;
// NONE is never returned.
TILE_LENGTH Get_BodyLength(TILE_TYPE t) { return IsSingleFace(t) ? TILE_LENGTH::SINGLE : TILE_LENGTH::DOUBLE; }

int MeshTableMinEntries(MESH_TABLE table) {
    switch (table) {
        case MESH_TABLE::BAMS:
        case MESH_TABLE::CRAKS:
        case MESH_TABLE::DOTS: return 9;
        // Four covers the dragons too: their three faces use entries 1 to 3, so the table needs a
        // fourth entry although entry 0 is not shown.
        default: return 4;
    }
}

// Reduces each face to the singles it shows: one entry for a single, the same entry twice for a D
// face, two neighbouring entries for an S face.
std::vector<TileMesh> Get_TileMesh(TILE_TYPE t) {
    int v = ToInt(t);
    if (IsSingleFace(t)) return {*SingleMesh(v)};
    if (IsDFace(t)) {
        for (size_t i = 0; i < kSingleBlocks.size(); ++i) {
            // CRAK_D2 is 36: its block gives base 26 + 9 = 35, and 36 - 9 = 27 is CRAK_2, entry 1,
            // returned twice. The honour blocks are shorter, so WIND_NORTH_D, 91, goes back by 4
            // to 87.
            int base = kSingleBlocks[i].first + kDOffsets[i];
            if (InRange(v, base, base + kSingleBlocks[i].count - 1)) {
                TileMesh m = *SingleMesh(v - kDOffsets[i]);
                return {m, m};
            }
        }
    }
    if (IsSFace(t)) {
        // S n,n+1 sits 18 values above single n of its suit.
        TileMesh low = *SingleMesh(v - 18);
        // BAM_S23, 19, gives entries 1 and 2. The highest pair of a suit starts at entry 7, so
        // index + 1 reaches 8 at most and stays inside the nine entries.
        return {low, TileMesh{low.table, low.index + 1}};
    }
    return {};
}

std::string_view TileTypeName(TILE_TYPE t) {
    int v = ToInt(t);
    // The range test must come before the index, because a TILE_TYPE can carry 200 or a value cast
    // from any number.
    if (InRange(v, 0, 107)) return kFaceNames[static_cast<size_t>(v)];
    if (t == TILE_TYPE::DRAGON_PROP) return kPropName;
    return {};
}

std::string_view MatchTypeName(MATCH_TYPE m) {
    int v = static_cast<int>(m);
    return InRange(v, 0, 3) ? kMatchNames[static_cast<size_t>(v)] : std::string_view{};
}

std::string_view RuleTypeName(RULE_TYPE r) {
    int v = static_cast<int>(r);
    return InRange(v, 0, 15) ? kRuleNames[static_cast<size_t>(v)] : std::string_view{};
}

// The position found is cast straight to the face, which holds because the names stand in value
// order. The comparison is exact, including case. The empty name that TileTypeName gives for a
// nameless value matches nothing here.
std::optional<TILE_TYPE> TileTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kFaceNames.size(); ++i)
        if (kFaceNames[i] == name) return static_cast<TILE_TYPE>(i);
    if (name == kPropName) return TILE_TYPE::DRAGON_PROP;
    return std::nullopt;
}

// Separate from MatchTypeFromName because the four basic names occur in both tables; the caller
// chooses the enumeration by choosing the function.
std::optional<RULE_TYPE> RuleTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kRuleNames.size(); ++i)
        if (kRuleNames[i] == name) return static_cast<RULE_TYPE>(i);
    return std::nullopt;
}

// Combined names such as "CHI_PENG" are rule names and give nullopt here.
std::optional<MATCH_TYPE> MatchTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kMatchNames.size(); ++i)
        if (kMatchNames[i] == name) return static_cast<MATCH_TYPE>(i);
    return std::nullopt;
}
