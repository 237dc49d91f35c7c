// The arcade machine's tuning: a whole level-1 round played by a good scripted player (an
// accepted swap as soon as the grid is still) and a poor one (a swap every 15 s), reporting
// the ingots collected against the target of 60. Run: quorbel_bench --benchmark_filter=Arcade
#include <benchmark/benchmark.h>

#include "../tests/arcade/arcade_rig.h"

namespace {

void RunRound(benchmark::State& state, double interval) {
    double collected = 0, swaps = 0, wins = 0, rounds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        arcade_rig::Rig rig(seed++);
        rig.BeginRound();
        rig.RunUntilGame();
        swaps += arcade_rig::PlayRound(rig, rig.arcade->timer, interval);
        collected += rig.arcade->collection.Count();
        wins += ArcadeMgr::Ended ? 1 : 0;
        rounds += 1;
    }
    state.counters["collected"] = collected / rounds;
    state.counters["swaps"] = swaps / rounds;
    state.counters["wins"] = wins / rounds;
}

void BM_ArcadeRoundGoodPlayer(benchmark::State& state) { RunRound(state, 0.4); }
void BM_ArcadeRoundPoorPlayer(benchmark::State& state) { RunRound(state, 15.0); }
void BM_ArcadeRoundIdle(benchmark::State& state) { RunRound(state, 1e9); }

}  // namespace

BENCHMARK(BM_ArcadeRoundGoodPlayer)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeRoundPoorPlayer)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeRoundIdle)->Iterations(4)->Unit(benchmark::kMillisecond);
