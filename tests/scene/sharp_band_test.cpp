// While a software renderer draws the 3D pass below full size, the slot bar's band is drawn at
// full size over it: there the picture is the full-size one, elsewhere it is the softer pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/game_mgr.h"
#include "platform/render/screenshot.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget_input.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"

namespace {

// Mean difference per channel of two pictures over rows [y0, y1) of the canvas's middle columns.
double MeanDiff(const platform::render::Image& a, const platform::render::Image& b, int y0, int y1, int x0, int x1) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x, ++n)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
    return n ? sum / (3.0 * double(n)) : 0.0;
}

TEST(SharpBand, TheSlotBarStaysSharpWhileThePassIsDrawnSmall) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::render::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    std::unique_ptr<WindowedView> view = WindowedView::Create(o, &error);
    if (!view) GTEST_SKIP() << "no GL context: " << error;
    if (!view->Renderer().AdaptiveScale()) GTEST_SKIP() << "the pass is drawn at full size on this renderer";
    LaunchOptions opts;
    opts.headless = opts.automate = true;
    MainScene scene(opts, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    scene.app.RunFor(3.0);
    scene.gameMgr->mode = GAME_MODE::LEVEL;
    scene.gameMgr->Game_Ready(false, false, false);
    scene.app.RunFor(2.0);
    ASSERT_EQ(platform::ClickButton(scene.ui->canvas, "RuleClose"), "");
    scene.app.RunFor(6.0);

    const WindowedSources sources = SourcesOf(scene);
    const glm::vec4 band = sources.sharpBand;
    ASSERT_GT(band.z, 0.0f);
    ASSERT_GT(band.w, 0.0f);
    auto shot = [&](float scale) {
        view->Renderer().FixRenderScale(scale);
        view->Invalidate();
        view->Renderer().KeepPicture();
        view->Render(SourcesOf(scene));
        EXPECT_FLOAT_EQ(view->Stats().renderScale, scale);
        return view->Renderer().Screenshot();
    };
    const platform::render::Image full = shot(1.0f), small = shot(0.5f);
    ASSERT_EQ(full.width, small.width);
    const float px = float(full.width) / scene.camera.canvasSize.x;
    // Inside the band, away from its edges; and a strip of the table above it.
    const int x0 = int((band.x + 60) * px), x1 = int((band.x + band.z - 60) * px);
    const int top = int(band.y * px), bottom = int((band.y + band.w) * px);
    const double inBand = MeanDiff(full, small, top + 4, bottom - 4, x0, x1);
    const double onTable = MeanDiff(full, small, top - 300 * int(px + 0.5f), top - 8, x0, x1);
    EXPECT_LT(inBand, 1.5) << "the bar and its tiles as at full size";
    EXPECT_GT(onTable, 3.0 * inBand) << "the table above it is the softer, smaller pass";
}

}  // namespace
