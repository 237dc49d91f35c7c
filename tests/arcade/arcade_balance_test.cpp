// The machine of data/arcade.json: a round without swaps still drops a few ingots into the
// tray (the pusher brings the heap to the floor's edge), far fewer than even level 1 needs; a
// quick player wins level 1. The curve over the levels, as the bots play it, is
// tests/autoplay/arcade_balance_test.cpp.
#include <gtest/gtest.h>

#include <cstdio>

#include "arcade_rig.h"

TEST(ArcadeBalance, TheHeapAloneDropsAFewAndPayoutsWinARound) {
    {
        arcade_rig::Rig rig(1);  // the drop and the machine know no seed; only the grid does
        rig.BeginRound();
        ASSERT_TRUE(rig.RunUntilGame());
        rig.Run(rig.arcade->timer + 1.0);  // no swap
        const int fell = rig.arcade->collection.Count();
        EXPECT_GT(fell, 0) << "nothing falls without swaps";
        EXPECT_LT(fell, ArcadeMgr::CollectCount() / 2) << fell << " fell: the heap alone nearly wins";
        EXPECT_FALSE(ArcadeMgr::Ended);
        std::printf("a round without swaps: %d ingots\n", fell);
    }
    arcade_rig::Rig rig(3);
    rig.BeginRound();
    ASSERT_TRUE(rig.RunUntilGame());
    arcade_rig::PlayRound(rig, rig.arcade->timer + 1.0, 0.5);
    EXPECT_TRUE(ArcadeMgr::Ended) << "a quick player's level 1: " << rig.arcade->collection.Count() << " of "
                                  << ArcadeMgr::CollectCount();
}
