// Tile catalogue: face values and names, the family partition and body choice, face meshes.
// Guards the numbers that saves, data and the automation protocol depend on.
#include <gtest/gtest.h>

#include "board/tile_type.h"

using T = TILE_TYPE;
using MT = MESH_TABLE;

TEST(TileType, ValuesAndNamesFollowTheCatalogue) {
    struct Case { T face; int value; const char* name; };
    // BAM, CRAK and DOT take 26 values each: nine singles, nine D faces and eight S faces. They
    // start at 0, 26 and 52, so CRAK_S23 is 26 + 18 + 1 = 45.
    const Case cases[] = {
        {T::BAM_1, 0, "BAM_1"},           {T::BAM_D1, 9, "BAM_D1"},         {T::BAM_S12, 18, "BAM_S12"},
        {T::BAM_S89, 25, "BAM_S89"},      {T::CRAK_1, 26, "CRAK_1"},        {T::CRAK_S23, 45, "CRAK_S23"},
        {T::DOT_1, 52, "DOT_1"},          {T::DOT_D9, 69, "DOT_D9"},        {T::DOT_S89, 77, "DOT_S89"},
        {T::FLOWER_1, 78, "FLOWER_1"},    {T::FLOWER_D4, 85, "FLOWER_D4"},  {T::WIND_EAST, 86, "WIND_EAST"},
        {T::WIND_WEST, 89, "WIND_WEST"},  {T::WIND_EAST_D, 90, "WIND_EAST_D"}, {T::SEASON_1, 94, "SEASON_1"},
        {T::SEASON_D4, 101, "SEASON_D4"}, {T::DRAGON_GREEN, 102, "DRAGON_GREEN"},
        {T::DRAGON_WHITE_D, 107, "DRAGON_WHITE_D"}, {T::DRAGON_PROP, 200, "DRAGON_PROP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToInt(c.face), c.value) << c.name;
        EXPECT_EQ(TileTypeName(c.face), c.name);
        EXPECT_EQ(TileTypeFromName(c.name), c.face);
    }
    // 150 lies in the gap between the last dealt face, 107, and DRAGON_PROP at 200. An unknown
    // number gives an empty name, an unknown name gives no value.
    EXPECT_EQ(TileTypeName(static_cast<T>(150)), "");
    EXPECT_EQ(TileTypeFromName("BAM_10"), std::nullopt);
    EXPECT_EQ(RuleTypeName(RULE_TYPE::CHI_PENG_GANG_KEZI), "CHI_PENG_GANG_KEZI");
    EXPECT_EQ(RuleTypeFromName("MATCHING"), RULE_TYPE::MATCHING);
    EXPECT_EQ(static_cast<int>(RULE_TYPE::MATCHING), 15);
    EXPECT_EQ(MatchTypeName(MATCH_TYPE::KEZI), "KEZI");
}

// Every face below 108 falls in exactly one family, and its body follows the family.
TEST(TileType, FaceSetsPartitionTheFacesAndPickTheBody) {
    int singles = 0, ds = 0, ss = 0;
    for (int v = 0; v < 108; ++v) {
        T t = static_cast<T>(v);
        // The three answers add up as 0 or 1, so a sum of 1 rules out both a face without a family
        // and a face in two.
        int families = IsSingleFace(t) + IsDFace(t) + IsSFace(t);
        EXPECT_EQ(families, 1) << v;
        singles += IsSingleFace(t), ds += IsDFace(t), ss += IsSFace(t);
        EXPECT_EQ(IsDoubleFace(t), !IsSingleFace(t)) << v;
        EXPECT_EQ(Get_BodyLength(t), IsSingleFace(t) ? TILE_LENGTH::SINGLE : TILE_LENGTH::DOUBLE) << v;
        EXPECT_FALSE(TileTypeName(t).empty()) << v;
    }
    // Three suits of 9 singles give 27; flowers, winds and seasons add 4 each and dragons 3, which
    // makes 42. Each single has a D face, and the suits have 8 S faces each: 42 + 42 + 24 = 108.
    EXPECT_EQ(singles, 42);
    EXPECT_EQ(ds, 42);
    EXPECT_EQ(ss, 24);
    // A double tile takes two slots of the bar.
    EXPECT_EQ(static_cast<int>(Get_BodyLength(T::SEASON_D1)), 2);
    EXPECT_EQ(static_cast<int>(Get_BodyLength(T::BAM_S89)), 2);
    EXPECT_EQ(static_cast<int>(Get_BodyLength(T::WIND_WEST)), 1);
    EXPECT_EQ(static_cast<int>(Get_BodyLength(T::DRAGON_WHITE)), 1);
    // A valid face need not be below 108: the prop tile's 200 counts, the gap before it does not.
    EXPECT_FALSE(IsTileFace(150));
    EXPECT_TRUE(IsTileFace(200));
}

TEST(TileType, MeshListPaintsEachFaceHolder) {
    using V = std::vector<TileMesh>;
    struct Case { T face; V meshes; };
    // A single gives one mesh, a D face the same mesh twice, an S face two neighbours, with
    // indices from zero: DOT_S67 gives 5 and 6. Table order can differ from face order, as
    // DRAGON_GREEN is the first dragon face but entry 1. The prop tile and numbers outside the
    // catalogue give an empty list.
    const Case cases[] = {
        {T::WIND_SOUTH, {{MT::WINDS, 2}}},
        {T::WIND_EAST, {{MT::WINDS, 0}}},
        {T::DRAGON_GREEN, {{MT::DRAGONS, 1}}},
        {T::DRAGON_WHITE_D, {{MT::DRAGONS, 3}, {MT::DRAGONS, 3}}},
        {T::CRAK_S12, {{MT::CRAKS, 0}, {MT::CRAKS, 1}}},
        {T::DOT_S67, {{MT::DOTS, 5}, {MT::DOTS, 6}}},
        {T::BAM_S89, {{MT::BAMS, 7}, {MT::BAMS, 8}}},
        {T::FLOWER_D3, {{MT::FLOWERS, 2}, {MT::FLOWERS, 2}}},
        {T::BAM_D4, {{MT::BAMS, 3}, {MT::BAMS, 3}}},
        {T::SEASON_4, {{MT::SEASONS, 3}}},
        {T::DOT_9, {{MT::DOTS, 8}}},
        {T::DRAGON_PROP, {}},
        {static_cast<T>(150), {}},
        {static_cast<T>(-1), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Get_TileMesh(c.face), c.meshes) << ToInt(c.face);
    // No face reads past the entries the art must provide.
    for (int v = 0; v < 108; ++v)
        for (const TileMesh& m : Get_TileMesh(static_cast<T>(v))) {
            // An index must stay below the smallest size its table may have, or painting the face
            // would read past the table's end.
            EXPECT_GE(m.index, 0);
            EXPECT_LT(m.index, MeshTableMinEntries(m.table)) << v;
        }
}
