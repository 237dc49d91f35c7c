// How well a heap of faces splits into melds of the four kinds: the fewest tiles that no split
// can place, found exactly. Over every face in play (hidden ones too) it is the report's judge
// of a lost deal: were the tiles left still clearable, whatever the player did next? Over the
// faces a player sees it is what a careful player weighs before taking a meld.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "board/tile_groups.h"
#include "board/tile_type.h"

namespace autoplay {

class HeapSplit {
public:
    explicit HeapSplit(const Group_Rules& rules) : rules_(rules) {}

    // The fewest of `faces` left out of melds by the best split (0: they split).
    int LeftOut(const std::vector<TILE_TYPE>& faces);
    int LeftOut(const std::map<TILE_TYPE, int>& faces);

private:
    struct Family;
    int Search(Family& f, std::string& counts, size_t from);

    const Group_Rules& rules_;
};

bool SplitsIntoMelds(const std::vector<TILE_TYPE>& faces, const Group_Rules& rules);

}  // namespace autoplay
