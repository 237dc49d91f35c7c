// The table's costs: a frame while a 120-group heap falls and settles, the real deal of level
// 21 from its drop until the heap sleeps, and the automation snapshot of ~290 tiles with a
// visibility ray search per tile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "board/tile_item.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/physics/physics.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"

namespace {
// The CPU time of this thread, in ms: a frame's own cost, whatever else the shared core runs.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
std::unique_ptr<MainScene> StartedScene() {
    LaunchOptions o;
    o.headless = o.automate = true;
    auto scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
    scene->app.RunFor(3.0);
    return scene;
}

std::unique_ptr<MainScene> DealtScene() {
    auto scene = StartedScene();
    GameMgr::Instance->mode = GAME_MODE::LEVEL;
    GameMgr::Instance->Change_Camera();
    TileMgr::Instance->Clear_Tiles();
    TileMgr::Instance->Create_Tiles(30, 120, 10, static_cast<int>(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
    return scene;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}
}  // namespace

static void BM_HeapFrame(benchmark::State& state) {
    auto scene = DealtScene();
    for (auto _ : state) scene->app.Frame();
    state.counters["awake"] = scene->physics.AwakeBodyCount();
}
BENCHMARK(BM_HeapFrame)->Iterations(900)->Unit(benchmark::kMillisecond);

// Level 21 as the game deals it (120 groups, 60 kinds, 15 face down): every frame from the
// start of the drop until every tile sleeps (at most 60 s). `landed` is the last frame a tile
// still fell (downward faster than 1 unit/s), `asleep_after_landing` the seconds from there
// to a heap wholly asleep.
static void BM_Level21Deal(benchmark::State& state) {
    std::vector<double> ms;
    double landed = 0, asleep = 0, rounds = 0, tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = StartedScene();
        DataMgr::Level(21);
        GameMgr::Instance->mode = GAME_MODE::LEVEL;
        GameMgr::Instance->Game_Ready(false, false, false);
        state.ResumeTiming();
        double lastFall = 0, t = 0;
        bool still = false;
        for (int f = 0; f < 3600; ++f) {
            const double t0 = ThreadMs();
            scene->app.Frame();
            ms.push_back(ThreadMs() - t0);
            t = (f + 1) / 60.0;
            for (TileItem* tile : TileMgr::Instance->tiles_All)
                if (tile->rigidbodyCom && tile->rigidbodyCom->Velocity().y < -1.0f) lastFall = t;
            if (!TileMgr::Instance->Spawning() && scene->physics.AwakeBodyCount() == 0) {
                still = true;
                break;
            }
        }
        landed += lastFall;
        asleep += (still ? t : 60.0) - lastFall;
        tiles += static_cast<double>(TileMgr::Instance->tiles_All.size());
        rounds += 1;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    double sum = 0;
    for (double m : ms) sum += m;
    state.counters["tiles"] = tiles / rounds;
    state.counters["landed_s"] = landed / rounds;
    state.counters["asleep_after_landing_s"] = asleep / rounds;
    state.counters["mean_ms"] = sum / std::max<double>(1, static_cast<double>(ms.size()));
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_Level21Deal)->Iterations(2)->Unit(benchmark::kMillisecond);

static void BM_StateSnapshot(benchmark::State& state) {
    auto scene = DealtScene();
    scene->app.RunFor(12.0);
    for (auto _ : state) benchmark::DoNotOptimize(scene->automation.HandleLine(R"({"cmd":"state"})"));
}
BENCHMARK(BM_StateSnapshot)->Unit(benchmark::kMillisecond);
