// The arcade's target flag rides the gold bar: at every arcade level it stands on the bar, at
// its right end when the target is the whole bar.
#include "arcade/arcade_levels.h"
#include "arcade/arcade_mgr.h"
#include "ui_fixture.h"

TEST_F(UiFixture, TheArcadeTargetFlagStaysOnItsBar) {
    platform::Widget* bar = W("Arcade/FillBack");
    ASSERT_NE(bar, nullptr);
    for (int level = 1; level <= 40; ++level) {
        DataMgr::ArcadeLevel(level);
        ArcadeMgr::Instance->collectCount = Get_CollectCount(level);  // as a round of that level starts
        C().Update_ArcadeLevel();
        const platform::Rect b = bar->CanvasRect();
        const float flag = C().arcade_Info.Obj_Flag->CanvasRect().Center().x;
        EXPECT_GE(flag, b.x - 0.5f) << "arcade level " << level;
        EXPECT_LE(flag, b.Right() + 0.5f) << "arcade level " << level << ": target " << ArcadeMgr::CollectCount()
                                          << " of " << ArcadeMgr::GoldCount();
    }
}
