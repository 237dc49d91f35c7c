// The menu's level map on every screen shape: its card, its view and its two soft ends stay
// together, each end is fully opaque where the view cuts, and the next level to play rests in
// the clear middle, never under a fade or cut by an edge.
#include "game/level_items.h"
#include "platform/core/canvas_size.h"
#include "ui_fixture.h"

namespace {
struct LevelMapView : UiFixture {};

TEST_F(LevelMapView, TheNextLevelRestsInTheClearPartOfTheMapAtEveryShape) {
    C().Show_Menu();
    const std::pair<int, int> shapes[] = {{1080, 1920}, {1080, 2400}, {1536, 2048}};
    const int unlocks[] = {1, 2, 5, 6, 9, 10, 11, 23, 99, 100, 101, 1000};
    // Levels only ever go up in play, so the map is grown once per count and seen at each shape.
    for (int n : unlocks) {
        for (auto [w, h] : shapes) {
            scene->FitScreen(w, h);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", level " + std::to_string(n));
            DataMgr::Level_Unlocks(n);
            LevelItems::Instance->Update_State();
            const platform::Rect view = W("Menu/Center/LevelMap")->CanvasRect();
            const platform::Rect card = W("Menu/Center/MapBack")->CanvasRect();
            const platform::Rect top = W("Menu/Center/MapFadeTop")->CanvasRect();
            const platform::Rect bottom = W("Menu/Center/MapFadeBottom")->CanvasRect();
            // The fades' opaque ends lie on the view's cut lines, and the card holds the view.
            EXPECT_NEAR(top.y, view.y, 1.0f);
            EXPECT_NEAR(bottom.Bottom(), view.Bottom(), 1.0f);
            EXPECT_LE(card.y, view.y);
            EXPECT_GE(card.Bottom(), view.Bottom());
            const std::string stage = "Menu/Center/LevelMap/Content/Stages/Stage_" + std::to_string((n - 1) / 5);
            const platform::Widget* next = W(stage + "/Level_" + std::to_string((n - 1) % 5 + 1));
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(next->Visible());
            const platform::Rect r = next->CanvasRect();
            EXPECT_GE(r.y, top.Bottom()) << "under the top fade";
            EXPECT_LE(r.Bottom(), bottom.y) << "under the bottom fade";
        }
    }
}
}  // namespace
