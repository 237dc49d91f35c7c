// The one seeded generator that every random draw of the game goes through, so a run is
// repeatable for a given seed. Ranges follow the engine convention the game code expects.
#pragma once
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    static std::mt19937_64& Engine();
};

}  // namespace platform
