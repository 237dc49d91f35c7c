// The arcade level target. Called by ArcadeMgr.Init with DataMgr.ArcadeLevel.
#include "arcade/arcade_levels.h"

#include <algorithm>

int Get_CollectCount(int arcadeLevel) {
    // The stored level is not range-checked, so work wide enough that ×10 cannot overflow.
    long long target = static_cast<long long>(arcadeLevel) * 10 + 50;
    return static_cast<int>(std::clamp<long long>(target, ARCADE_COLLECT_MIN, ARCADE_COLLECT_MAX));
}
