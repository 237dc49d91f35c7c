// The tile board on a real scene: heap spawning (face-down budget, haptic pulses, order),
// the pool's order, redeal with tiles in the bar, auto-match passes, point-pattern dimming,
// and picking by press, slide and release.
#include "board/table_fixture.h"
#include "platform/widgets/widget_input.h"
#include "ui/ui_scene.h"

#include "board/pool_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/reward_mgr.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <set>

using T = TILE_TYPE;

namespace {
struct BoardTest : TableFixture {
    // Runs a heap deal frame by frame and notes how each tile lay when it was dropped.
    struct Spawned {
        size_t tiles = 0;
        int faceDown = 0;
        std::vector<bool> downByOrder;
    };
    Spawned DealHeap(int groups, int inverses) {
        Spawned out;
        board->Create_Tiles(groups, groups, inverses, static_cast<int>(RULE_TYPE::KEZI), 0);
        size_t seen = 0;
        for (int f = 0; f < 100000 && (board->Spawning() || seen < board->tiles_All.size()); ++f) {
            for (; seen < board->tiles_All.size(); ++seen) {
                const bool down = board->tiles_All[seen]->FaceDown();
                out.faceDown += down;
                out.downByOrder.push_back(down);
            }
            if (board->Spawning()) scene->app.Frame();
        }
        out.tiles = board->tiles_All.size();
        return out;
    }
};
}  // namespace

TEST_F(BoardTest, TheHeapDealsEveryFaceWithItsFaceDownBudgetAndPulses) {
    DataMgr::Vibration(true);
    int pulses = 0;
    game->haptics = [&] { ++pulses; };
    struct Case {
        int groups, inverses;
        size_t tiles;
        int faceDown;
    };
    // KEZI groups are three tiles: 10 groups = 30 faces (budget 30/20 = 1), 60 = 180 (budget 9).
    for (Case c : {Case{10, 0, 30, 0}, Case{10, 5, 30, 1}, Case{60, 15, 180, 9}, Case{60, 4, 180, 4}}) {
        board->Clear_Tiles();
        bar->Clear_Tiles();
        pulses = 0;
        Spawned s = DealHeap(c.groups, c.inverses);
        EXPECT_EQ(s.tiles, c.tiles) << c.groups << " groups";
        EXPECT_EQ(s.faceDown, c.faceDown) << c.groups << " groups, " << c.inverses << " inverses";
        // The 1st, 6th, 11th ... tile pulses.
        EXPECT_EQ(pulses, static_cast<int>((c.tiles + 4) / 5));
        EXPECT_EQ(board->deal.temp_Tiles.size(), c.tiles);
        for (size_t i = 0; i < s.tiles; ++i) EXPECT_EQ(board->tiles_All[i]->type, board->deal.temp_Tiles[i]);
    }
    EXPECT_EQ(scene->physics.Gravity().y, -10.0f);  // weak gravity only while dealing
    // The vibration switch off: no pulse.
    DataMgr::Vibration(false);
    pulses = 0;
    game->Game_Vibration(false);
    EXPECT_EQ(pulses, 0);
}

TEST_F(BoardTest, ThePoolHandsOutTheOldestIdleObjectFirst) {
    PoolMgr& pool = PoolMgr::Instance();
    platform::Node prefab("Ingot");
    platform::Node* a = pool.Get(prefab, glm::vec3(0.0f));
    platform::Node* b = pool.Get(prefab, glm::vec3(0.0f));
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name, "Ingot(Clone)");
    ASSERT_NE(pool.Root()->Find("IngotPool"), nullptr);
    pool.Push(b);
    pool.Push(a);
    pool.Push(a);  // a second push of an idle object is ignored
    EXPECT_EQ(pool.IdleCount("Ingot"), 2u);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.Get(prefab, {1, 2, 3}), b);
    platform::Node* again = pool.Get(prefab, glm::vec3(0.0f));
    EXPECT_EQ(again, a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_NE(pool.Get(prefab, glm::vec3(0.0f)), a);  // empty again: a new copy
}

