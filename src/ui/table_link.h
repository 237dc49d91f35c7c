// What the screens read from and ask of the table (tile dealer and slot bar), in one place:
// the tile counts of the display, clearing between deals, the first-pick tip flag.
// Called by CanvasMgr's display and button handlers.
#pragma once

namespace TableLink {
int TilesRemaining();  // tiles of the deal not yet cleared (TileMgr.tiles_All)
int TileKinds();       // TileMgr.Get_TileKinds
void ClearTables();    // TileMgr.Clear_Tiles, then TileBar.Clear_Tiles
bool FirstTips();      // TileMgr.first_Tips
void SetFirstTips(bool on);
}  // namespace TableLink
