#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcade/arcade_coord.h"
#include "platform/core/log.h"

using T = ARCADETILE_TYPE;
using glm::vec2;

namespace {

class ArcadeCoordTest : public ::testing::Test {
protected:
    // The log is cleared so that lines left by an earlier test cannot reach the Drain checks.
    // Start creates the cells; before it the grid has none.
    void SetUp() override {
        platform::Log::Reset();
        platform::Log::SetDebugEnabled(false);  // the grid's diagnostics must not depend on it
        coords.Start();
    }
    void Put(std::initializer_list<vec2> cells, T face) {
        for (vec2 c : cells) coords.SetParam(c, face);
    }
    ArcadeCoord coords;
};

// Keeps the list's order, so comparing the result also checks the order in which cells were found.
std::vector<std::string> Cells(const ArcadeCellList& list) {
    std::vector<std::string> out;
    for (vec2 c : list) out.push_back(FormatArcadeCell(c));
    return out;
}

}  // namespace

TEST_F(ArcadeCoordTest, EmptyGridAllowsEveryFaceAndCompletesNothing) {
    ASSERT_EQ(coords.coordDict.size(), 80u);
    for (auto& [cell, face] : coords.coordDict) {
        EXPECT_EQ(face, T::NONE);
        // Covers the four real faces, 0 to 3; NONE is 4 and is left out.
        for (int f = 0; f < 4; ++f) {
            EXPECT_TRUE(coords.CanCreateType(cell, static_cast<T>(f)));
            EXPECT_TRUE(coords.CanExchange(cell, static_cast<T>(f)).empty());
        }
    }
    EXPECT_TRUE(platform::Log::Drain().empty());

    Put({{3, 3}, {9, 7}}, T::RED);
    // Init empties the cells but keeps their keys, hence the same 80 entries afterwards.
    coords.Init();
    EXPECT_EQ(coords.GetParam({3, 3}), T::NONE);
    EXPECT_EQ(coords.GetParam({9, 7}), T::NONE);
    EXPECT_EQ(coords.coordDict.size(), 80u);
}

TEST_F(ArcadeCoordTest, CanCreateTypeLooksAtTwoLeftAndTwoAbove) {
    Put({{0, 0}, {1, 0}}, T::DOT);
    // A third DOT at (2, 0) would complete (0, 0), (1, 0), (2, 0), so creation is refused; another
    // face is allowed there.
    EXPECT_FALSE(coords.CanCreateType({2, 0}, T::DOT));
    EXPECT_TRUE(coords.CanCreateType({2, 0}, T::RED));
    EXPECT_TRUE(coords.CanCreateType({3, 0}, T::DOT));  // only one of its two left cells

    // Breaking the pair is enough to allow DOT again, since both cells to the left must match.
    coords.SetParam({1, 0}, T::RED);
    EXPECT_TRUE(coords.CanCreateType({2, 0}, T::DOT));

    Put({{5, 0}, {5, 1}}, T::GREEN);
    EXPECT_FALSE(coords.CanCreateType({5, 2}, T::GREEN));
    EXPECT_TRUE(coords.CanCreateType({5, 1}, T::GREEN));  // row 1: one cell above is off the grid
    // Cells to the right and below are not part of the question.
    Put({{7, 5}, {8, 5}, {6, 6}, {6, 7}}, T::WHITE);
    EXPECT_TRUE(coords.CanCreateType({6, 5}, T::WHITE));
}

TEST_F(ArcadeCoordTest, CanExchangeListsHorizontalRunThenVerticalRun) {
    // Both arms end at (4, 3). Each run is listed from the nearest cell outwards, horizontal
    // first, and the asked cell itself is not included.
    Put({{2, 3}, {3, 3}, {4, 1}, {4, 2}}, T::DOT);
    EXPECT_EQ(Cells(coords.CanExchange({4, 3}, T::DOT)),
              (std::vector<std::string>{"(3, 3)", "(2, 3)", "(4, 2)", "(4, 1)"}));
    EXPECT_TRUE(coords.CanExchange({4, 3}, T::RED).empty());
}

TEST_F(ArcadeCoordTest, CanExchangeShapes) {
    struct Case {
        const char* name;
        std::vector<vec2> dots;
        std::vector<std::string> expected;
    };
    // A direction counts only with at least two matching cells besides the centre, added over both
    // sides. The L has one cell on each axis, so neither reaches two.
    const std::vector<Case> cases = {
        {"one each side is a line through the centre", {{3, 3}, {5, 3}}, {"(3, 3)", "(5, 3)"}},
        {"leftwards then rightwards", {{3, 3}, {5, 3}, {6, 3}, {2, 3}}, {"(3, 3)", "(2, 3)", "(5, 3)", "(6, 3)"}},
        {"an L of three is no line", {{3, 3}, {4, 2}}, {}},
        {"vertical alone, upwards first", {{4, 4}, {4, 2}}, {"(4, 2)", "(4, 4)"}},
        {"a vertical single does not join a horizontal line", {{3, 3}, {2, 3}, {4, 4}}, {"(3, 3)", "(2, 3)"}},
        {"an empty cell breaks the run", {{2, 3}, {5, 3}}, {}},
    };
    for (const Case& c : cases) {
        // Clears the previous case's dots, which would otherwise extend this case's runs.
        coords.Init();
        for (vec2 d : c.dots) coords.SetParam(d, T::DOT);
        EXPECT_EQ(Cells(coords.CanExchange({4, 3}, T::DOT)), c.expected) << c.name;
    }
}

