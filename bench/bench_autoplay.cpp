// The bots' speed: whole level plays on one core, each a fresh session reached through the menu
// and played by the casual bot to its end, as `quorbel --autoplay` runs them. The counters give
// plays per second and game seconds played per second of CPU (the goal: a 120 s level in under
// a second, i.e. above 120).
#include <benchmark/benchmark.h>

#include "autoplay/play.h"

static void BM_BotLevelPlay(benchmark::State& state) {
    autoplay::PlayJob job;
    job.level = static_cast<int>(state.range(0));
    job.skill = autoplay::Skill::CASUAL;
    double gameSeconds = 0;
    int plays = 0;
    for (auto _ : state) {
        job.run = plays++;  // a new seed each time, as the runs of a report
        const autoplay::PlayResult r = autoplay::Play(job, LaunchOptions{});
        gameSeconds += r.frames / 60.0;
        benchmark::DoNotOptimize(r.taps);
    }
    state.counters["plays_per_s"] = benchmark::Counter(plays, benchmark::Counter::kIsRate);
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_play"] = plays ? gameSeconds / plays : 0.0;
}
BENCHMARK(BM_BotLevelPlay)->Arg(1)->Arg(10)->Arg(19)->Unit(benchmark::kMillisecond)->MinTime(3.0);
