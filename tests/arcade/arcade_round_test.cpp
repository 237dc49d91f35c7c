// The arcade round and machine on a whole in-process rig: level targets, the tray's counting
// and single win report, pause holding the pushers, a retry clearing everything, a refused
// swap bouncing back.
#include <gtest/gtest.h>

#include "arcade_rig.h"

using arcade_rig::Rig;

namespace {
// Makes a node outside the scene, owned by the caller. The tray is handed raw pointers, so the
// nodes must outlive the calls that use them.
std::unique_ptr<platform::Node> Ingot(const char* tag = ARCADE_GOLD_TAG) {
    auto n = std::make_unique<platform::Node>("Goldingot(Clone)");
    n->tag = tag;
    return n;
}
}  // namespace

TEST(ArcadeRound, TargetFollowsTheArcadeLevel) {
    struct Case { int level, target; };
    for (Case c : {Case{1, 60}, Case{16, 200}, Case{0, 50}, Case{-3, 50}}) {
        // Each case needs its own rig, since the constructor stores the level before ArcadeMgr is
        // created and the destructor unbinds DataMgr again.
        Rig rig(1, c.level);
        rig.BeginRound();
        EXPECT_EQ(ArcadeMgr::CollectCount(), c.target) << "level " << c.level;
    }
}

TEST(ArcadeRound, TrayCountsEachIngotOnceAndReportsTheWinOnce) {
    Rig rig;
    // No round is begun here: state, end flag and target are set by hand, and OnEnter is called
    // directly instead of through physics.
    rig.game->state = GAME_STATE::GAME;
    ArcadeMgr::Ended = false;
    rig.arcade->collectCount = 60;
    ArcadeCollection& tray = rig.arcade->collection;
    tray.Init();

    std::vector<std::unique_ptr<platform::Node>> ingots;
    for (int i = 0; i < 61; ++i) ingots.push_back(Ingot());
    auto tile = Ingot("");
    auto pusher = Ingot("Untagged");

    tray.OnEnter(ingots[0].get(), ARCADE_GOLD_TAG);
    tray.OnEnter(ingots[0].get(), ARCADE_GOLD_TAG);  // left and came back
    tray.OnEnter(tile.get(), tile->tag);
    tray.OnEnter(pusher.get(), pusher->tag);
    EXPECT_EQ(tray.Count(), 1);

    // Ingots 1 to 58 join ingot 0, which makes 59, one short of the target of 60.
    for (int i = 1; i < 59; ++i) tray.OnEnter(ingots[i].get(), ARCADE_GOLD_TAG);
    EXPECT_EQ(tray.Count(), 59);
    EXPECT_FALSE(ArcadeMgr::Ended);
    EXPECT_EQ(rig.game->state, GAME_STATE::GAME);

    tray.OnEnter(ingots[59].get(), ARCADE_GOLD_TAG);
    EXPECT_TRUE(ArcadeMgr::Ended);
    EXPECT_EQ(rig.game->state, GAME_STATE::RESULT);

    // After the win the bar still rises, and nothing is reported again.
    rig.game->state = GAME_STATE::MENU;
    // With the state moved to MENU beforehand, a second win report would show up as a change back
    // to RESULT.
    tray.OnEnter(ingots[60].get(), ARCADE_GOLD_TAG);
    EXPECT_EQ(tray.Count(), 61);
    EXPECT_EQ(rig.game->state, GAME_STATE::MENU);
}

