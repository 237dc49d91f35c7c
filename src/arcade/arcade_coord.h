// The logical model of the 10 × 8 arcade grid: the face of every cell, the line queries, the
// swap rule, and the cell-to-tile map. Used by ArcadeMgr, the layout helpers and tests.
#pragma once
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/arcade_types.h"

// A cell is (column 0..9 left to right, row 0..7 top to bottom) held as whole-number floats
// and compared by exact equality; anything else is simply not a cell of the grid.
inline constexpr int ARCADE_COLUMNS = 10;
inline constexpr int ARCADE_ROWS = 8;
inline constexpr int ARCADE_CELLS = ARCADE_COLUMNS * ARCADE_ROWS;

// Row-major order, so walking a map of cells visits the grid as the layout fills it.
struct ArcadeCellLess {
    bool operator()(const glm::vec2& a, const glm::vec2& b) const {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    }
};

using ArcadeCellList = std::vector<glm::vec2>;

// "(x, y)" as the grid's diagnostic lines write a coordinate.
std::string FormatArcadeCell(const glm::vec2& cell);

// Orthogonal neighbours (or the same cell): squared distance at most 1.
bool IsArcadeNeighbour(const glm::vec2& a, const glm::vec2& b);

class ArcadeCoord {
public:
    // Empty until Start; afterwards exactly the 80 cells of the grid.
    std::map<glm::vec2, ARCADETILE_TYPE, ArcadeCellLess> coordDict;

    // Adds the 80 cells, all NONE.
    void Start();
    // Sets every cell back to NONE before a new layout.
    void Init();

    // Outside the grid: stores nothing / returns NONE, and writes an always-on log line.
    void SetParam(const glm::vec2& coord, ARCADETILE_TYPE type);
    ARCADETILE_TYPE GetParam(const glm::vec2& coord) const;

    // Whether `type` at `coord` stays clear of a line of three with the two cells to its left
    // and the two above it (the layout fills from the top left, so nothing else is set yet).
    bool CanCreateType(const glm::vec2& coord, ARCADETILE_TYPE type) const;

    // The cells that would leave together with a tile of `type` standing at `coord`, read from
    // the stored faces: the horizontal run (leftwards, then rightwards) when it has 2 or more
    // cells, followed by the vertical run (upwards, then downwards) when that has 2 or more
    // too; else the vertical run alone when it has 2 or more; else empty. Never holds `coord`.
    ArcadeCellList CanExchange(const glm::vec2& coord, ARCADETILE_TYPE type) const;

    // General run queries: leftwards starting at `coord` itself, then rightwards starting at
    // the next cell (upwards, then downwards, for the column), in that order.
    ArcadeCellList HorTypeCheck(const glm::vec2& coord, ARCADETILE_TYPE type) const;
    ArcadeCellList VerTypeCheck(const glm::vec2& coord, ARCADETILE_TYPE type) const;

private:
    // A cell of the grid holding a real face equal to `type`. NONE never matches, so empty
    // cells break every run and the walks stop at the grid edge without logging.
    bool Holds(const glm::vec2& coord, ARCADETILE_TYPE type) const;
    void Walk(glm::vec2 from, const glm::vec2& step, ARCADETILE_TYPE type, ArcadeCellList& out) const;
};

// The outcome of the swap rule for the first-selected tile L and the second-selected tile N.
struct ArcadeExchange {
    bool neighbours = false;  // false: nothing happens at all (no sound, no movement)
    bool accepted = false;    // true: L moves carrying listA, N moves carrying listB
    ArcadeCellList listA;     // lines L's face completes at N's cell
    ArcadeCellList listB;     // lines N's face completes at L's cell
};

// Tries the two faces in each other's cells and writes the map back as it was, so the face
// map is unchanged on return whatever the outcome; the faces move when the tiles arrive.
ArcadeExchange Check_Exchange(ArcadeCoord& coords, const glm::vec2& cellL, ARCADETILE_TYPE faceL,
                              const glm::vec2& cellN, ARCADETILE_TYPE faceN);

// Two neighbouring cells whose exchange would be accepted (the first such pair in reading
// order, each cell with its right and lower neighbour), or none: the drag hint shows it.
std::optional<std::pair<glm::vec2, glm::vec2>> Find_Exchange(const ArcadeCoord& coords);

// The cell-to-tile map kept in step with the face map. `Tile` needs a `type` field and a
// `Position()` giving its current world position; entries may hold no tile after a removal.
template <class Tile>
class ArcadeTileDict {
public:
    std::map<glm::vec2, Tile*, ArcadeCellLess> tileDict;

    void Clear() { tileDict.clear(); }
    bool Contains(const glm::vec2& cell) const { return tileDict.count(cell) != 0; }
    // The tile standing at the cell, or null (not a key, or emptied).
    Tile* Get(const glm::vec2& cell) const {
        auto it = tileDict.find(cell);
        return it == tileDict.end() ? nullptr : it->second;
    }

    void Set_CoordParam(ArcadeCoord& coords, const glm::vec2& cell, Tile* tile) {
        tileDict[cell] = tile;
        coords.SetParam(cell, tile ? tile->type : ARCADETILE_TYPE::NONE);
    }

    // Where the tile of the cell stands right now (exchanges send each tile to its partner's
    // current position); zero with a log line for a cell that is not a key or holds no tile.
    glm::vec3 Get_CoordPosition(const glm::vec2& cell) const;
};

void LogMissingTileCell(const glm::vec2& cell);

template <class Tile>
glm::vec3 ArcadeTileDict<Tile>::Get_CoordPosition(const glm::vec2& cell) const {
    auto it = tileDict.find(cell);
    if (it == tileDict.end()) {
        LogMissingTileCell(cell);
        return glm::vec3(0.0f);
    }
    // An emptied cell has no tile to ask; treat it like a missing one instead of crashing.
    if (it->second == nullptr) {
        LogMissingTileCell(cell);
        return glm::vec3(0.0f);
    }
    return it->second->Position();
}