TEST_F(ArcadeCoordTest, WalksStopAtTheEdgeSilently) {
    Put({{0, 0}, {1, 0}, {0, 1}}, T::WHITE);
    EXPECT_EQ(Cells(coords.CanExchange({2, 0}, T::WHITE)), (std::vector<std::string>{"(1, 0)", "(0, 0)"}));
    // Unlike CanExchange, the single-direction checks include the starting cell and also return a
    // run of only two.
    EXPECT_EQ(Cells(coords.HorTypeCheck({1, 0}, T::WHITE)), (std::vector<std::string>{"(1, 0)", "(0, 0)"}));
    EXPECT_EQ(Cells(coords.VerTypeCheck({0, 0}, T::WHITE)), (std::vector<std::string>{"(0, 0)", "(0, 1)"}));
    // Asking for empty cells must not run off the grid: every cell outside would also read NONE.
    EXPECT_TRUE(coords.HorTypeCheck({5, 5}, T::NONE).empty());
    EXPECT_TRUE(coords.CanExchange({5, 5}, T::NONE).empty());
    EXPECT_TRUE(platform::Log::Drain().empty());
}

TEST_F(ArcadeCoordTest, CoordinatesOutsideTheGridLogAndAreIgnored) {
    coords.SetParam({10, 0}, T::DOT);
    EXPECT_EQ(coords.GetParam({-1, 3}), T::NONE);
    EXPECT_EQ(coords.GetParam({0.5f, 0}), T::NONE);  // not a whole cell, so not a key either
    // The rejected SetParam must not have created an entry for (10, 0).
    EXPECT_EQ(coords.coordDict.size(), 80u);
    // One line per rejected call, in call order, with the coordinate as it was given.
    EXPECT_EQ(platform::Log::Drain(), (std::vector<std::string>{"未找到坐标(10, 0)数据", "未找到坐标(-1, 3)数据",
                                                                 "未找到坐标(0.5, 0)数据"}));

    ArcadeCoord unstarted;  // before start-up no cell exists
    EXPECT_EQ(unstarted.GetParam({0, 0}), T::NONE);
    EXPECT_EQ(platform::Log::Drain().size(), 1u);
}

TEST_F(ArcadeCoordTest, OnlyOrthogonalNeighboursExchange) {
    // DOT DOT at (1,3),(2,3): a DOT arriving at (3,3) from anywhere would complete the line,
    // so only the distance can refuse it.
    Put({{1, 3}, {2, 3}, {3, 4}, {4, 4}, {4, 2}, {2, 4}, {5, 3}, {3, 5}, {6, 6}}, T::DOT);
    coords.SetParam({3, 3}, T::RED);
    const auto before = coords.coordDict;
    // These cells hold DOT too, but lie diagonally or two or more steps from (3, 3).
    for (vec2 far : {vec2(4, 4), vec2(4, 2), vec2(2, 4), vec2(5, 3), vec2(3, 5), vec2(6, 6)}) {
        ArcadeExchange ex = Check_Exchange(coords, far, T::DOT, {3, 3}, T::RED);
        EXPECT_FALSE(ex.neighbours) << FormatArcadeCell(far);
        EXPECT_FALSE(ex.accepted);
        EXPECT_TRUE(ex.listA.empty() && ex.listB.empty());
    }
    EXPECT_EQ(coords.coordDict, before);
    // The control case: from the adjacent (3, 4) the same DOT is accepted, completing (1, 3), (2,
    // 3), (3, 3). The refusals above therefore come from distance alone.
    EXPECT_TRUE(Check_Exchange(coords, {3, 4}, T::DOT, {3, 3}, T::RED).accepted);
    EXPECT_EQ(coords.coordDict, before);
}

