// Tutorial steps on the real layouts: where the hole opens and the hand points for each kind
// of step, the per-tile nudge, the prop steps' shade and tip, and the end of the run.
#include <gtest/gtest.h>

#include "board/tile_item.h"
#include "board/tile_mgr.h"
#include "platform/core/node.h"
#include "platform/core/camera.h"
#include "ui/ui_fixture.h"
#include "ui/guide_mgr.h"

namespace {
struct Guide : UiFixture {
    GuideMgr& M() { return *GuideMgr::Instance; }
    platform::Rect Hole() { return M().mask.widget->Hole().value_or(platform::Rect{}); }
    platform::Rect RectOf(const std::string& name) { return scene->ui->canvas.Root().FindDeep(name)->CanvasRect(); }
};
}  // namespace

TEST_F(Guide, EachKindOfStepOpensItsHoleAndPointsTheHand) {
    M().ShowGuide(0);
    EXPECT_TRUE(GuideMgr::Guiding);
    EXPECT_EQ(Hole(), RectOf("RuleClose"));
    EXPECT_EQ(M().mask.widget->color.a, 0.0f) << "invisible but blocking";
    // The hand points at the bottom-right corner, 0.75 units above it.
    const platform::Rect close = RectOf("RuleClose");
    EXPECT_NEAR(M().HandCanvasPoint().x, close.Right(), 0.01);
    EXPECT_NEAR(M().HandCanvasPoint().y, close.Bottom() - 0.75f * GuideMgr::kUnit, 0.01);

    // Tile steps: the hole on the table, the hand over the anchor with its per-tile nudge.
    const std::vector<float> nudge{1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 1; i <= 9; ++i) {
        M().ShowGuide(i);
        EXPECT_EQ(Hole(), RectOf("Touched"));
        const glm::vec2 anchor = scene->camera.WorldToScreen(TileMgr::Instance->tile_Trans[i - 1]).canvas;
        EXPECT_NEAR(M().HandCanvasPoint().x, anchor.x + nudge[i - 1] * GuideMgr::kUnit, 0.05) << i;
        EXPECT_NEAR(M().HandCanvasPoint().y, anchor.y, 0.05) << i;
        EXPECT_TRUE(Hole().Contains(anchor)) << "guide tile " << i - 1 << " must lie in the table hole";
        EXPECT_FALSE(scene->ui->canvas.Root().FindDeep("Touched")->CanvasRect().Contains(RectOf("Prop_1").Center()))
            << "the table hole must leave the prop buttons covered";
    }
    // After the ninth tile, step 10 keeps the hole and the hand where they were.
    const glm::vec2 hand = M().HandCanvasPoint();
    M().ShowGuide(10);
    EXPECT_EQ(Hole(), RectOf("Touched"));
    EXPECT_EQ(M().HandCanvasPoint(), hand);
    EXPECT_EQ(M().index, 10);

    // Prop steps: shaded, with the tip; then the prop popup's use button.
    M().ShowGuide(30);
    EXPECT_EQ(Hole(), RectOf("Prop_2"));
    EXPECT_FLOAT_EQ(M().mask.widget->color.a, 0.5f);
    EXPECT_TRUE(M().obj_Tips->ActiveSelf());
    EXPECT_EQ(M().text_Tips->text, "新道具解锁");
    M().ShowGuide(31);
    EXPECT_EQ(Hole(), RectOf("UseProp_2"));
    EXPECT_EQ(M().mask.widget->color.a, 0.0f);
}

TEST_F(Guide, TheEndHidesEverythingAndClearsTheFirstLaunchFlag) {
    DataMgr::GameGuide_1(true);
    M().ShowGuide(30);
    M().HideGuide();
    EXPECT_FALSE(GuideMgr::Guiding);
    EXPECT_FALSE(M().OverlayShown());
    EXPECT_FALSE(M().hand->ActiveSelf());
    EXPECT_FALSE(M().obj_Tips->ActiveSelf());
    EXPECT_FALSE(DataMgr::GameGuide_1());
    EXPECT_EQ(Ask(R"({"cmd":"prefs"})")["prefs"]["GameGuide"], 1);
}

