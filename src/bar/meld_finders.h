// Meld recognition on plain data: the partner lists of the "TileGroups" tables, the four bar
// finders in the order the bar tries them, and the table finders of the auto-match prop.
// TileBar.Check_Matching and TileMgr.Match_Tile describe their tiles as faces and call these.
#pragma once
#include <span>
#include <vector>

#include "board/tile_groups.h"
#include "board/tile_type.h"

namespace melds {

// Whether the finder of `kind` looks at an arriving face at all.
bool Accepts(MATCH_TYPE kind, TILE_TYPE face);

// Partner faces of `face` for `kind` (TileMgr.GetMatchType): every pair of the CHI or PENG
// table holding the face gives its other face, in table order; GANG and KEZI give the face.
std::vector<TILE_TYPE> GetMatchType(MATCH_TYPE kind, TILE_TYPE face, const Group_Rules& rules);

// A meld found among described tiles: `partners` are indices into the list searched, and the
// meld is the partners followed by the arriving (or target) tile.
struct Meld {
    bool found = false;
    MATCH_TYPE type = MATCH_TYPE::CHI;
    std::vector<int> partners;
};

// Bar finders over the faces of the resting tiles in bar order. The single-tile finders give
// the index of the earliest resting partner, or -1; TileKezi every resting twin (empty when
// fewer than two).
int TileChi(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules);
int TilePeng(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules);
int TileGang(std::span<const TILE_TYPE> bar, TILE_TYPE face);
std::vector<int> TileKezi(std::span<const TILE_TYPE> bar, TILE_TYPE face);

// The meld a landing tile forms with the resting ones: CHI, then PENG, then GANG, then KEZI,
// first success wins. A KEZI takes the first two resting twins.
Meld Find_BarMeld(std::span<const TILE_TYPE> bar, TILE_TYPE face, const Group_Rules& rules);

// A tile in play as the auto-match sees it (tiles_All order).
struct TableTile {
    TILE_TYPE face = TILE_TYPE::BAM_1;
    bool normal = true;   // state NORMAL: on the table and free to pick
    bool moving = false;  // state MOVEMENT: flying to the bar
};

// Table finders; `target` indexes the tile being matched, which is never its own partner.
int Match_Chi(std::span<const TableTile> tiles, int target, const Group_Rules& rules);
int Match_Peng(std::span<const TableTile> tiles, int target, const Group_Rules& rules);
int Match_Gang(std::span<const TableTile> tiles, int target);
// Every other tile with the target's face except those flying to the bar, whatever else their
// state (bar tiles included); may be more than two when a repeated group dealt extra copies.
std::vector<int> Match_Kezi(std::span<const TableTile> tiles, int target);

// Match_Tile's search: CHI, then PENG, then GANG, then KEZI.
Meld Find_TableMeld(std::span<const TableTile> tiles, int target, const Group_Rules& rules);

// Whether some landing tile could still meld by the bar's finders, were the tiles `inPlay`
// (table, bar and flights) picked in the right order: a pair of a partner table the finders
// accept, two equal D faces or three equal singles. Counts only; no partner is searched.
bool MeldPossible(std::span<const TILE_TYPE> inPlay, const Group_Rules& rules);

// Passes of Match_Tiles(groups): none below 1, one when three tiles or fewer are in play.
int Match_PassCount(int groups, int tilesInPlay);

// The kind number handed to the meld caption and sound: a KEZI shows as PENG.
int MatchFX_Type(MATCH_TYPE kind);

}  // namespace melds
