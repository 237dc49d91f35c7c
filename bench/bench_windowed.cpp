// One windowed frame of the real game with a settled table of 360 tiles: the scene's frame
// (handlers, routines, tweens, physics), the walk of the node and widget trees, and the
// rendering under the offscreen driver; with the draw calls of each frame as counters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "board/tile_mgr.h"
#include "board/tile_type.h"
#include "game/game_mgr.h"
#include "platform/prefs.h"
#include "platform/widget_input.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/ui_scene.h"

namespace {

struct SettledTable {
    std::unique_ptr<WindowedView> view;
    std::unique_ptr<MainScene> scene;
    std::string error;
    SettledTable() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        view = WindowedView::Create(o, &error);
        if (!view) return;
        LaunchOptions opts;
        opts.headless = true;
        opts.automate = true;
        scene = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        if (!scene->startError.empty()) {
            error = scene->startError;
            scene.reset();
            return;
        }
        scene->app.RunFor(3.0);
        scene->gameMgr->mode = GAME_MODE::LEVEL;
        scene->gameMgr->Game_Ready(false, false, false);
        scene->app.RunFor(2.0);
        scene->tileMgr->Clear_Tiles();
        // 120 triplets of equal singles: 360 tiles.
        scene->tileMgr->Create_Tiles(34, 120, 0, int(RULE_TYPE::KEZI), 0);
        scene->app.RunFor(14.0);
        platform::ClickButton(scene->ui->canvas, "RuleClose");
        scene->app.RunFor(1.0);
    }
};

SettledTable& Table() {
    static SettledTable t;
    return t;
}

void Counters(benchmark::State& state, const WindowedView& view, const MainScene& scene) {
    const auto& s = view.Stats();
    state.counters["tiles"] = double(scene.tileMgr->tiles_All.size());
    state.counters["instances"] = s.instances;
    state.counters["scene_draw_calls"] = s.sceneDrawCalls;
    state.counters["overlay_draw_calls"] = s.overlayDrawCalls;
    state.counters["draw_calls"] = s.DrawCalls();
}

// The whole frame as the window runs it, waiting for the GPU (llvmpipe runs on the CPU too).
void BM_WindowedFrame360Tiles(benchmark::State& state) {
    SettledTable& t = Table();
    if (!t.scene) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    for (auto _ : state) {
        t.scene->app.Frame();
        t.view->Render(SourcesOf(*t.scene));
        t.view->Renderer().Finish();
    }
    Counters(state, *t.view, *t.scene);
}
BENCHMARK(BM_WindowedFrame360Tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone: the scene's frame and the walks that build the submissions.
void BM_WindowedSubmission360Tiles(benchmark::State& state) {
    SettledTable& t = Table();
    if (!t.scene) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    platform::render::SceneFrame frame;
    platform::render::DrawList list;
    for (auto _ : state) {
        t.scene->app.Frame();
        const WindowedSources sources = SourcesOf(*t.scene);
        BuildSceneFrame(sources, frame);
        BuildOverlay(sources, list);
        benchmark::DoNotOptimize(frame.instances.data());
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["instances"] = double(frame.instances.size());
    state.counters["overlay_commands"] = double(list.Commands().size());
}
BENCHMARK(BM_WindowedSubmission360Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
