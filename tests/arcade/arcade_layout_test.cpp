/*
 * Checks the arcade rules that need no scene: how a layout is dealt, where tiles sit, what a
 * removed line pays, the weighted pick and the target per level. The dealing tests reseed the
 * shared random generator before each deal, so a failure can be replayed from its seed. Line
 * removal runs on plain fake tiles and is judged by its callback, its return value and the log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "arcade/arcade_layout.h"
#include "arcade/arcade_levels.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using T = ARCADETILE_TYPE;
using glm::vec2;

namespace {
// Row-major with ten cells to a row, so (7, 1) is index 17; the indices are not range-checked.
T At(const std::vector<T>& layout, int x, int y) { return layout[10 * y + x]; }
}  // namespace

TEST(ArcadeLayout, FreshLayoutHasNoLineOfThreeAndATwoFaceCorner) {
    ArcadeCoord coords;
    coords.Start();
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        platform::Random::Seed(seed);
        coords.Init();
        const std::vector<T> layout = Get_TileTypes(coords);
        ASSERT_EQ(layout.size(), 80u);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                T f = At(layout, x, y);
                ASSERT_LT(static_cast<int>(f), 4) << "seed " << seed;
                ASSERT_EQ(coords.GetParam({x, y}), f) << "face map out of step, seed " << seed;
                // Looking back two cells is enough, since a run over x = 4, 5, 6 is caught at x =
                // 6.
                if (x >= 2) {
                    ASSERT_FALSE(f == At(layout, x - 1, y) && f == At(layout, x - 2, y)) << "seed " << seed;
                }
                if (y >= 2) {
                    ASSERT_FALSE(f == At(layout, x, y - 1) && f == At(layout, x, y - 2)) << "seed " << seed;
                }
            }
        }
        // The six top-right cells use exactly the first two distinct faces drawn there.
        std::vector<T> firstTwo;
        std::set<T> corner;
        for (int y = 0; y <= 1; ++y)
            for (int x = 7; x <= 9; ++x) {
                T f = At(layout, x, y);
                corner.insert(f);
                if (firstTwo.size() < 2 && (firstTwo.empty() || firstTwo[0] != f)) firstTwo.push_back(f);
            }
        // A third face would be in the corner set but not in firstTwo; the size check then rules
        // out a corner of one face.
        ASSERT_EQ(corner, std::set<T>(firstTwo.begin(), firstTwo.end())) << "seed " << seed;
        ASSERT_EQ(corner.size(), 2u) << "seed " << seed;
    }
}

TEST(ArcadeLayout, SameSeedSameLayout) {
    ArcadeCoord a, b;
    a.Start();
    b.Start();
    platform::Random::Seed(77);
    auto first = Get_TileTypes(a);
    // The first deal advanced the shared generator, so it must be seeded again.
    platform::Random::Seed(77);
    EXPECT_EQ(Get_TileTypes(b), first);
    EXPECT_EQ(a.coordDict, b.coordDict);
}

TEST(ArcadeLayout, CornerAndPlacement) {
    // Opposite ends of the corner block, then the cells just left of it and just below it.
    EXPECT_TRUE(IsArcadeCornerCell({7, 0}));
    EXPECT_TRUE(IsArcadeCornerCell({9, 1}));
    EXPECT_FALSE(IsArcadeCornerCell({6, 0}));
    EXPECT_FALSE(IsArcadeCornerCell({7, 2}));
    glm::vec3 offset = ArcadeTileOffset({2, 3});
    EXPECT_FLOAT_EQ(offset.x, 2.9f);
    EXPECT_FLOAT_EQ(offset.y, -5.4f);
    EXPECT_EQ(offset.z, 0.0f);
}

namespace {
struct FakeTile {
    ARCADETILE_TYPE type = ARCADETILE_TYPE::DOT;
    glm::vec3 Position() const { return glm::vec3(0.0f); }
};
}  // namespace

TEST(ArcadeLine, RemovalHandsOutPresentTilesAndPaysForEveryCell) {
    platform::Log::Reset();
    ArcadeCoord coords;
    coords.Start();
    ArcadeTileDict<FakeTile> dict;
    FakeTile a, b;
    dict.Set_CoordParam(coords, {0, 0}, &a);
    dict.Set_CoordParam(coords, {1, 0}, &b);
    dict.Set_CoordParam(coords, {2, 0}, nullptr);  // already removed by the other line

    std::vector<FakeTile*> removed;
    // Four cells at three ingots each pay 12, although only two still hold a tile to hand out.
    int pay = Remove_Line(dict, {{0, 0}, {1, 0}, {2, 0}, {0, 9}}, [&](FakeTile& t) { removed.push_back(&t); });
    EXPECT_EQ(removed, (std::vector<FakeTile*>{&a, &b}));
    EXPECT_EQ(pay, 12);
    EXPECT_EQ(platform::Log::Drain(), std::vector<std::string>{"检测数据异常"});

    EXPECT_EQ(ArcadePayoutCount(3), 9);
    EXPECT_EQ(ArcadePayoutCount(5), 15);
}

TEST(ArcadeLine, AcceptedMoveAddsItsOwnCellOnlyToARealLine) {
    // The moved cell goes last and counts towards the three; a shorter line comes back empty.
    EXPECT_EQ(CompleteLine({{1, 0}, {0, 0}}, {2, 0}), (ArcadeCellList{{1, 0}, {0, 0}, {2, 0}}));
    EXPECT_TRUE(CompleteLine({{1, 0}}, {2, 0}).empty());
    EXPECT_TRUE(CompleteLine({}, {2, 0}).empty());
}

TEST(ArcadeLayout, RandomRatePicksByWeight) {
    platform::Random::Seed(5);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomRate({0, 5, 0}, 5), 1);
    // With no weights the result is still 0, which is not a valid index into the empty list.
    EXPECT_EQ(RandomRate({}, 10), 0);
}

TEST(ArcadeLevels, CollectTargetPerLevel) {
    struct Case {
        int level, target;
    };
    // Targets follow 50 + 10 x level, held between 50 and 200: level 14 gives 190 and 15 reaches
    // the cap. The INT_MAX and INT_MIN cases need the level limited before multiplying, or the
    // product overflows.
    for (Case c : {Case{1, 60}, Case{16, 200}, Case{0, 50}, Case{-4, 50}, Case{14, 190}, Case{15, 200},
                   Case{INT_MAX, 200}, Case{INT_MIN, 50}})
        EXPECT_EQ(Get_CollectCount(c.level), c.target) << "level " << c.level;
}