TEST(ArcadeRound, PauseHoldsFloorAndPusherAndTheyArriveAfterTheRoundLengthOfPlay) {
    Rig rig;
    rig.arcade->goldCount = 20;  // a light machine: this is about motion only
    rig.BeginRound();
    ASSERT_TRUE(rig.RunUntilGame());
    platform::Node* floor = rig.arcade->FloorNode();
    platform::Node* pusher = rig.arcade->PusherNode();
    EXPECT_FLOAT_EQ(floor->localPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(pusher->localPosition.x, -13.0f);

    // Keep the win out of the way.
    rig.arcade->collectCount = 100000;
    rig.Run(30);
    rig.game->state = GAME_STATE::PAUSED;
    const glm::vec3 floorHeld = floor->localPosition, pusherHeld = pusher->localPosition;
    // The floor travels from 2 to -4 in 60 s, 0.1 per second, so after 30 s it is at -1. The
    // tolerance of 0.05 allows half a second of drift.
    EXPECT_NEAR(floorHeld.x, -1.0f, 0.05f);
    rig.Run(10);
    // Compared exactly, because frames keep running for these 10 s and not even one small step may
    // get through.
    EXPECT_EQ(floor->localPosition, floorHeld);
    EXPECT_EQ(pusher->localPosition, pusherHeld);

    rig.game->state = GAME_STATE::GAME;
    // This makes 59.5 s of play, with the floor still about 0.05 short of its end. Had the 10
    // paused seconds counted, it would have arrived already. One more second passes the 60 s mark.
    rig.Run(29.5);
    EXPECT_GT(floor->localPosition.x, -4.0f);
    rig.Run(1.0);
    EXPECT_FLOAT_EQ(floor->localPosition.x, -4.0f);
    EXPECT_FLOAT_EQ(pusher->localPosition.x, -4.525f);
    EXPECT_FALSE(rig.arcade->board.Moving());
}

TEST(ArcadeRound, RetryClearsEveryTileAndIngotOfThePreviousRound) {
    Rig rig;
    rig.arcade->goldCount = 40;
    rig.BeginRound();
    ASSERT_TRUE(rig.RunUntilGame());
    arcade_rig::PlayRound(rig, 6, 0.4);
    // Proves that swaps really paid out, so the retry has more to clear than the opening 40
    // ingots.
    ASSERT_GT(rig.arcade->goldObjs.size(), 40u);
    // Taken before RemoveAll and Init, after which goldObjs is empty and the number could no
    // longer be compared with the pool.
    const size_t ingotsMade = rig.arcade->goldObjs.size();

    rig.game->state = GAME_STATE::READY;  // retry: RemoveAll, then set-up
    rig.arcade->RemoveAll();
    rig.arcade->Init();
    EXPECT_TRUE(rig.arcade->goldObjs.empty());
    EXPECT_EQ(rig.arcade->collection.Count(), 0);
    EXPECT_EQ(rig.arcade->tileObjs.size(), 80u);
    EXPECT_FLOAT_EQ(rig.arcade->FloorNode()->localPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(rig.arcade->PusherNode()->localPosition.x, -13.0f);
    // Every ingot is back in the pool and out of play; every tile of the new grid is fresh.
    EXPECT_EQ(PoolMgr::Instance().IdleCount("Goldingot"), ingotsMade);
    for (ArcadeTile* t : rig.arcade->tileObjs) {
        EXPECT_TRUE(t->CompareState(ARCADETILE_STATE::NORMAL));
        EXPECT_TRUE(t->GetNode()->ActiveSelf());
        EXPECT_EQ(t->GetNode()->localScale, t->scaleBase);
    }
    // Turns 0..79 into column and row: 23 becomes (3, 2).
    for (int i = 0; i < ARCADE_CELLS; ++i)
        EXPECT_NE(rig.arcade->coords.GetParam({i % 10, i / 10}), ARCADETILE_TYPE::NONE);

    // The new round plays on the reused objects: the drop fills the machine again.
    rig.arcade->Ready();
    ASSERT_TRUE(rig.RunUntilGame());
    // Exactly goldCount again: an ingot left over from the earlier round would push this above 40.
    EXPECT_EQ(rig.arcade->goldObjs.size(), 40u);
}

TEST(ArcadeRound, RefusedSwapBouncesBackAndLeavesTheMapUnchanged) {
    Rig rig;
    rig.BeginRound();
    ASSERT_TRUE(rig.RunUntilGame());
    ArcadeMgr& m = *rig.arcade;
    // A neighbouring pair of different faces whose exchange completes nothing.
    glm::vec2 a, b;
    bool found = false;
    // The loop condition tests found before moving on, so a and b still hold the matching pair
    // afterwards. The last cell is left out as it has no right neighbour.
    for (int i = 0; i < ARCADE_CELLS - 1 && !found; ++i) {
        a = {i % 10, i / 10};
        b = a + glm::vec2(1, 0);
        // Column 9 has its neighbour off the grid, where there would be no tile to read a face
        // from.
        if (b.x > 9) continue;
        ArcadeTile* ta = m.tileDict.Get(a);
        ArcadeTile* tb = m.tileDict.Get(b);
        found = ta->type != tb->type && !Check_Exchange(m.coords, a, ta->type, b, tb->type).accepted;
    }
    ASSERT_TRUE(found);
    ArcadeTile* ta = m.tileDict.Get(a);
    ArcadeTile* tb = m.tileDict.Get(b);
    const glm::vec3 homeA = ta->Position(), homeB = tb->Position();
    // A copy of the whole map, so that a change to a cell outside the pair is noticed too.
    const auto facesBefore = m.coords.coordDict;

    rig.Drag(a, b);  // the release frame starts the bounce
    // Samples the bounce on its way out; 0.2 s later both tiles must be home again.
    rig.Run(0.1);
    EXPECT_GT(glm::distance(ta->Position(), homeA), 0.5f) << "it moves towards its partner";
    rig.Run(0.2);
    EXPECT_LT(glm::distance(ta->Position(), homeA), 1e-4f);
    EXPECT_LT(glm::distance(tb->Position(), homeB), 1e-4f);
    EXPECT_TRUE(ta->CompareState(ARCADETILE_STATE::NORMAL));
    // A tile's place is recorded in its own coord, in tileDict and, by face, in coords; a refused
    // swap must leave all three as they were.
    EXPECT_EQ(ta->coord, a);
    EXPECT_EQ(m.tileDict.Get(a), ta);
    EXPECT_EQ(m.coords.coordDict, facesBefore);
    EXPECT_EQ(m.tileObjs.size(), 80u);
}

TEST(ArcadeRound, AcceptedSwapMovesBothTilesRemovesTheLineAndPays) {
    Rig rig;
    rig.BeginRound();
    ASSERT_TRUE(rig.RunUntilGame());
    ArcadeMgr& m = *rig.arcade;
    auto swap = arcade_rig::FindAcceptedSwap(m);
    ASSERT_TRUE(swap);
    // Fetched before the drag, because afterwards tileDict may hold another tile, or none, at this
    // cell.
    ArcadeTile* ta = m.tileDict.Get(swap->from);
    const size_t goldBefore = m.goldObjs.size();

    rig.Drag(swap->from, swap->to);
    rig.Run(0.6);
    EXPECT_EQ(ta->coord, swap->to);
    EXPECT_GE(80u - m.tileObjs.size(), 3u);
    int empty = 0;
    // The comparison adds 1 for each emptied cell. The total must equal the number of tiles gone,
    // so the face map and tileObjs shrink together.
    for (auto& [cell, face] : m.coords.coordDict) empty += face == ARCADETILE_TYPE::NONE;
    EXPECT_EQ(static_cast<size_t>(empty), 80u - m.tileObjs.size());
    // Three ingots per removed tile, all present by now: a line of 3 adds 9, one of 5 adds 15.
    EXPECT_EQ(m.goldObjs.size() - goldBefore, 3u * (80u - m.tileObjs.size()));
}