TEST_F(Guide, AnOverlayLeftWhenTheMenuClearsGuidingGoesAway) {
    M().ShowGuide(1);
    ASSERT_TRUE(M().OverlayShown());
    G().Game_Menu(false);  // clears Guiding
    Step(0.1);
    EXPECT_FALSE(M().OverlayShown());
    EXPECT_FALSE(M().hand->ActiveSelf());
    // The menu's buttons take touches again.
    Step(3.0);
    EXPECT_EQ(Click("DailyClose"), "");  // today's sign-in opens over the menu by itself
    EXPECT_EQ(Click("Setting"), "");
}

TEST_F(Guide, HowToPlayActsOnlyFromTheMenu) {
    G().state = GAME_STATE::GAME;  // a deal under the settings, as a cheat could leave it
    M().Replay();
    EXPECT_FALSE(GuideMgr::Guiding);
    G().state = GAME_STATE::MENU;
    M().Replay();
    EXPECT_TRUE(GuideMgr::Guiding);
    EXPECT_TRUE(GuideMgr::Prompting()) << "a replay shows the steps without the first-launch flag";
    EXPECT_FALSE(DataMgr::GameGuide_1()) << "a replay never makes the next launch a first launch";
}

// The hand lies beside the guide tile it points at, its fingertip on the tile's right edge,
// for singles and doubles alike, while it pokes; on the other steps the fingertip is the pivot.
TEST_F(Guide, TheDrawnHandPointsAtEachGuideTileWithoutCoveringIt) {
    G().state = GAME_STATE::MENU;
    M().Replay();
    Step(3.0);
    const platform::Widget* art = M().hand->Child("Art");
    ASSERT_NE(art, nullptr);
    const auto& guide = TileMgr::Instance->tiles_Guide;
    ASSERT_EQ(guide.size(), 9u);
    bool sawDouble = false;
    for (int i = 1; i <= 9; ++i) {
        M().ShowGuide(i);
        const TileItem* tile = guide[size_t(i - 1)];
        const float half = tile->length == TILE_LENGTH::DOUBLE ? 1.0f : 0.5f;
        sawDouble |= half == 1.0f;
        const glm::vec3 c = tile->node->WorldPosition();
        const glm::vec2 left = scene->camera.WorldToScreen(c - glm::vec3(half, 0, 0)).canvas;
        const glm::vec2 right = scene->camera.WorldToScreen(c + glm::vec3(half, 0, 0)).canvas;
        EXPECT_NEAR(M().FingertipCanvasPoint().x, right.x, 0.5f) << "step " << i;
        for (double t : {0.0, 0.2, 0.4}) {
            Step(t);
            const platform::Rect drawn = art->CanvasRect();
            EXPECT_GE(drawn.x, right.x - 30.0f) << "step " << i << ": the hand reaches over the tile's face";
            EXPECT_GT(drawn.x, left.x) << "step " << i;
        }
    }
    EXPECT_TRUE(sawDouble) << "the guide deal has a double tile to point at";
    M().ShowGuide(0);
    EXPECT_EQ(M().FingertipCanvasPoint(), M().HandCanvasPoint());
}

TEST(GuideBind, AMissingPieceIsNamed) {
    platform::Widget root("Canvas");
    platform::Widget* guide = root.CreateChild<platform::Widget>("Guide");
    guide->CreateChild<platform::Widget>("Mask");  // a group, not a mask
    guide->CreateChild<platform::Widget>("Hand");
    GuideMgr m;
    const std::string e = m.Bind(root, nullptr);
    for (const char* named : {"Guide/Touched", "Guide/Mask (not a mask)", "Guide/Tips", "RuleClose", "Prop_4"})
        EXPECT_NE(e.find(named), std::string::npos) << named << " in: " << e;
    EXPECT_EQ(e.find("Guide/Hand"), std::string::npos) << e;
    // Without its pieces the tutorial still runs without touching them.
    m.ShowGuide(1);
    m.Update();
    m.HideGuide();
    EXPECT_FALSE(GuideMgr::Guiding);
}
