// The entry points of the fuzz targets: each feeds one outside text to one reader of the game
// exactly as the game reads it. The libFuzzer drivers call one each; the corpus test runs every
// kept input through the same functions, so a past crash stays fixed without fuzzing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

struct Target {
    std::string_view name;  // also the corpus folder under tests/fuzz/corpus/
    void (*run)(std::string_view input);
};

// Every target, by name.
std::span<const Target> Targets();
const Target* FindTarget(std::string_view name);

}  // namespace fuzz
