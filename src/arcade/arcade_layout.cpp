// The fresh layout of an arcade round and the small helpers of line removal and payout.
// Called by ArcadeMgr; everything random goes through platform::Random.
#include "arcade/arcade_layout.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/random.h"

bool IsArcadeCornerCell(const glm::vec2& cell) { return cell.y <= 1 && cell.x >= 7; }

glm::vec3 ArcadeTileOffset(const glm::vec2& cell) { return glm::vec3(1.45f * cell.x, -1.8f * cell.y, 0.0f); }

ARCADETILE_TYPE Get_RandomType(const ArcadeCoord& coords, const glm::vec2& cell) {
    // The two cells to the left and the two above rule out at most two of the four faces,
    // so the redraw always ends.
    ARCADETILE_TYPE face;
    do {
        face = static_cast<ARCADETILE_TYPE>(platform::Random::Range(0, ARCADETILE_FACES));
    } while (!coords.CanCreateType(cell, face));
    return face;
}

std::vector<ARCADETILE_TYPE> Get_TileTypes(ArcadeCoord& coords) {
    std::vector<ARCADETILE_TYPE> tileTypes;
    tileTypes.reserve(ARCADE_CELLS);
    std::vector<ARCADETILE_TYPE> remembered;  // the corner block's two faces, in drawing order
    for (int y = 0; y < ARCADE_ROWS; ++y) {
        for (int x = 0; x < ARCADE_COLUMNS; ++x) {
            glm::vec2 cell(x, y);
            bool corner = IsArcadeCornerCell(cell);
            ARCADETILE_TYPE face;
            if (!corner || remembered.size() < 2) {
                face = Get_RandomType(coords, cell);
            } else if (coords.CanCreateType(cell, remembered[0])) {
                face = remembered[0];
            } else if (coords.CanCreateType(cell, remembered[1])) {
                face = remembered[1];
            } else {
                face = Get_RandomType(coords, cell);
            }
            coords.SetParam(cell, face);
            tileTypes.push_back(face);
            if (corner && remembered.size() <= 1 &&
                std::find(remembered.begin(), remembered.end(), face) == remembered.end())
                remembered.push_back(face);
        }
    }
    return tileTypes;
}

int RandomRate(const std::vector<int>& rate, int total) {
    float r = platform::Random::Range(1.0f, static_cast<float>(total));
    long long sum = 0;
    for (std::size_t i = 0; i < rate.size(); ++i) {
        sum += rate[i];
        if (r < static_cast<float>(sum)) return static_cast<int>(i);
    }
    return 0;
}

ArcadeCellList CompleteLine(const ArcadeCellList& carried, const glm::vec2& ownCell) {
    if (carried.size() < 2) return {};
    ArcadeCellList line = carried;
    line.push_back(ownCell);
    return line;
}

int ArcadePayoutCount(std::size_t cells) { return 3 * static_cast<int>(cells); }

void LogLineCellMissing() { platform::Log::Always("检测数据异常"); }
