// Cost of one frame of the runtime with many routines and tweens alive (a full heap of tiles
// in flight is a few hundred tweens; ingot payouts are a few dozen routines), of the real
// scene's idle frame, and of starting headless up to the menu.
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_input.h"
#include "scene/main_scene.h"
#include "ui/ui_scene.h"

using namespace platform;

namespace {
Routine Ticker() {
    for (;;) co_await WaitRealtime(0.1);
}
}  // namespace

static void BM_FrameWithRoutines(benchmark::State& state) {
    App app(true);
    for (int i = 0; i < state.range(0); ++i) app.routines.Start(nullptr, "tick", Ticker());
    for (auto _ : state) app.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(10)->Arg(100)->Arg(1000);

static void BM_FrameWithNodeTweens(benchmark::State& state) {
    App app(true);
    Node root("root");
    std::vector<Node*> nodes;
    for (int i = 0; i < state.range(0); ++i) nodes.push_back(root.CreateChild("tile"));
    for (auto _ : state) {
        state.PauseTiming();
        if (app.tweens.Count() == 0)
            for (Node* n : nodes) app.tweens.Move(n, {1, 2, 3}, 0.5f).OnComplete([] {});
        state.ResumeTiming();
        app.Frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithNodeTweens)->Arg(100)->Arg(500);

namespace {

LaunchOptions HeadlessOptions(const std::string& saveDir) {
    LaunchOptions o;
    o.headless = true;
    o.automate = true;
    o.saveDir = saveDir;
    return o;
}

bool MenuShown(MainScene& scene) {
    const platform::Widget* menu = scene.ui ? scene.ui->canvas.Find("Menu") : nullptr;
    return menu && menu->Visible();
}

// A save that has seen its first launch (the first launch opens the arcade; later ones the
// menu), with `level` unlocked.
std::string SecondLaunchSave(int level) {
    const std::string d = std::filesystem::temp_directory_path() /
                          ("quorbel_bench_startup_" + std::to_string(getpid()) + "_" + std::to_string(level));
    std::filesystem::remove_all(d);
    MainScene::OpenResult first = MainScene::Open(HeadlessOptions(d));
    if (first.scene) {
        first.scene->app.RunFor(2.0);
        first.scene->prefs->SetInt("LevelUnlocks", level);
        first.scene->prefs->SetInt("Level", level);
    }
    return d;
}

}  // namespace

// From nothing to the menu, headless, on a second launch: the save opened, the scene built and
// the loading screen's frames run until the menu shows (the process around it is measured
// from outside: it adds the program's loading).
static void BM_StartupToMenuHeadless(benchmark::State& state) {
    const std::string save = SecondLaunchSave(static_cast<int>(state.range(0)));
    int frames = 0;
    for (auto _ : state) {
        MainScene::OpenResult opened = MainScene::Open(HeadlessOptions(save));
        if (!opened.scene) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        frames = 0;
        while (!MenuShown(*opened.scene) && frames < 600) {
            opened.scene->app.Frame();
            ++frames;
        }
        if (!MenuShown(*opened.scene)) {
            state.SkipWithError("the menu did not show within 600 frames");
            return;
        }
        state.PauseTiming();
        opened.scene.reset();  // closing is not part of starting
        state.ResumeTiming();
    }
    state.counters["frames_to_menu"] = frames;
}
BENCHMARK(BM_StartupToMenuHeadless)->ArgName("level")->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

// A frame with nothing moving: the menu, or a dealt level 1 whose tiles all sleep. The scene's
// frame as every mode runs it (handlers, routines, tweens, physics, the texts' refresh).
static void BM_IdleFrame(benchmark::State& state) {
    MainScene scene(HeadlessOptions(""), platform::Prefs::InMemory());
    if (!scene.startError.empty()) {
        state.SkipWithError(scene.startError.c_str());
        return;
    }
    scene.app.RunFor(3.0);
    if (state.range(0) == 0) {
        scene.gameMgr->Game_Menu(false);
        scene.app.RunFor(2.0);
        for (const char* close : {"DailyClose", "FirstClose"}) {
            (void)platform::ClickButton(scene.ui->canvas, close);
            scene.app.RunFor(0.5);
        }
    } else {
        scene.gameMgr->mode = GAME_MODE::LEVEL;
        scene.gameMgr->Game_Ready(false, false, false);
        scene.app.RunFor(2.0);
        (void)platform::ClickButton(scene.ui->canvas, "RuleClose");
        scene.app.RunFor(8.0);  // the deal has landed and gone to sleep
    }
    for (auto _ : state) scene.app.Frame();
    state.SetLabel(state.range(0) == 0 ? "menu" : "level 1 asleep");
}
BENCHMARK(BM_IdleFrame)->ArgName("table")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
