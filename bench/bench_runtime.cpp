// Cost of one frame of the runtime with many routines and tweens alive (a full heap of tiles
// in flight is a few hundred tweens; ingot payouts are a few dozen routines).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/app.h"
#include "platform/node.h"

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
