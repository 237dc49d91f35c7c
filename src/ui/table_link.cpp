// TableLink over TileMgr and TileBar; answers zero and does nothing while they are absent.
#include "ui/table_link.h"

#include "bar/tile_bar.h"
#include "board/tile_mgr.h"

namespace TableLink {
int TilesRemaining() { return TileMgr::Instance ? static_cast<int>(TileMgr::Instance->tiles_All.size()) : 0; }
int TileKinds() { return TileMgr::Instance ? TileMgr::Instance->Get_TileKinds() : 0; }
void ClearTables() {
    if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
    if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
}
bool FirstTips() { return TileMgr::Instance && TileMgr::Instance->first_Tips; }
void SetFirstTips(bool on) {
    if (TileMgr::Instance) TileMgr::Instance->first_Tips = on;
}
}  // namespace TableLink
