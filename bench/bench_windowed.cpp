// One windowed frame of the real game on each screen a player spends time on (the menu, a dealt
// level 1, a settled deal of 120 groups, the arcade round as it plays), under the offscreen
// driver at the default window size. Besides the whole frame it reports the game's own share
// (the scene's frame, then building the 3D and overlay submissions: no GL), the submission
// through the driver (with the swap), the triangles rasterised and the draw calls.
#include <benchmark/benchmark.h>

#include <chrono>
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

enum class Screen { Menu, LevelOne, Groups120, Arcade };

// One window for the whole run; one scene at a time, set up as a player reaches the screen.
struct Stage {
    std::unique_ptr<WindowedView> view;
    std::unique_ptr<MainScene> scene;
    Screen shown = Screen::Menu;
    std::string error;

    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        view = WindowedView::Create(o, &error);
    }

    void Run(double seconds) { scene->app.RunFor(seconds); }
    void Click(const char* name) { (void)platform::ClickButton(scene->ui->canvas, name); }

    bool Show(Screen screen) {
        if (!view) return false;
        if (scene && shown == screen) return true;
        scene.reset();
        LaunchOptions opts;
        opts.headless = true;
        opts.automate = true;
        scene = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        if (!scene->startError.empty()) {
            error = scene->startError;
            scene.reset();
            return false;
        }
        shown = screen;
        GameMgr& game = *scene->gameMgr;
        switch (screen) {
            case Screen::Menu:
                Run(3.0);
                game.Game_Menu(false);
                Run(2.0);
                for (const char* close : {"DailyClose", "FirstClose"}) {
                    Click(close);
                    Run(0.5);
                }
                break;
            case Screen::LevelOne:
            case Screen::Groups120:
                Run(3.0);
                game.mode = GAME_MODE::LEVEL;
                game.Game_Ready(false, false, false);
                Run(2.0);
                Click("RuleClose");
                if (screen == Screen::LevelOne) {
                    Run(6.0);
                    break;
                }
                Run(0.5);
                scene->tileMgr->Clear_Tiles();
                scene->tileMgr->Create_Tiles(34, 120, 4, int(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
                Run(10.0);
                Click("RuleClose");
                Run(0.5);
                break;
            case Screen::Arcade:
                Run(8.0);  // the first launch plays the arcade round; its opening drop has landed
                break;
        }
        return true;
    }
};

Stage& TheStage() {
    static Stage s;
    return s;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The whole frame as the window runs it, waiting for the GPU (llvmpipe runs on the CPU too).
void BM_WindowedScreen(benchmark::State& state) {
    const Screen screen = Screen(state.range(0));
    Stage& s = TheStage();
    if (!s.Show(screen)) {
        state.SkipWithError(("no windowed scene: " + s.error).c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    platform::render::Renderer& r = s.view->Renderer();
    double game = 0, submit = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.scene->app.Frame();
        s.view->Prepare(SourcesOf(*s.scene));
        const auto t1 = Clock::now();
        s.view->Present();
        const auto t2 = Clock::now();
        r.Finish();
        game += Ms(t1 - t0);
        submit += Ms(t2 - t1);
    }
    const double n = double(state.iterations());
    const auto& st = r.Stats();
    state.counters["game_ms"] = game / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["triangles"] = double(st.triangles);
    state.counters["instances"] = st.instances;
    state.counters["draw_calls"] = st.DrawCalls();
}
// A fixed count of frames: the arcade round runs on (60 frames are a second of play).
BENCHMARK(BM_WindowedScreen)
    ->ArgName("screen")
    ->Arg(int(Screen::Menu))
    ->Arg(int(Screen::LevelOne))
    ->Arg(int(Screen::Groups120))
    ->Arg(int(Screen::Arcade))
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
