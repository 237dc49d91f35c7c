// Seeded generator shared by the whole game.
#include "platform/core/random.h"

namespace platform {
namespace {
// One engine serves the draws, starting from a fixed seed, so the sequence is the same even when
// Seed is never called.
uint64_t g_seed = 20241005;
std::mt19937_64 g_engine{g_seed};
}  // namespace

void Random::Seed(uint64_t seed) {
    g_seed = seed;
    g_engine.seed(seed);
}
uint64_t Random::CurrentSeed() { return g_seed; }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before drawing and leaves the engine where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends: Range(0, 3) asks for 0 to 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(g_engine);
}
float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(g_engine);
}
float Random::Value() { return Range(0.0f, 1.0f); }
std::mt19937_64& Random::Engine() { return g_engine; }

}  // namespace platform
