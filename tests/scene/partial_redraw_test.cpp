// While a quick player picks tiles, a software renderer draws the 3D pass again only where bodies
// changed, and copies the slot bar's sharp band from the one it kept while nothing in the bar
// changed. Each such frame must be the very picture a renderer drawing everything afresh shows:
// two windows draw the same frames, one as the game does, the other forgetting all it kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "autoplay/screen.h"
#include "autoplay/skills.h"
#include "bar/tile_bar.h"
#include "board/tile_item.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/render/screenshot.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget_input.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"

namespace {

class PartialRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        game_ = WindowedView::Create(o, &error);
        if (!game_) GTEST_SKIP() << "no GL context: " << error;
        if (!game_->Renderer().AdaptiveScale()) GTEST_SKIP() << "nothing is kept on this renderer";
        afresh_ = WindowedView::Create(o, &error);
        ASSERT_NE(afresh_, nullptr) << error;
        // Both at the scale a software renderer draws a moving heap at, whatever this machine's speed.
        game_->Renderer().FixRenderScale(0.5f);
        afresh_->Renderer().FixRenderScale(0.5f);
        LaunchOptions opts;
        opts.headless = opts.automate = true;
        scene_ = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        ASSERT_EQ(scene_->startError, "");
        scene_->app.RunFor(3.0);
        scene_->gameMgr->mode = GAME_MODE::LEVEL;
        scene_->gameMgr->Game_Ready(false, false, false);
        scene_->app.RunFor(2.0);
        ASSERT_EQ(platform::ClickButton(scene_->ui->canvas, "RuleClose"), "");
        for (int i = 0; i < 60 && (scene_->tileMgr->Spawning() || scene_->physics.AwakeBodyCount() > 0); ++i)
            scene_->app.RunFor(0.25);
        ASSERT_EQ(scene_->physics.AwakeBodyCount(), 0);
    }
    void TearDown() override {
        scene_.reset();
        afresh_.reset();
        game_.reset();
    }
    // Draws the scene as it stands in both windows; counts a frame whose pictures differ.
    void Draw() {
        game_->Renderer().KeepPicture();
        game_->Render(SourcesOf(*scene_));
        const platform::render::Image shown = game_->Renderer().Screenshot();
        // A still picture is drawn again at full size after a moment: the fresh one at that too.
        afresh_->Renderer().FixRenderScale(game_->Stats().renderScale);
        afresh_->Invalidate();
        afresh_->Renderer().KeepPicture();
        afresh_->Render(SourcesOf(*scene_));
        const platform::render::Image whole = afresh_->Renderer().Screenshot();
        ASSERT_EQ(shown.width, whole.width);
        if (shown.rgba != whole.rgba) {
            if (!differing_) {
                long pixels = 0;
                for (size_t i = 0; i < shown.rgba.size(); i += 4)
                    pixels += shown.rgba[i] != whole.rgba[i] || shown.rgba[i + 1] != whole.rgba[i + 1] ||
                              shown.rgba[i + 2] != whole.rgba[i + 2];
                ADD_FAILURE() << "frame " << frames_ << " differs from the whole picture in " << pixels << " pixels";
                platform::render::WritePng(shown, ::testing::TempDir() + "partial_shown.png");
                platform::render::WritePng(whole, ::testing::TempDir() + "partial_whole.png");
            }
            ++differing_;
        }
        ++frames_;
        const platform::render::FrameStats& st = game_->Stats();
        inPart_ += st.sceneRedrawn > 0.0f && st.sceneRedrawn < 1.0f;
        bandsDrawn_ += st.bandDrawn;
    }

    std::unique_ptr<WindowedView> game_, afresh_;
    std::unique_ptr<MainScene> scene_;
    int frames_ = 0, differing_ = 0, inPart_ = 0, bandsDrawn_ = 0;
};

