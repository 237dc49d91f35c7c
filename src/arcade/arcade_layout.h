// Making a fresh arcade layout, and the plain bookkeeping of a completed line (which tiles
// leave, how many ingots it pays). Called by ArcadeMgr's round set-up, tile moves and Checked.
#pragma once
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/arcade_coord.h"
#include "arcade/arcade_types.h"

// The six cells at the top right (rows 0-1, columns 7-9) are dealt from only two faces.
bool IsArcadeCornerCell(const glm::vec2& cell);

// Offset of a cell's tile from the tile spawn point: columns 1.45 apart, rows 1.8 apart
// going downwards.
glm::vec3 ArcadeTileOffset(const glm::vec2& cell);

// A face from DOT..WHITE that CanCreateType allows at the cell, drawn from platform::Random.
ARCADETILE_TYPE Get_RandomType(const ArcadeCoord& coords, const glm::vec2& cell);

// Fills the face map row by row from the top left with no line of three anywhere, and
// returns the 80 faces in row-major order (index 10 × row + column).
std::vector<ARCADETILE_TYPE> Get_TileTypes(ArcadeCoord& coords);

// A weighted draw: r uniform in [1, total], the first index whose running sum exceeds r,
// 0 when none does.
int RandomRate(const std::vector<int>& rate, int total);

// At the end of an accepted move: the line a tile completed, with the tile's own new cell
// appended; empty when the move completed no line.
ArcadeCellList CompleteLine(const ArcadeCellList& carried, const glm::vec2& ownCell);

// Ingots a removed line pays: three per cell (a line of three pays 9, a cross of five 15).
int ArcadePayoutCount(std::size_t cells);

// The always-on line for a line cell that the cell-to-tile map does not know.
void LogLineCellMissing();

// The bookkeeping of ArcadeMgr.Checked: hands every tile of the line's cells to `removeTile`
// (cells that are not in the map are skipped with the log line "检测数据异常"; emptied cells
// hold no tile) and returns the payout, which still counts every cell of the list.
template <class Tile, class RemoveFn>
int Remove_Line(const ArcadeTileDict<Tile>& dict, const ArcadeCellList& line, RemoveFn&& removeTile) {
    for (const glm::vec2& cell : line) {
        if (!dict.Contains(cell)) {
            LogLineCellMissing();
            continue;
        }
        if (Tile* tile = dict.Get(cell)) removeTile(*tile);
    }
    return ArcadePayoutCount(line.size());
}
