// The table's costs: a frame while a 120-group heap falls and settles, and the automation
// snapshot of ~290 tiles with a visibility ray search per tile.
#include <benchmark/benchmark.h>

#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "scene/main_scene.h"

namespace {
std::unique_ptr<MainScene> DealtScene() {
    LaunchOptions o;
    o.headless = o.automate = true;
    auto scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
    scene->app.RunFor(3.0);
    GameMgr::Instance->mode = GAME_MODE::LEVEL;
    GameMgr::Instance->Change_Camera();
    TileMgr::Instance->Clear_Tiles();
    TileMgr::Instance->Create_Tiles(30, 120, 10, static_cast<int>(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
    return scene;
}
}  // namespace

static void BM_HeapFrame(benchmark::State& state) {
    auto scene = DealtScene();
    for (auto _ : state) scene->app.Frame();
    state.counters["awake"] = scene->physics.AwakeBodyCount();
}
BENCHMARK(BM_HeapFrame)->Iterations(900)->Unit(benchmark::kMillisecond);

static void BM_StateSnapshot(benchmark::State& state) {
    auto scene = DealtScene();
    scene->app.RunFor(12.0);
    for (auto _ : state) benchmark::DoNotOptimize(scene->automation.HandleLine(R"({"cmd":"state"})"));
}
BENCHMARK(BM_StateSnapshot)->Unit(benchmark::kMillisecond);
