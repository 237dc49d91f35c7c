// Screenshots of the real game under SDL's offscreen video driver (Mesa software GL, no display):
// the loading screen, the menu, a dealt level 1, a level of 120 groups, the result popup and the
// arcade round, each checked for what a player must see. QUORBEL_SCREENS_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "platform/render/screenshot.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"
#include "platform/widgets/widget_input.h"

using platform::render::Image;

namespace {

struct Box {
    int x, y, w, h;  // in canvas pixels
};

// Each screen is drawn on both contexts the game can run on: desktop GL 3.3 core and OpenGL ES
// 3.0, the phone's (Mesa provides both under the offscreen driver).
class WindowedScreens : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    static void TearDownTestSuite() {
        for (WindowedView*& v : views_) {
            delete v;
            v = nullptr;
        }
    }
    static bool Es() { return GetParam(); }
    // The window of one context, made once for the process.
    static WindowedView* ViewOf(bool gles, std::string& error) {
        WindowedView*& v = views_[gles ? 1 : 0];
        if (!v && errors_[gles ? 1 : 0].empty()) {
            platform::render::WindowOptions o;
            o.hidden = true;
            o.vsync = false;
            o.gles = gles;
            o.msaaSamples = 4;  // smooth edges in the kept pictures, whatever the renderer
            v = WindowedView::Create(o, &errors_[gles ? 1 : 0]).release();
        }
        error = errors_[gles ? 1 : 0];
        return v;
    }
    void SetUp() override {
        std::string error;
        view_ = ViewOf(Es(), error);
        if (!view_) GTEST_SKIP() << "no " << (Es() ? "ES 3.0" : "GL 3.3") << " context could be created: " << error;
        view_->Window().MakeCurrent();
        if (Es()) {
            ASSERT_NE(view_->Window().GlRenderer().find("OpenGL ES"), std::string::npos) << view_->Window().GlRenderer();
        }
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
    // Past the loading screen to the menu itself: the day's sign-in or a welcome gift may greet
    // the player first, and are closed as a player would.
    void ToMenu() {
        Run(3.0);
        Game().Game_Menu(false);
        Run(2.0);
        for (const char* close : {"DailyClose", "FirstClose"}) {
            (void)platform::ClickButton(scene_->ui->canvas, close);
            Run(0.5);
        }
    }
    void Run(double seconds) { scene_->app.RunFor(seconds); }

    // Renders the scene as it stands and keeps the picture under `name` (the README's pictures
    // are the GL 3.3 ones; the ES ones stay in the temporary folder).
    Image Shot(const std::string& name) {
        view_->Render(SourcesOf(*scene_));
        Image img = view_->Renderer().Screenshot();
        const char* dir = std::getenv("QUORBEL_SCREENS_DIR");
        const std::string path = Es() ? ::testing::TempDir() + "/es_" + name
                                      : (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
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

    static WindowedView* views_[2];
    static std::string errors_[2];
    WindowedView* view_ = nullptr;
    std::unique_ptr<MainScene> scene_;
};

WindowedView* WindowedScreens::views_[2] = {nullptr, nullptr};
std::string WindowedScreens::errors_[2];

// The loading screen: the title over its backdrop and the bar filling.
TEST_P(WindowedScreens, Loading) {
    Run(0.4);
    Image img = Shot("loading.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {200, 560, 680, 160}, Light), 0.08) << "the title \"Quorbel\"";
    EXPECT_EQ(Share(img, {40, 300, 120, 120}, Light), 0.0) << "nothing light beside it";
}

TEST_P(WindowedScreens, Menu) {
    ToMenu();
    Image img = Shot("menu.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_EQ(view_->Stats().sceneDrawCalls, 0) << "the menu's backdrop hides the table: no 3D pass";
    EXPECT_GT(Share(img, {0, 0, 1080, 1920}, Light), 0.01) << "texts and icons";
    EXPECT_TRUE(scene_->ui->canvas.Find("Menu")->Visible());
    for (const char* popup : {"Daily", "FirstGift"})
        if (platform::Widget* w = scene_->ui->canvas.Find(popup)) {
            EXPECT_FALSE(w->Visible()) << popup;
        }
}

// The missions popup over the menu: the tabs as one switch, the rows on their cards below it.
TEST_P(WindowedScreens, Missions) {
    ToMenu();
    ASSERT_EQ(platform::ClickButton(scene_->ui->canvas, "Mission"), "");
    Run(0.6);
    Image img = Shot("missions.png");
    EXPECT_TRUE(NotBlank(img));
    const platform::Rect panel = scene_->ui->canvas.Find("Mission/Panel")->CanvasRect();
    EXPECT_GT(Share(img, {int(panel.x), int(panel.y), int(panel.w), int(panel.h)}, Light), 0.2)
        << "the light panel of the popup";
}

// The level map further on: several levels along the path across two stages, the next one lit.
TEST_P(WindowedScreens, LevelMap) {
    DataMgr::Level_Unlocks(7);
    DataMgr::Level(7);
    ToMenu();
    Image img = Shot("level_map.png");
    EXPECT_TRUE(NotBlank(img));
    const platform::Rect map = scene_->ui->canvas.Find("Menu/Center/LevelMap")->CanvasRect();
    int shown = 0;
    for (const auto& w : platform::Describe(scene_->ui->canvas.Root()))
        if (w.kind == "button" && w.path.find("/Level_") != std::string::npos && w.rect.Intersect(map).h > 40) ++shown;
    EXPECT_GE(shown, 3) << "several levels in view";
}

TEST_P(WindowedScreens, DealtLevelOne) {
    ToLevel();
    Run(6.0);
    Image img = Shot("level1.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(view_->Stats().sceneDrawCalls, 0);
    EXPECT_GT(Share(img, {140, 500, 800, 800}, Felt), 0.3) << "the table shows around the tiles";
    EXPECT_GT(Share(img, {0, 300, 1080, 1100}, Ivory), 0.005) << "tile faces on the table";
    EXPECT_LE(view_->Stats().sceneDrawCalls, 20);
}

TEST_P(WindowedScreens, LevelOfHundredTwentyGroups) {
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

TEST_P(WindowedScreens, ResultPopup) {
    ToLevel();
    Run(6.0);
    DataMgr::Game_Stars(12);  // a deal's worth of stars, as a player would see them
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

// A lost level: how far the deal got (a count and a bar on a card), the clock, the next step.
TEST_P(WindowedScreens, LostLevel) {
    ToLevel();
    Run(6.0);
    Game().Game_Prop(1, true);  // two melds off the table first, so the page has progress to show
    Run(2.0);
    Game().Game_Result(false, false);
    Run(0.6);
    Image img = Shot("level_failed.png");
    EXPECT_TRUE(NotBlank(img));
    const platform::Rect card = scene_->ui->canvas.Find("Result/Panel/Fail/Progress/Card")->CanvasRect();
    EXPECT_GT(Share(img, {int(card.x), int(card.y), int(card.w), int(card.h)}, Ivory), 0.4) << "the progress card";
}

// The star box from the menu: the box, what it pays, how far it is from opening.
TEST_P(WindowedScreens, StarBox) {
    ToMenu();
    ASSERT_EQ(platform::ClickButton(scene_->ui->canvas, "StarBox"), "");
    Run(0.6);
    Image img = Shot("box.png");
    EXPECT_TRUE(NotBlank(img));
    const platform::Rect row = scene_->ui->canvas.Find("Box/Panel/Contents/Row")->CanvasRect();
    auto vivid = [](const uint8_t* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80; };
    EXPECT_GT(Share(img, {int(row.x), int(row.y), int(row.w), int(row.h)}, vivid), 0.1) << "the prizes' coloured badges";
}

// The first launch opens the arcade round: the grid of tiles over the coin pusher.
TEST_P(WindowedScreens, ArcadeRound) {
    Run(8.0);  // the opening drop of ingots has settled on the floor
    ASSERT_TRUE(GameMgr::CompareMode(GAME_MODE::ARCADE));
    Image img = Shot("arcade.png");
    EXPECT_TRUE(NotBlank(img));
    EXPECT_GT(Share(img, {0, 300, 1080, 1200}, Ivory), 0.05) << "grid tiles";
}

// The same frame drawn on GL 3.3 and on ES 3.0 agrees pixel by pixel within a small tolerance
// (the two contexts may round a blend or a filtered sample differently, never draw differently).
TEST(WindowedContexts, TheSameFrameAgreesOnGlAndEs) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<WindowedView> views[2];
    for (bool gles : {false, true}) {
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.gles = gles;
        std::string error;
        views[gles] = WindowedView::Create(o, &error);
        if (!views[gles]) GTEST_SKIP() << "no " << (gles ? "ES 3.0" : "GL 3.3") << " context: " << error;
    }
    struct Case {
        const char* name;
        std::function<void(MainScene&)> reach;
    };
    const Case cases[] = {
        {"arcade round", [](MainScene& s) { s.app.RunFor(8.0); }},
        {"menu", [](MainScene& s) {
             s.app.RunFor(3.0);
             s.gameMgr->Game_Menu(false);
             s.app.RunFor(2.0);
         }},
        {"dealt level", [](MainScene& s) {
             s.app.RunFor(3.0);
             s.gameMgr->mode = GAME_MODE::LEVEL;
             s.gameMgr->Game_Ready(false, false, false);
             s.app.RunFor(2.0);
             (void)platform::ClickButton(s.ui->canvas, "RuleClose");
             s.app.RunFor(6.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions opts;
        opts.headless = opts.automate = true;
        MainScene scene(opts, platform::Prefs::InMemory());
        ASSERT_EQ(scene.startError, "");
        c.reach(scene);
        Image img[2];
        for (int k : {0, 1}) {
            views[k]->Window().MakeCurrent();
            // Both at full size, whatever either context's speed, and kept past the swap.
            views[k]->Renderer().FixRenderScale(1.0f);
            views[k]->Renderer().KeepPicture();
            views[k]->Render(SourcesOf(scene));
            img[k] = views[k]->Renderer().Screenshot();
        }
        ASSERT_EQ(img[0].width, img[1].width);
        ASSERT_EQ(img[0].height, img[1].height);
        long off = 0, all = 0;
        double sum = 0;
        for (int y = 0; y < img[0].height; ++y)
            for (int x = 0; x < img[0].width; ++x, ++all) {
                const uint8_t* a = img[0].At(x, y);
                const uint8_t* b = img[1].At(x, y);
                int worst = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    worst = std::max(worst, std::abs(int(a[ch]) - int(b[ch])));
                    sum += std::abs(int(a[ch]) - int(b[ch]));
                }
                if (worst > 8) ++off;
            }
        EXPECT_LT(double(off) / double(all), 0.001) << off << " pixels differ by more than 8 levels";
        EXPECT_LT(sum / (3.0 * double(all)), 0.25) << "mean difference per channel";
        // And both show a picture, not two equal blanks.
        int varied = 0;
        for (int y = 0; y < img[1].height; y += 7)
            for (int x = 0; x < img[1].width; x += 7)
                varied += std::abs(int(img[1].At(x, y)[1]) - int(img[1].At(0, 0)[1])) > 30;
        EXPECT_GT(varied, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowedScreens, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ES30" : "GL33"; });

}  // namespace