TEST_F(PartialRedraw, FramesDrawnInPartShowTheWholePictureWhileAPlayerPicks) {
    autoplay::Rng rng{11};
    const Group_Rules rules = autoplay::RulesFromData(scene_->dataDir);
    double nextAt = 0;
    int taps = 0;
    size_t mostInBar = 0;
    bool meldLeft = false;
    for (int i = 0; i < 240; ++i) {
        if (scene_->app.clock.GameTime() >= nextAt) {
            nextAt = scene_->app.clock.GameTime() + 0.3;
            const autoplay::Screen seen = autoplay::ReadScreen(scene_->automation.Handle({{"cmd", "state"}}));
            const autoplay::Move move = autoplay::Decide(autoplay::Skill::EXPERT, seen, rules, rng);
            if (seen.state == "GAME" && move.kind == autoplay::Move::TAP) {
                const auto answer = scene_->automation.Handle({{"cmd", "tap"}, {"tile", move.tile}});
                taps += answer.value("ok", false) && answer.contains("picked") && !answer["picked"].is_null();
            }
        }
        scene_->app.Frame();
        const size_t inBar = scene_->tileBar->tiles.size();
        meldLeft = meldLeft || inBar < mostInBar;
        mostInBar = std::max(mostInBar, inBar);
        Draw();
    }
    EXPECT_EQ(differing_, 0) << "of " << frames_ << " frames";
    EXPECT_GE(taps, 4);
    EXPECT_TRUE(meldLeft) << "a meld left the bar while the frames were compared";
    EXPECT_GT(inPart_, frames_ / 4) << "most moving frames are drawn again in part";
    EXPECT_GT(bandsDrawn_, 0) << "the band is drawn afresh as tiles land in the bar";
    EXPECT_LT(bandsDrawn_, frames_) << "and copied while nothing in it changes";
}

// A body moved on the heap, away from the bar, leaves the kept band as it is; one moved in the bar
// draws the band afresh. Both frames are drawn in part and show the whole picture.
TEST_F(PartialRedraw, TheBandIsDrawnAfreshOnlyWhenSomethingInItChanges) {
    for (int i = 0; i < 3; ++i) Draw();  // the picture and the band are kept
    EXPECT_FALSE(game_->Stats().bandDrawn) << "a still table copies the kept band";

    // The tile farthest from the bar (the bar lies low on the screen), and one resting in it.
    TileItem* far = nullptr;
    float farthest = 1e9f;
    for (TileItem* t : scene_->tileMgr->tiles_All) {
        if (!t || !t->node || !t->node->ActiveInHierarchy() || t->CompareState(TILE_STATE::SUSPEND)) continue;
        const auto at = scene_->tileMgr->Find_HitPoint(t);
        if (at && at->y < farthest) {
            farthest = at->y;
            far = t;
        }
    }
    ASSERT_NE(far, nullptr);
    far->node->SetWorldPosition(far->node->WorldPosition() + glm::vec3(0.2f, 0.0f, 0.0f));
    Draw();
    EXPECT_GT(game_->Stats().sceneRedrawn, 0.0f);
    EXPECT_LT(game_->Stats().sceneRedrawn, 0.5f) << "one tile's part of the picture";
    EXPECT_FALSE(game_->Stats().bandDrawn) << "nothing in the bar changed";

    // A tile taken into the bar: drawn afresh as it flies in, copied once it rests.
    const autoplay::Screen seen = autoplay::ReadScreen(scene_->automation.Handle({{"cmd", "state"}}));
    autoplay::Rng rng{3};
    const autoplay::Move move = autoplay::Decide(autoplay::Skill::EXPERT, seen, autoplay::RulesFromData(scene_->dataDir), rng);
    ASSERT_EQ(move.kind, autoplay::Move::TAP);
    ASSERT_TRUE(scene_->automation.Handle({{"cmd", "tap"}, {"tile", move.tile}}).value("ok", false));
    const int drawnBefore = bandsDrawn_;
    for (int i = 0; i < 60; ++i) {
        scene_->app.Frame();
        Draw();
    }
    ASSERT_EQ(scene_->tileBar->tiles.size(), 1u);
    EXPECT_GT(bandsDrawn_, drawnBefore);
    EXPECT_FALSE(game_->Stats().bandDrawn) << "the tile rests in the bar";
    TileItem* inBar = scene_->tileBar->tiles.front();
    inBar->node->SetWorldPosition(inBar->node->WorldPosition() + glm::vec3(0.0f, 0.05f, 0.0f));
    Draw();
    EXPECT_TRUE(game_->Stats().bandDrawn);
    EXPECT_EQ(differing_, 0) << "of " << frames_ << " frames";
}

}  // namespace
