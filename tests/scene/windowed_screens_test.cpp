// Screenshots of the real game under SDL's offscreen video driver (Mesa software GL, no display):
// the loading screen, the menu, a dealt level 1, a level of 120 groups, the result popup and the
// arcade round, each checked for what a player must see. QUORBEL_SCREENS_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/prefs.h"
#include "platform/render/screenshot.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"
#include "platform/widget_input.h"

using platform::render::Image;

namespace {

struct Box {
    int x, y, w, h;  // in canvas pixels
};

class WindowedScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        view_ = WindowedView::Create(o, &error_).release();
    }
    static void TearDownTestSuite() {
        delete view_;
        view_ = nullptr;
    }
    void SetUp() override {
        if (!view_) GTEST_SKIP() << "no GL context could be created: " << error_;
        LaunchOptions opts;
        opts.headless = true;
        opts.automate = true;
        scene_ = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        ASSERT_EQ(scene_->startError, "");
    }
    void TearDown() override { scene_.reset(); }

    GameMgr& Game() { return *scene_->gameMgr; }
    // Past the loading screen (and the first launch's arcade), into a level as the menu's
    // level button would start it.
    void ToLevel() {
        Run(3.0);
        Game().mode = GAME_MODE::LEVEL;
        Game().Game_Ready(false, false, false);
        Run(2.0);
        // The rules of the level come first; the player closes them as usual.
        EXPECT_EQ(platform::ClickButton(scene_->ui->canvas, "RuleClose"), "");
    }
    void Run(double seconds) { scene_->app.RunFor(seconds); }

    // Renders the scene as it stands and keeps the picture under `name`.
    Image Shot(const std::string& name) {
        view_->Render(SourcesOf(*scene_));
        Image img = view_->Renderer().Screenshot();
        const char* dir = std::getenv("QUORBEL_SCREENS_DIR");
        const std::string path = (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
        std::filesystem::remove(path);
        EXPECT_EQ(platform::render::WritePngFresh(img, path), "");
        return img;
    }

    // Share of pixels of a canvas box that pass a test.
    static double Share(const Image& img, Box b, const std::function<bool(const uint8_t*)>& test) {
        const float s = float(img.width) / 1080.0f;
        int x0 = int(b.x * s), y0 = int(b.y * s), x1 = int((b.x + b.w) * s), y1 = int((b.y + b.h) * s);
        int hit = 0, all = 0;
        for (int y = y0; y < y1 && y < img.height; ++y)
            for (int x = x0; x < x1 && x < img.width; ++x, ++all)
                if (test(img.At(x, y))) ++hit;
        return all ? double(hit) / all : 0.0;
    }
    // Not one flat colour: many distinct colours over the whole frame.
    static bool NotBlank(const Image& img) {
        const uint8_t* first = img.At(0, 0);
        int differ = 0;
        for (int y = 0; y < img.height; y += 7)
            for (int x = 0; x < img.width; x += 7) {
                const uint8_t* p = img.At(x, y);
                if (std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 30) ++differ;
            }
        return differ > 200;
    }
    static bool Felt(const uint8_t* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 10 && p[1] > 60; }
    static bool Ivory(const uint8_t* p) { return p[0] > 190 && p[1] > 180 && p[2] > 140 && p[2] < p[0]; }
    static bool Light(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

    static WindowedView* view_;
    static std::string error_;
    std::unique_ptr<MainScene> scene_;
};

WindowedView* WindowedScreens::view_ = nullptr;
std::string WindowedScreens::error_;

// The loading screen: the title over its backdrop and the bar filling.
TEST_F(WindowedScreens, Loading) {
    Run(0.4);
    Image img = Shot("loading.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {200, 560, 680, 160}, Light), 0.08) << "the title \"Quorbel\"";
    EXPECT_EQ(Share(img, {40, 300, 120, 120}, Light), 0.0) << "nothing light beside it";
}

TEST_F(WindowedScreens, Menu) {
    Run(3.0);
    Game().Game_Menu(false);
    Run(2.0);
    platform::Widget& canvas = scene_->ui->canvas.Root();
    // The day's sign-in or a welcome gift may greet the player first: close them as a player
    // would, to see the menu itself.
    for (const char* close : {"DailyClose", "FirstClose"}) {
        (void)platform::ClickButton(canvas, close);
        Run(0.5);
    }
    Image img = Shot("menu.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {0, 0, 1080, 1920}, Light), 0.01) << "texts and icons";
    EXPECT_TRUE(scene_->ui->canvas.Find("Menu")->Visible());
    for (const char* popup : {"Daily", "FirstGift"})
        if (platform::Widget* w = scene_->ui->canvas.Find(popup)) {
            EXPECT_FALSE(w->Visible()) << popup;
        }
}

TEST_F(WindowedScreens, DealtLevelOne) {
    ToLevel();
    Run(6.0);
    Image img = Shot("level1.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {140, 500, 800, 800}, Felt), 0.3) << "the table shows around the tiles";
    EXPECT_GT(Share(img, {0, 300, 1080, 1100}, Ivory), 0.005) << "tile faces on the table";
    EXPECT_LE(view_->Stats().sceneDrawCalls, 20);
}

TEST_F(WindowedScreens, LevelOfHundredTwentyGroups) {
    ToLevel();
    Run(0.5);
    scene_->tileMgr->Clear_Tiles();
    scene_->tileMgr->Create_Tiles(34, 120, 4, int(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
    Run(10.0);
    // The finished deal shows the level's rules again; the player closes them.
    EXPECT_EQ(platform::ClickButton(scene_->ui->canvas, "RuleClose"), "");
    Run(0.5);
    Image img = Shot("level_120_groups.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {140, 400, 800, 900}, Ivory), 0.1) << "a heap of faces";
    EXPECT_GE(scene_->tileMgr->tiles_All.size(), 240u) << "120 melds of two or three tiles";
    EXPECT_LE(view_->Stats().sceneDrawCalls, 20) << "one instanced draw per kind";
}

TEST_F(WindowedScreens, ResultPopup) {
    ToLevel();
    Run(6.0);
    Game().Game_Result(true, false);
    Run(3.0);
    // A bonus gift may be offered over the result; the player closes it.
    for (const char* close : {"Gift1Close", "Gift2Close", "GiftClose"})
        if (platform::ClickButton(scene_->ui->canvas, close).empty()) Run(0.5);
    Image img = Shot("result.png");
    EXPECT_TRUE(NotBlank(img));
    ASSERT_NE(scene_->ui->canvas.Find("Result"), nullptr);
    EXPECT_TRUE(scene_->ui->canvas.Find("Result")->Visible());
    const platform::Rect panel = scene_->ui->canvas.Find("Result/Panel")->CanvasRect();
    EXPECT_GT(Share(img, {int(panel.x), int(panel.y), int(panel.w), int(panel.h)}, Light), 0.2)
        << "the light panel of the popup";
}

// The first launch opens the arcade round: the grid of tiles over the coin pusher.
TEST_F(WindowedScreens, ArcadeRound) {
    Run(8.0);  // the opening drop of ingots has settled on the floor
    ASSERT_TRUE(GameMgr::CompareMode(GAME_MODE::ARCADE));
    Image img = Shot("arcade.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {0, 300, 1080, 1200}, Ivory), 0.05) << "grid tiles";
}

}  // namespace
