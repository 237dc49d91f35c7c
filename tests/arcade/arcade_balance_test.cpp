// The machine's balance on data/arcade.json: a level-1 round (target 60) played well (an
// accepted swap whenever the grid is still) is won within the minute, one of a swap every
// 10 s is not. Guards the tuning of the floor, pusher, tray and spawn point.
#include <gtest/gtest.h>

#include "arcade_rig.h"

TEST(ArcadeBalance, AGoodRoundWinsAndAPoorOneDoesNot) {
    struct Case {
        const char* player;
        double interval;
        bool wins;
    };
    for (uint64_t seed : {1u}) {  // more seeds: quorbel_bench --benchmark_filter=Arcade
        for (Case c : {Case{"good", 0.4, true}, Case{"poor", 10.0, false}}) {
            arcade_rig::Rig rig(seed);
            rig.BeginRound();
            ASSERT_TRUE(rig.RunUntilGame());
            const int swaps = arcade_rig::PlayRound(rig, rig.arcade->timer + 1.0, c.interval);
            EXPECT_EQ(ArcadeMgr::Ended, c.wins)
                << c.player << " player, seed " << seed << ": " << swaps << " swaps, "
                << rig.arcade->collection.Count() << " of " << ArcadeMgr::CollectCount();
            EXPECT_EQ(rig.game->state, GAME_STATE::RESULT) << "the round ends either way";
        }
    }
}