TEST_F(BoardTest, ARedealThrowsEveryTileInPlayAgainAndEmptiesTheBar) {
    // Loners and one quad: the redealt tiles can still meld, so play goes on.
    const TILE_TYPE faces[] = {T::BAM_1, T::CRAK_5, T::DOT_9, T::WIND_EAST, T::SEASON_1, T::DRAGON_RED, T::BAM_D5, T::BAM_D5};
    std::vector<TileItem*> tiles;
    for (int i = 0; i < 8; ++i) tiles.push_back(Put(faces[i], i));
    Land(tiles[0]);
    Land(tiles[1]);
    ASSERT_EQ(bar->tiles.size(), 2u);
    game->Game_Prop(2, false);
    EXPECT_EQ(DataMgr::Prop2_Count(), 0);
    EXPECT_TRUE(bar->tiles.empty());
    EXPECT_EQ(bar->slots, 0);
    Run(1.0);
    EXPECT_EQ(board->tiles_All.size(), 8u);
    std::multiset<TILE_TYPE> dealt;
    for (TileItem* t : board->tiles_All) dealt.insert(t->type);
    EXPECT_EQ(dealt, std::multiset<TILE_TYPE>(std::begin(faces), std::end(faces)));
    EXPECT_EQ(game->state, GAME_STATE::GAME);  // play goes on, no new start
    // With nothing in play a redeal does nothing.
    board->Clear_Tiles();
    board->Redeal_Tiles();
    Run(0.5);
    EXPECT_TRUE(board->tiles_All.empty());
}

TEST_F(BoardTest, AutoMatchMakesOnePassWithFewTilesAndTwoWithMany) {
    // Three tiles: one pass around the first tile.
    Put(T::BAM_1, 0);
    Put(T::BAM_D1, 1);
    Put(T::CRAK_5, 2);
    Run(1.1);
    board->Match_Tiles(2);
    ASSERT_EQ(board->tiles_All.size(), 1u);
    EXPECT_EQ(board->tiles_All[0]->type, T::CRAK_5);
    // Many tiles: two melds; the target is the first bar tile when the bar holds one.
    board->Clear_Tiles();
    bar->Clear_Tiles();
    Run(0.1);
    for (int i = 0; i < 8; ++i) Put(T::DOT_9, i);
    Put(T::WIND_EAST_D, 8);
    Put(T::WIND_EAST_D, 9);
    TileItem* first = Put(T::SEASON_1, 10);
    Put(T::SEASON_D1, 11);
    Run(1.1);
    Land(first);
    board->Match_Tiles(2);
    // SEASON_1 with SEASON_D1 (PENG), then DOT_9 with every other DOT_9 (KEZI takes all copies).
    EXPECT_TRUE(bar->tiles.empty());
    EXPECT_EQ(bar->slots, 0);
    ASSERT_EQ(board->tiles_All.size(), 2u);
    EXPECT_EQ(board->tiles_All[0]->type, T::WIND_EAST_D);
}

TEST_F(BoardTest, InAPointPatternACoveredTileIsDimmedUntilItsCoverLeaves) {
    GameMgr::Matching = true;
    TileItem* under = board->Spawn_Tile(T::BAM_1, {0.0f, 0.35f, 0.0f});
    TileItem* over = board->Spawn_Tile(T::CRAK_5, {0.5f, 1.05f, 0.2f});
    Run(0.5);
    EXPECT_TRUE(under->CompareState(TILE_STATE::DISABLE));
    EXPECT_TRUE(under->node->meshFlags & 2u) << "dimmed look";
    EXPECT_TRUE(over->CompareState(TILE_STATE::NORMAL));
    // The covered tile cannot be picked: a hit on it is a miss.
    Pick(under);
    EXPECT_TRUE(under->CompareState(TILE_STATE::DISABLE));
    EXPECT_EQ(bar->slots, 0);
    Pick(over);
    Run(0.1);
    EXPECT_TRUE(over->CompareState(TILE_STATE::MOVEMENT) || over->CompareState(TILE_STATE::SUSPEND));
    Run(0.3);
    EXPECT_TRUE(under->CompareState(TILE_STATE::NORMAL)) << "lit again once its cover left";
    EXPECT_FALSE(under->node->meshFlags & 2u);
}

