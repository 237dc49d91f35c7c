// The face map of the arcade grid and its line queries, plus the swap rule built on them.
// Called by ArcadeMgr (round set-up, exchanges, tile arrival and removal) and the layout.
#include "arcade/arcade_coord.h"

#include <cstdio>

#include "platform/core/log.h"

std::string FormatArcadeCell(const glm::vec2& cell) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", static_cast<double>(cell.x), static_cast<double>(cell.y));
    return buf;
}

bool IsArcadeNeighbour(const glm::vec2& a, const glm::vec2& b) {
    glm::vec2 d = a - b;
    // Compares the squared length, so no root is needed: a side step gives 1, a diagonal gives 2
    // and fails.
    return glm::dot(d, d) <= 1.0f;
}

void LogMissingTileCell(const glm::vec2& cell) {
    platform::Log::Always("未找到" + FormatArcadeCell(cell) + "坐标数据");
}

namespace {
void LogMissingCoord(const glm::vec2& coord) {
    platform::Log::Always("未找到坐标" + FormatArcadeCell(coord) + "数据");
}
}  // namespace

void ArcadeCoord::Start() {
    // emplace leaves an existing key as it is, so a second Start would not clear any faces; Init
    // does that by assigning.
    for (int y = 0; y < ARCADE_ROWS; ++y)
        for (int x = 0; x < ARCADE_COLUMNS; ++x)
            coordDict.emplace(glm::vec2(x, y), ARCADETILE_TYPE::NONE);
}

void ArcadeCoord::Init() {
    for (int y = 0; y < ARCADE_ROWS; ++y)
        for (int x = 0; x < ARCADE_COLUMNS; ++x)
            coordDict[glm::vec2(x, y)] = ARCADETILE_TYPE::NONE;
}

void ArcadeCoord::SetParam(const glm::vec2& coord, ARCADETILE_TYPE type) {
    auto it = coordDict.find(coord);
    // Looking the key up instead of using operator[] keeps a stray coordinate from becoming a new
    // cell, which the walks would then treat as part of the grid.
    if (it == coordDict.end()) {
        LogMissingCoord(coord);
        return;
    }
    it->second = type;
}

ARCADETILE_TYPE ArcadeCoord::GetParam(const glm::vec2& coord) const {
    auto it = coordDict.find(coord);
    if (it == coordDict.end()) {
        LogMissingCoord(coord);
        return ARCADETILE_TYPE::NONE;
    }
    return it->second;
}

bool ArcadeCoord::Holds(const glm::vec2& coord, ARCADETILE_TYPE type) const {
    if (type == ARCADETILE_TYPE::NONE) return false;
    auto it = coordDict.find(coord);
    return it != coordDict.end() && it->second == type;
}

void ArcadeCoord::Walk(glm::vec2 from, const glm::vec2& step, ARCADETILE_TYPE type, ArcadeCellList& out) const {
    // At most one row or column long: the grid edge is not a key and ends the walk.
    for (; Holds(from, type); from += step) out.push_back(from);
}

bool ArcadeCoord::CanCreateType(const glm::vec2& coord, ARCADETILE_TYPE type) const {
    // Each match adds 1, so only two matches on the same side reach 2 and block the face. Cells
    // off the grid add 0, so in columns 0 and 1 the left side never blocks.
    int left = Holds(coord + glm::vec2(-2, 0), type) + Holds(coord + glm::vec2(-1, 0), type);
    int up = Holds(coord + glm::vec2(0, -2), type) + Holds(coord + glm::vec2(0, -1), type);
    return left < 2 && up < 2;
}

ArcadeCellList ArcadeCoord::CanExchange(const glm::vec2& coord, ARCADETILE_TYPE type) const {
    ArcadeCellList h, v;
    // Each walk starts one step away, so the face stored at coord itself has no influence on the
    // result.
    Walk(coord + glm::vec2(-1, 0), glm::vec2(-1, 0), type, h);
    Walk(coord + glm::vec2(1, 0), glm::vec2(1, 0), type, h);
    Walk(coord + glm::vec2(0, -1), glm::vec2(0, -1), type, v);
    Walk(coord + glm::vec2(0, 1), glm::vec2(0, 1), type, v);
    // Two cells plus the tile at coord make a line of three. With 2 cells across and 1 down, only
    // the 2 across are returned.
    if (h.size() >= 2) {
        if (v.size() >= 2) h.insert(h.end(), v.begin(), v.end());
        return h;
    }
    if (v.size() >= 2) return v;
    return {};
}

ArcadeCellList ArcadeCoord::HorTypeCheck(const glm::vec2& coord, ARCADETILE_TYPE type) const {
    ArcadeCellList out;
    // Only the leftward walk includes coord, so it is listed once. If coord does not hold the
    // type, that walk is empty, yet a run starting at its right is still returned.
    Walk(coord, glm::vec2(-1, 0), type, out);
    Walk(coord + glm::vec2(1, 0), glm::vec2(1, 0), type, out);
    return out;
}

ArcadeCellList ArcadeCoord::VerTypeCheck(const glm::vec2& coord, ARCADETILE_TYPE type) const {
    ArcadeCellList out;
    Walk(coord, glm::vec2(0, -1), type, out);
    Walk(coord + glm::vec2(0, 1), glm::vec2(0, 1), type, out);
    return out;
}

ArcadeExchange Check_Exchange(ArcadeCoord& coords, const glm::vec2& cellL, ARCADETILE_TYPE faceL,
                              const glm::vec2& cellN, ARCADETILE_TYPE faceN) {
    ArcadeExchange result;
    if (!IsArcadeNeighbour(cellL, cellN)) return result;
    result.neighbours = true;

    // Both faces are written before either query. If L at (3, 0) is tried at (4, 0) while (3, 0)
    // still shows its face, the leftward walk would count L as its own neighbour.
    coords.SetParam(cellN, faceL);
    coords.SetParam(cellL, faceN);
    result.listA = coords.CanExchange(cellN, faceL);
    result.listB = coords.CanExchange(cellL, faceN);
    // Writes back the faces passed in, not ones read earlier, so the map is restored only if the
    // caller passes what the two cells hold.
    coords.SetParam(cellL, faceL);
    coords.SetParam(cellN, faceN);

    result.accepted = result.listA.size() >= 2 || result.listB.size() >= 2;
    return result;
}

std::optional<std::pair<glm::vec2, glm::vec2>> Find_Exchange(const ArcadeCoord& coords) {
    ArcadeCoord scratch = coords;  // Check_Exchange tries the faces in place
    for (const auto& [cell, face] : coords.coordDict) {
        if (face == ARCADETILE_TYPE::NONE) continue;
        // Right and down are enough: the pair with a left or upper neighbour is tried from that
        // neighbour, so each pair is tested once.
        for (const glm::vec2 step : {glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f)}) {
            const glm::vec2 other = cell + step;
            auto it = coords.coordDict.find(other);
            // Swapping equal faces changes nothing, but could still be accepted where they already
            // stand in a line, so such pairs are passed over.
            if (it == coords.coordDict.end() || it->second == ARCADETILE_TYPE::NONE || it->second == face) continue;
            if (Check_Exchange(scratch, cell, face, other, it->second).accepted) return std::make_pair(cell, other);
        }
    }
    return std::nullopt;
}
