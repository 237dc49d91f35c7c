// The exact split of a heap into melds: how many tiles no split can place.
#include "autoplay/heap_split.h"

#include <gtest/gtest.h>

#include "board/shipped_groups.h"

namespace {
using T = TILE_TYPE;

TEST(HeapSplit, CountsTheTilesNoSplitCanPlace) {
    const struct {
        const char* what;
        std::vector<TILE_TYPE> faces;
        int leftOut;
    } cases[] = {
        {"nothing", {}, 0},
        {"a run", {T::BAM_1, T::BAM_S23}, 0},
        {"a run, a single too many", {T::BAM_1, T::BAM_S23, T::BAM_4}, 1},
        // The single must take the double of its face, and the other two doubles pair off.
        {"a triplet of a single and a double beside a quad", {T::BAM_D3, T::BAM_D3, T::BAM_D3, T::BAM_3}, 0},
        {"two singles, each with a double", {T::BAM_D3, T::BAM_D3, T::BAM_3, T::BAM_3}, 0},
        {"an odd double", {T::BAM_D3, T::BAM_D3, T::BAM_D3}, 1},
        {"two runs of one double never meld", {T::BAM_S23, T::BAM_S23}, 2},
        {"four equal singles", {T::DOT_5, T::DOT_5, T::DOT_5, T::DOT_5}, 1},
        {"an honour with its double", {T::WIND_EAST, T::WIND_EAST_D}, 0},
        // One double with two singles that each want it: one single stays.
        {"two singles for one run", {T::CRAK_1, T::CRAK_4, T::CRAK_S23}, 1},
        // Suits do not mix: the same numbers in two suits place nothing.
        {"two suits", {T::BAM_1, T::CRAK_S23}, 2},
        // Repeats of one face beside a run and a double that each take one more copy: seven
        // copies leave one of the two without it, eight place all.
        {"seven copies for two triplets, a run and a double",
         {T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_S23, T::CRAK_D1}, 1},
        {"eight copies for two triplets, a run and a double",
         {T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_1, T::CRAK_S23, T::CRAK_D1}, 0},
    };
    autoplay::HeapSplit split(ShippedGroups().rules);
    for (const auto& c : cases) {
        EXPECT_EQ(split.LeftOut(c.faces), c.leftOut) << c.what;
        EXPECT_EQ(autoplay::SplitsIntoMelds(c.faces, ShippedGroups().rules), c.leftOut == 0) << c.what;
    }
}

}  // namespace