TEST_F(BoardTest, PressSlideReleasePicksOnlyTheTileUnderTheFingerAtRelease) {
    TileItem* a = Put(T::BAM_1, 0);
    TileItem* b = Put(T::CRAK_5, 4);
    Run(1.1);
    auto pa = board->Find_HitPoint(a), pb = board->Find_HitPoint(b);
    ASSERT_TRUE(pa && pb);
    scene->input.Push(platform::PointerDown{pa->x, pa->y});
    scene->app.Frame();
    EXPECT_TRUE(a->CompareState(TILE_STATE::HIGHLIGHT));
    scene->input.Push(platform::PointerMove{pb->x, pb->y});
    scene->app.Frame();
    EXPECT_TRUE(a->CompareState(TILE_STATE::NORMAL));
    EXPECT_TRUE(b->CompareState(TILE_STATE::HIGHLIGHT));
    scene->input.Push(platform::PointerUp{pb->x, pb->y});
    scene->app.Frame();
    EXPECT_TRUE(b->CompareState(TILE_STATE::MOVEMENT));
    EXPECT_TRUE(a->CompareState(TILE_STATE::NORMAL));
    EXPECT_EQ(bar->slots, 1);

    // Press on a tile, slide off every tile, release: nothing is picked.
    scene->input.Push(platform::PointerDown{pa->x, pa->y});
    scene->app.Frame();
    scene->input.Push(platform::PointerMove{540, 1900});
    scene->app.Frame();
    scene->input.Push(platform::PointerUp{540, 1900});
    scene->app.Frame();
    EXPECT_TRUE(a->CompareState(TILE_STATE::NORMAL));
    EXPECT_EQ(bar->slots, 1);

    // Outside play the table takes no touch.
    game->state = GAME_STATE::PAUSED;
    Pick(a);
    EXPECT_TRUE(a->CompareState(TILE_STATE::NORMAL));
}

TEST_F(BoardTest, ThePropTileOffersAFreeAutoMatchAndGetsRarerAsOffersAreTaken) {
    GameMgr::PropTile = true;
    board->tile_PropProb = 10;  // every meld offers one while none is on the table
    Put(T::BAM_1, 0);
    Put(T::BAM_D1, 1);
    TileItem* a = Put(T::DOT_9, 2);
    TileItem* b = Put(T::DOT_9, 3);
    TileItem* c = Put(T::DOT_9, 4);
    Run(1.1);
    Land(a);
    Land(b);
    Land(c);  // KEZI: a meld that leaves tiles in play
    ASSERT_NE(board->tile_PropItem, nullptr);
    EXPECT_EQ(game->state, GAME_STATE::PAUSED) << "the offer pauses play";
    EXPECT_EQ(std::count(board->tiles_All.begin(), board->tiles_All.end(), board->tile_PropItem), 0)
        << "the prop tile is not part of the deal";
    // Declining drops it onto the table; taking it then auto-matches for free.
    RewardMgr::Instance->reward_Param.callback_Cancel();
    game->state = GAME_STATE::GAME;
    Run(1.5);
    EXPECT_TRUE(board->tile_PropItem->CompareState(TILE_STATE::NORMAL));
    DataMgr::Prop1_Count(1);
    RewardMgr::Instance->reward_Param.callback_Confirm();
    EXPECT_EQ(board->tile_PropItem, nullptr);
    EXPECT_EQ(board->tile_PropProb, 8);
    EXPECT_EQ(DataMgr::Prop1_Count(), 1) << "the prop tile's auto-match is free";
    EXPECT_TRUE(board->tiles_All.empty()) << "BAM_1 and BAM_D1 were matched";
    // Never below 1 in 10, and never in a point-pattern level.
    board->tile_PropProb = 2;
    board->Remove_PropTile(true);
    EXPECT_EQ(board->tile_PropProb, 1);
    GameMgr::Matching = true;
    board->tile_PropProb = 10;
    board->Create_PropTile(false);
    EXPECT_EQ(board->tile_PropItem, nullptr);
}

TEST_F(BoardTest, DuringTheTutorialOnlyTheExpectedTileIsPicked) {
    game->Game_Guide();
    Run(1.0);
    // The rules popup covers the table until the player closes it.
    (void)platform::ClickButton(scene->ui->canvas, "RuleClose");
    game->state = GAME_STATE::GAME;
    ASSERT_EQ(board->tiles_Guide.size(), 9u);
    Run(1.1);
    GuideMgr::Instance->index = 1;
    TileItem* wrong = board->tiles_Guide[4];
    Pick(wrong);
    EXPECT_TRUE(wrong->CompareState(TILE_STATE::NORMAL));
    EXPECT_EQ(bar->slots, 0);
    Pick(board->tiles_Guide[0]);
    EXPECT_TRUE(board->tiles_Guide[0]->CompareState(TILE_STATE::MOVEMENT));
    EXPECT_EQ(GuideMgr::Instance->index, 2);
}
