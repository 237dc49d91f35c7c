// A still screen is neither drawn nor swapped: the window keeps its picture until something in it
// changes (a tween, a text, a popup, the table), the window is resized or damaged, or a picture is
// to be kept. Drawn as the windowed game draws, under the offscreen driver with the renderer's
// own choice of target (on a software renderer the frame is composed in the window itself).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/game_mgr.h"
#include "platform/physics/physics.h"
#include "platform/render/screenshot.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget_input.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"

namespace {

class StillFrames : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        view_ = WindowedView::Create(o, &error);
        if (!view_) GTEST_SKIP() << "no GL context: " << error;
        LaunchOptions opts;
        opts.headless = opts.automate = true;
        scene_ = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        ASSERT_EQ(scene_->startError, "");
    }
    void TearDown() override {
        scene_.reset();
        view_.reset();
    }
    // One frame of the game and its picture, as the windowed loop runs them.
    void Frame() {
        scene_->app.Frame();
        view_->Render(SourcesOf(*scene_));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    platform::render::Image Picture() {
        view_->Renderer().KeepPicture();
        view_->Render(SourcesOf(*scene_));
        EXPECT_FALSE(view_->LastSkipped()) << "a picture to keep is always drawn";
        return view_->Renderer().Screenshot();
    }
    void Click(const char* name) { EXPECT_EQ(platform::ClickButton(scene_->ui->canvas, name), "") << name; }

    std::unique_ptr<WindowedView> view_;
    std::unique_ptr<MainScene> scene_;
};

TEST_F(StillFrames, TheMenuAtRestIsShownOnceAndDrawnAgainWhenItChanges) {
    scene_->app.RunFor(3.0);
    scene_->gameMgr->Game_Menu(false);
    scene_->app.RunFor(2.0);
    for (const char* close : {"DailyClose", "FirstClose"})
        if (platform::ClickButton(scene_->ui->canvas, close).empty()) scene_->app.RunFor(0.5);
    scene_->app.RunFor(4.0);  // the next level's pulse has played
    // Half a second of the still menu: at most the gift's countdown ticks once.
    Frame();  // the first picture in the window
    uint64_t shown = view_->FramesShown();
    Frames(30);
    EXPECT_LE(view_->FramesShown() - shown, 1u) << "the still menu is not drawn again";
    // The picture the skipped frames left on screen is the one a drawn frame shows (tried again
    // when the countdown ticks in between).
    bool compared = false;
    for (int attempt = 0; attempt < 3 && !compared; ++attempt) {
        const platform::render::Image before = Picture();
        shown = view_->FramesShown();
        Frames(5);
        if (view_->FramesShown() != shown) continue;
        const platform::render::Image after = Picture();
        ASSERT_EQ(before.width, after.width);
        EXPECT_TRUE(before.rgba == after.rgba);
        compared = true;
    }
    EXPECT_TRUE(compared);

    Click("Setting");
    Frame();
    EXPECT_FALSE(view_->LastSkipped()) << "a popup opening is drawn";
    Frames(40);  // it has scaled in
    EXPECT_TRUE(view_->LastSkipped());
    view_->Invalidate();
    Frame();
    EXPECT_FALSE(view_->LastSkipped()) << "a window that lost its picture is drawn again";
}

TEST_F(StillFrames, ASettledTableUnderAPopupRestsAndPlayDrawsAgain) {
    scene_->app.RunFor(3.0);
    scene_->gameMgr->mode = GAME_MODE::LEVEL;
    scene_->gameMgr->Game_Ready(false, false, false);
    scene_->app.RunFor(2.0);
    Click("RuleClose");
    for (int i = 0; i < 40 && scene_->physics.AwakeBodyCount() > 0; ++i) scene_->app.RunFor(0.25);
    ASSERT_EQ(scene_->physics.AwakeBodyCount(), 0);
    Click("Setting");
    scene_->app.RunFor(7.0);  // the combo meter has drained and the popup is in
    Frames(45);               // a software renderer sharpens the still table first
    const uint64_t shown = view_->FramesShown();
    Frames(30);
    EXPECT_EQ(view_->FramesShown(), shown) << "the paused table under the popup is not drawn again";

    Click("SettingClose");
    Frame();
    EXPECT_FALSE(view_->LastSkipped());
    int drawn = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        drawn += !view_->LastSkipped();
    }
    EXPECT_GE(drawn, 1) << "the running clock changes the picture every second";
    EXPECT_LT(drawn, 30) << "and only then";
}

}  // namespace
