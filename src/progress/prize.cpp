// Payment of prize vectors through DataMgr's prop properties. Called by the retention managers.
#include "progress/prize.h"

#include "progress/data_mgr.h"

void GrantPrize(const Prize& prize) {
    for (int i = 0; i < 4; ++i) DataMgr::Prop_Count(i + 1, DataMgr::SaturatingAdd(DataMgr::Prop_Count(i + 1), prize[i]));
}