TEST_F(ArcadeCoordTest, SwapRuleDecidesWithoutChangingTheMap) {
    // Row 0: DOT DOT RED DOT ... swapping (2,0) RED with (3,0) DOT completes DOT DOT DOT.
    Put({{0, 0}, {1, 0}, {3, 0}}, T::DOT);
    Put({{2, 0}}, T::RED);
    Put({{3, 1}, {3, 2}}, T::RED);  // and the RED moving to (3,0) completes a column too
    Put({{5, 5}}, T::GREEN);
    Put({{5, 6}, {6, 5}}, T::WHITE);  // WHITE to (5,5) would make only a pair with (6,5)
    const auto before = coords.coordDict;

    // listA belongs to the first tile at its new cell: RED at (3, 0) meets (3, 1) and (3, 2).
    // listB belongs to the second: DOT at (2, 0) meets (1, 0) and (0, 0).
    ArcadeExchange ex = Check_Exchange(coords, {2, 0}, T::RED, {3, 0}, T::DOT);
    EXPECT_TRUE(ex.neighbours);
    EXPECT_TRUE(ex.accepted);
    EXPECT_EQ(Cells(ex.listA), (std::vector<std::string>{"(3, 1)", "(3, 2)"}));
    EXPECT_EQ(Cells(ex.listB), (std::vector<std::string>{"(1, 0)", "(0, 0)"}));
    EXPECT_EQ(coords.coordDict, before);

    // Adjacent but useless: GREEN finds no other green near (5, 6), and WHITE at (5, 5) gets just
    // one partner. So neighbours is true while accepted is false.
    ArcadeExchange refused = Check_Exchange(coords, {5, 5}, T::GREEN, {5, 6}, T::WHITE);
    EXPECT_TRUE(refused.neighbours);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(coords.coordDict, before);
}

namespace {
// A minimal tile for the map template, offering the face and the position that this test needs.
struct FakeTile {
    ARCADETILE_TYPE type = ARCADETILE_TYPE::DOT;
    glm::vec3 pos{0.0f};
    glm::vec3 Position() const { return pos; }
};
}  // namespace

TEST_F(ArcadeCoordTest, TileMapKeepsFacesInStepAndReportsCurrentPositions) {
    ArcadeTileDict<FakeTile> dict;
    FakeTile green{T::GREEN, {1, 2, 3}};
    // One call stores the tile pointer and writes its face into the grid, which keeps the two in
    // step.
    dict.Set_CoordParam(coords, {2, 2}, &green);
    EXPECT_EQ(coords.GetParam({2, 2}), T::GREEN);
    green.pos = {7, 8, 9};  // mid-tween: the position asked for is where it stands now
    EXPECT_EQ(dict.Get_CoordPosition({2, 2}), glm::vec3(7, 8, 9));

    // A null tile empties the cell but keeps its key, so Contains stays true and nothing is
    // logged.
    dict.Set_CoordParam(coords, {2, 2}, nullptr);
    EXPECT_EQ(coords.GetParam({2, 2}), T::NONE);
    EXPECT_TRUE(dict.Contains({2, 2}));
    EXPECT_TRUE(platform::Log::Drain().empty());

    // An unknown cell and an emptied one give the same answer: the zero vector and one log line
    // each.
    EXPECT_EQ(dict.Get_CoordPosition({3, 9}), glm::vec3(0.0f));
    EXPECT_EQ(dict.Get_CoordPosition({2, 2}), glm::vec3(0.0f));  // emptied cell: no tile to follow
    EXPECT_EQ(platform::Log::Drain(), (std::vector<std::string>{"未找到(3, 9)坐标数据", "未找到(2, 2)坐标数据"}));
}

// Records store the face as a number, as the default record's 4 for NONE shows, so reordering the
// enum would change the meaning of stored data.
TEST(ArcadeTypes, ValuesAndRecordAreStable) {
    EXPECT_EQ(static_cast<int>(T::WHITE), 3);
    EXPECT_EQ(static_cast<int>(T::NONE), 4);
    EXPECT_EQ(static_cast<int>(ARCADETILE_STATE::HIGHLIGHT), 2);
    EXPECT_EQ(static_cast<int>(ARCADETILE_STATE::DISABLE), 3);
    EXPECT_EQ(platform::RecordToJson(ArcadeGridParam{}), R"({"type":4})");
    EXPECT_STREQ(ArcadeTileTypeName(T::GREEN), "GREEN");
}

// The drag hint's move: the first pair in reading order whose exchange is accepted, none when no
// exchange completes a line; the grid is left as it was.
TEST_F(ArcadeCoordTest, FindExchangeNamesAnAcceptedPairOrNone) {
    EXPECT_FALSE(Find_Exchange(coords).has_value());  // all empty
    Put({vec2(0, 0), vec2(1, 0), vec2(3, 0)}, T::DOT);
    Put({vec2(2, 0)}, T::RED);
    auto move = Find_Exchange(coords);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->first, vec2(2, 0));
    EXPECT_EQ(move->second, vec2(3, 0));
    EXPECT_EQ(coords.GetParam(vec2(2, 0)), T::RED);
    EXPECT_EQ(coords.GetParam(vec2(3, 0)), T::DOT);
    // A vertical line completed from below counts too.
    coords.Init();
    Put({vec2(5, 0), vec2(5, 1)}, T::GREEN);
    Put({vec2(5, 2)}, T::WHITE);
    Put({vec2(5, 3)}, T::GREEN);
    move = Find_Exchange(coords);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->first, vec2(5, 2));
    EXPECT_EQ(move->second, vec2(5, 3));
    // Two of a face and nothing to complete them: no move.
    coords.Init();
    Put({vec2(0, 0), vec2(1, 0)}, T::DOT);
    Put({vec2(2, 0)}, T::RED);
    EXPECT_FALSE(Find_Exchange(coords).has_value());
}
