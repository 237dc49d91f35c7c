// Prop 3 used twice in a row: each 60 s lands with its own fly-in, 0.85 s after its click, and
// not both at the second.
#include "board/table_fixture.h"

TEST_F(TableFixture, TwoExtraTimesLandEachWithItsOwnFlyIn) {
    DataMgr::Prop3_Count(2);
    game->timer = 100;
    game->Game_Prop(3, false);
    Run(0.5);
    game->Game_Prop(3, false);  // the second click, 0.5 s after the first
    EXPECT_EQ(DataMgr::Prop3_Count(), 0);
    Run(0.3);
    EXPECT_FLOAT_EQ(game->timer, 100) << "the first fly-in lands at 0.85 s";
    Run(0.1);
    EXPECT_FLOAT_EQ(game->timer, 160);
    Run(0.4);
    EXPECT_FLOAT_EQ(game->timer, 160) << "the second lands 0.85 s after its own click";
    Run(0.1);
    EXPECT_FLOAT_EQ(game->timer, 220);
    EXPECT_EQ(game->state, GAME_STATE::GAME);
}
