// The arcade touch handler on the real rig: drags that end on no tile, on the pressed tile
// or on a diagonal neighbour exchange nothing; a drag over several tiles keeps only the last
// one lit; an exchange that completes two lines removes both and starts two payouts.
#include <gtest/gtest.h>

#include "arcade_rig.h"

using arcade_rig::Rig;

namespace {
struct TouchRig : ::testing::Test {
    Rig rig;
    void SetUp() override {
        rig.arcade->goldCount = 10;
        rig.BeginRound();
        ASSERT_TRUE(rig.RunUntilGame());
    }
    ArcadeMgr& M() { return *rig.arcade; }
    ArcadeTile* At(int x, int y) { return M().tileDict.Get(glm::vec2(x, y)); }
    void Press(glm::vec2 cell) {
        const glm::vec2 p = M().CellScreenPoint(cell);
        rig.input.Push(platform::PointerDown{p.x, p.y});
        rig.app.Frame();
    }
    void MoveTo(glm::vec2 p) {
        rig.input.Push(platform::PointerMove{p.x, p.y});
        rig.app.Frame();
    }
    void Release(glm::vec2 p) {
        rig.input.Push(platform::PointerUp{p.x, p.y});
        rig.app.Frame();
    }
    int Lit() {
        int n = 0;
        for (ArcadeTile* t : M().tileObjs) n += t->CompareState(ARCADETILE_STATE::HIGHLIGHT);
        return n;
    }
    // Sets a cell's face on both the tile and the face map, as a hand-made layout.
    void Face(int x, int y, ARCADETILE_TYPE f) {
        At(x, y)->type = f;
        M().coords.SetParam(glm::vec2(x, y), f);
    }
};
}  // namespace

TEST_F(TouchRig, DragsThatMustNotExchange) {
    const auto before = M().coords.coordDict;
    const glm::vec3 home = At(3, 3)->Position();
    struct Case {
        const char* what;
        glm::vec2 releaseAt;
    };
    const glm::vec2 offGrid = M().CellScreenPoint({4.5f, 9.5f});
    for (Case c : {Case{"release on the pressed tile", M().CellScreenPoint({3, 3})},
                   Case{"release on a diagonal neighbour", M().CellScreenPoint({4, 4})},
                   Case{"release on no tile", offGrid}}) {
        Press({3, 3});
        EXPECT_TRUE(At(3, 3)->CompareState(ARCADETILE_STATE::HIGHLIGHT)) << c.what;
        MoveTo(c.releaseAt);
        Release(c.releaseAt);
        rig.Run(0.5);
        EXPECT_EQ(Lit(), 0) << c.what;
        EXPECT_EQ(M().coords.coordDict, before) << c.what;
        EXPECT_LT(glm::distance(At(3, 3)->Position(), home), 1e-4f) << c.what;
        EXPECT_EQ(M().tileObjs.size(), 80u) << c.what;
    }
}

TEST_F(TouchRig, DraggingOverSeveralTilesLightsOnlyTheLast) {
    Press({2, 2});
    for (glm::vec2 c : {glm::vec2(3, 2), glm::vec2(4, 2), glm::vec2(4, 3)}) MoveTo(M().CellScreenPoint(c));
    EXPECT_EQ(Lit(), 2);
    EXPECT_TRUE(At(2, 2)->CompareState(ARCADETILE_STATE::HIGHLIGHT));
    EXPECT_TRUE(At(4, 3)->CompareState(ARCADETILE_STATE::HIGHLIGHT));
    EXPECT_EQ(M().tile_Next, At(4, 3));
    // Back over the pressed tile: it is not NORMAL, so the drag target is dropped.
    MoveTo(M().CellScreenPoint({2, 2}));
    EXPECT_EQ(M().tile_Next, nullptr);
    EXPECT_EQ(Lit(), 1);
    Release(M().CellScreenPoint({2, 2}));
    EXPECT_EQ(Lit(), 0);
}

TEST_F(TouchRig, AnExchangeCompletingTwoLinesRemovesBothAndPaysBoth) {
    // Row 5: R R D W . .  and row 6: D D R G — swapping (2,5)=D with (2,6)=R makes
    // R R R on row 5 and D D D on row 6.
    using T = ARCADETILE_TYPE;
    for (int x = 0; x < 10; ++x)
        for (int y = 4; y < 8; ++y) Face(x, y, ((x + y) % 2) ? T::GREEN : T::WHITE);
    Face(0, 5, T::RED); Face(1, 5, T::RED); Face(2, 5, T::DOT);
    Face(0, 6, T::DOT); Face(1, 6, T::DOT); Face(2, 6, T::RED);
    const size_t goldBefore = M().goldObjs.size();

    rig.Drag({2, 5}, {2, 6});
    rig.Run(0.6);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(M().coords.GetParam({x, 5}), T::NONE) << x;
        EXPECT_EQ(M().coords.GetParam({x, 6}), T::NONE) << x;
    }
    EXPECT_EQ(M().tileObjs.size(), 74u);
    EXPECT_EQ(M().goldObjs.size() - goldBefore, 18u) << "two payouts of nine";
}
