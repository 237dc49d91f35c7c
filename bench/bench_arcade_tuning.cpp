// The arcade machine: its tuning (a whole level-1 round played by a good scripted player, an
// accepted swap as soon as the grid is still, and a poor one, a swap every 10 s, reporting the
// ingots collected against the target of 60; run: quorbel_bench --benchmark_filter=Arcade),
// where the gold goes when the bots' skills play a whole minute, and the cost of a frame of the
// round as the game plays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "../tests/arcade/arcade_rig.h"
#include "autoplay/skills.h"

namespace {
// The CPU time of this thread, in ms: a frame's own cost, whatever else the shared core runs.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RunRound(benchmark::State& state, double interval) {
    double collected = 0, swaps = 0, wins = 0, rounds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        arcade_rig::Rig rig(seed++);
        rig.BeginRound();
        rig.RunUntilGame();
        swaps += arcade_rig::PlayRound(rig, rig.arcade->timer + 1.0, interval);
        collected += rig.arcade->collection.Count();
        wins += ArcadeMgr::Ended ? 1 : 0;
        rounds += 1;
    }
    state.counters["collected"] = collected / rounds;
    state.counters["swaps"] = swaps / rounds;
    state.counters["wins"] = wins / rounds;
}

void BM_ArcadeRoundGoodPlayer(benchmark::State& state) { RunRound(state, 0.4); }
void BM_ArcadeRoundPoorPlayer(benchmark::State& state) { RunRound(state, 10.0); }
void BM_ArcadeRoundIdle(benchmark::State& state) { RunRound(state, 1e9); }

// A whole minute played by a bot's skill (arg: 0 novice, 1 casual, 2 expert, 3 no swaps), with a
// target out of reach so the round runs to the clock: the ingots paid out and when (the mean
// second of play of a paid ingot), those in the tray, left on the bed (floor and pusher) and still
// falling when the clock ran out. Paid out + 200 = tray + bed + falling; what a skill wins at a
// level is whether its tray reached the target before the clock.
void BM_ArcadeSkillRound(benchmark::State& state) {
    const bool swaps = state.range(0) < 3;
    const auto skill = static_cast<autoplay::Skill>(swaps ? state.range(0) : 0);
    double paid = 0, paidSecond = 0, tray = 0, bed = 0, falling = 0, rounds = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        arcade_rig::Rig rig(seed);
        autoplay::Rng rng(seed++);
        rig.BeginRound();
        rig.arcade->collectCount = 1 << 20;
        rig.RunUntilGame();
        int removed = 0;
        double t = 0, next = 0;
        while (GameMgr::CompareState(GAME_STATE::GAME)) {
            if (swaps && t >= next) {
                std::vector<std::string> grid;
                for (int y = 0; y < ARCADE_ROWS; ++y)
                    for (int x = 0; x < ARCADE_COLUMNS; ++x)
                        grid.push_back(ArcadeTileTypeName(rig.arcade->coords.GetParam(glm::vec2(x, y))));
                next = t + 0.3;
                if (auto s = autoplay::DecideSwap(skill, grid, rng)) {
                    rig.Drag(glm::vec2(s->from % ARCADE_COLUMNS, s->from / ARCADE_COLUMNS),
                             glm::vec2(s->to % ARCADE_COLUMNS, s->to / ARCADE_COLUMNS));
                    t += 3 * platform::App::kFrameSeconds;
                    next = t + autoplay::ArcadeThinkSeconds(skill, rng);
                    continue;
                }
            }
            rig.app.Frame();
            t += platform::App::kFrameSeconds;
            int empty = 0;
            for (int y = 0; y < ARCADE_ROWS; ++y)
                for (int x = 0; x < ARCADE_COLUMNS; ++x)
                    empty += rig.arcade->coords.GetParam(glm::vec2(x, y)) == ARCADETILE_TYPE::NONE;
            paidSecond += 3.0 * (empty - removed) * t;
            removed = empty;
        }
        const platform::Node* machine = rig.arcade->FloorNode()->Parent();
        const glm::mat4 toMachine = glm::inverse(machine->WorldMatrix());
        const float bedBottom = rig.arcade->FloorNode()->localPosition.y - 1.0f;  // under the floor's top
        int onBed = 0;
        for (const platform::Node* gold : rig.arcade->goldObjs)
            onBed += (toMachine * glm::vec4(gold->WorldPosition(), 1.0f)).y > bedBottom;
        const int collected = rig.arcade->collection.Count();
        paid += 3.0 * removed;
        tray += collected;
        bed += onBed;
        falling += static_cast<double>(rig.arcade->goldObjs.size()) - onBed - collected;
        rounds += 1;
    }
    state.counters["paid"] = paid / rounds;
    state.counters["paid_second"] = paid > 0 ? paidSecond / paid : 0;
    state.counters["tray"] = tray / rounds;
    state.counters["bed"] = bed / rounds;
    state.counters["falling"] = falling / rounds;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Every frame of a round of the machine of data/arcade.json, from the opening drop to the end
// of play: the floor sliding back and the pusher advancing, 200 ingots dropped in, payouts
// spawning as a player swaps (arg: seconds between swaps; 0.4 is a quick player, whose payouts
// keep the machine busiest, 1e9 one who never swaps), ingots tipping into the tray.
void BM_ArcadeRoundFrame(benchmark::State& state) {
    const double interval = static_cast<double>(state.range(0)) / 10.0;
    std::vector<double> ms;
    double awake = 0, bodies = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        arcade_rig::Rig rig(seed++);
        auto timed = [&] {
            const double t0 = ThreadMs();
            rig.app.Frame();
            ms.push_back(ThreadMs() - t0);
            awake += rig.arcade->Physics().AwakeBodyCount();
            bodies += rig.arcade->Physics().BodyCount();
        };
        rig.BeginRound();
        for (int f = 0; f < 600 && !GameMgr::CompareState(GAME_STATE::GAME); ++f) timed();
        double next = 0;
        const int frames = static_cast<int>((rig.arcade->timer + 1.0) * 60.0);
        for (int f = 0; f < frames && GameMgr::CompareState(GAME_STATE::GAME); ++f) {
            const double t = f / 60.0;
            if (t + 1e-9 >= next) {
                if (auto s = arcade_rig::FindAcceptedSwap(*rig.arcade)) {
                    // The drag as a finger makes it, one frame for each of its three events.
                    const glm::vec2 a = rig.arcade->CellScreenPoint(s->from), b = rig.arcade->CellScreenPoint(s->to);
                    rig.input.Push(platform::PointerDown{a.x, a.y});
                    timed();
                    rig.input.Push(platform::PointerMove{b.x, b.y});
                    timed();
                    rig.input.Push(platform::PointerUp{b.x, b.y});
                    timed();
                    f += 3;
                    next = t + interval;
                    continue;
                }
            }
            timed();
        }
    }
    const double n = std::max<double>(1, static_cast<double>(ms.size()));
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["awake"] = awake / n;
    state.counters["bodies"] = bodies / n;
}

}  // namespace

BENCHMARK(BM_ArcadeRoundGoodPlayer)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeRoundPoorPlayer)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeRoundIdle)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeSkillRound)->DenseRange(0, 3)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeRoundFrame)->Arg(4)->Arg(100)->Iterations(2)->Unit(benchmark::kMillisecond);
