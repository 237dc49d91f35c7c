// Start-up cost of synthesising every sound clip (the audio service does it once when the game
// loads; the goal is well under 200 ms for all fifteen) and of the longest one, the music loop.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_synth.h"

namespace {

void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::SynthesizeAllClips());
    state.SetLabel("goal < 200 ms");
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

void BM_SynthesizeMusicLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::SynthesizeClip(0));
}
BENCHMARK(BM_SynthesizeMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace
