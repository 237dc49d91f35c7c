// The tile picker (press, slide, release through camera rays against the tile layer), the
// prop tile, and the search for a point of a tile that a ray really hits (automation taps).
#include <algorithm>
#include <array>

#include "board/pool_mgr.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "ui/guide_mgr.h"
#include "ui/message_mgr.h"

namespace {
constexpr float kRayLength = 100.0f;

bool Pickable(const TileItem* t) {
    return t && (t->CompareState(TILE_STATE::NORMAL) || t->CompareState(TILE_STATE::HIGHLIGHT));
}

// Acts only on a tile that is still lit, so one that has moved on to another state, such as a tile
// just picked, is left as it is.
void Unlight(TileItem* t) {
    if (t && t->CompareState(TILE_STATE::HIGHLIGHT)) t->Highlighting(false);
}
}  // namespace

// Handles one frame of a touch. clicked stays true from press to release, and meanwhile the ray
// moves the highlight to the tile under the finger. The release comes before the ray is cast, so
// it picks the tile selected in an earlier frame.
void TileMgr::Click_Tile() {
    if (!GameMgr::CompareState(GAME_STATE::GAME)) return;
    if (input_.PointerOverUi()) {
        clicked = false;
        return;
    }
    if (input_.Down()) {
        if (clicked) return;
        clicked = true;
    }
    if (input_.Up()) {
        clicked = false;
        if (tile_Selected && Pickable(tile_Selected)) {
            bool pick = true;
            if (GuideMgr::Guiding) {
                GuideMgr* guide = GuideMgr::Instance;
                // The guide's index counts from 1: at index 2 the expected tile is tiles_Guide[1].
                // Index 0 or a missing guide gives -1, which lets no tile through.
                const int expected = guide ? guide->index - 1 : -1;
                pick = expected >= 0 && expected < static_cast<int>(tiles_Guide.size()) &&
                       tiles_Guide[static_cast<size_t>(expected)] == tile_Selected;
                if (!pick) {
                    tile_Selected->Highlighting(false);
                    if (guide) guide->Nudge();  // not this one: the hand beats over the right tile
                }
            }
            if (pick) {
                if (first_Tips) {
                    first_Tips = false;
                    MessageMgr::HideTips();
                }
                tile_Selected->Suspending();
                if (GuideMgr::Guiding && GuideMgr::Instance) GuideMgr::Instance->ShowGuide(GuideMgr::Instance->index + 1);
                if (GameMgr::Instance) GameMgr::Instance->Game_ShakeTip(false);
            }
        }
        // Forgotten on every release, picked or not, so the next press starts without a selection.
        tile_Lasted = nullptr;
        tile_Selected = nullptr;
    }
    // The ray is cast only while the finger is down.
    if (!clicked) return;

    platform::Ray ray = camera_.ScreenPointToRay(input_.Position());
    std::optional<platform::RaycastHit> hit = physics_.Raycast(ray.origin, ray.direction, kRayLength, layerMask);
    if (!hit) {
        Unlight(tile_Lasted);
        tile_Lasted = nullptr;
        tile_Selected = nullptr;
        return;
    }
    TileItem* tile = TileItem::FromNode(hit->node);
    // A tile in any other state still stops the ray: nothing beneath it gets selected, and the
    // tile lit before goes dark.
    if (tile && !Pickable(tile)) {
        Unlight(tile_Lasted);
        tile_Lasted = nullptr;
        tile = nullptr;
    }
    tile_Selected = tile;
    if (!tile) return;
    if (!tile->CompareState(TILE_STATE::HIGHLIGHT)) tile->Highlighting(true);
    // tile_Lasted remembers which tile is lit. Sliding from one tile to the next lights the new
    // one, darkens the old one and stores the new one.
    if (tile != tile_Lasted) {
        Unlight(tile_Lasted);
        tile_Lasted = tile;
    }
}

// Serves two calls: with pushing set it only pushes a prop that exists; otherwise it may drop a
// new one, if none is out and the board is not a point pattern.
void TileMgr::Create_PropTile(bool pushing) {
    if (pushing) {
        if (tile_PropItem) tile_PropItem->Pushing();
        return;
    }
    if (tile_PropItem || GameMgr::Matching) return;
    // The higher tile_PropProb is, the more draws pass; at 10 or above no draw from this range
    // would be turned away.
    if (platform::Random::Range(0, 10) >= tile_PropProb) return;
    tile_PropItem = Take(*tile_Prop, {0.0f, 20.0f, -1.0f}, nullptr);
    tile_PropItem->Init_Prop();
}

void TileMgr::Remove_PropTile(bool used) {
    if (tile_PropItem) {
        tile_PropItem->Recycling();
        tile_PropItem = nullptr;
    }
    // Each use makes the next prop rarer, but never impossible: from 5 the value goes to 3, then
    // 1, and stays at 1.
    if (used) tile_PropProb = std::clamp(tile_PropProb - 2, 1, 10);
}

// Projects sample points of the tile to the screen and casts a ray back through each one. A point
// counts only if that ray meets this very tile first, so spots covered by another tile are passed
// over; nullopt means no sample could be reached.
std::optional<glm::vec2> TileMgr::Find_HitPoint(TileItem* tile) const {
    if (!tile || !tile->node->ActiveInHierarchy()) return std::nullopt;
    const platform::Node* cam = camera_.GetNode();
    if (!cam) return std::nullopt;
    const glm::vec3 eye = cam->WorldPosition();
    const glm::mat4 world = tile->node->WorldMatrix();
    const glm::vec3 half = tile == tile_PropItem ? sizes_.prop * 0.5f
                           : tile->length == TILE_LENGTH::DOUBLE ? sizes_.dbl * 0.5f
                                                                 : sizes_.single * 0.5f;
    // The six faces, most camera-facing first; on each, the centre and then a grid towards the edges.
    struct Face { glm::vec3 n, u, v; float facing; };
    std::array<Face, 6> faces{};
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int fi = 0;
    for (int a = 0; a < 3; ++a)
        for (float sgn : {1.0f, -1.0f}) {
            glm::vec3 n = axes[a] * sgn;
            glm::vec3 centre = glm::vec3(world * glm::vec4(n * half, 1.0f));
            // With w = 0 the matrix turns the normal without moving it. Its dot product with the
            // direction to the eye is positive when the face looks towards the camera.
            glm::vec3 nw = glm::normalize(glm::vec3(world * glm::vec4(n, 0.0f)));
            faces[static_cast<size_t>(fi++)] = {n, axes[(a + 1) % 3], axes[(a + 2) % 3],
                                                glm::dot(nw, glm::normalize(eye - centre))};
        }
    std::sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) { return x.facing > y.facing; });
    static constexpr float kSteps[] = {0.0f, 0.4f, -0.4f, 0.8f, -0.8f};
    for (const Face& f : faces) {
        // The faces are sorted by facing, so after the first one turned away all the rest are too.
        if (f.facing <= 0.0f) break;
        for (float su : kSteps)
            for (float sv : kSteps) {
                // The dot product picks the half extent along the axis in question. On a single
                // tile 1.0 wide that is 0.5, so a step of 0.8 lands 0.4 from the centre, still
                // inside the edge. Each face offers 5 x 5 = 25 points, the centre first.
                glm::vec3 local = f.n * half + f.u * (su * glm::dot(glm::abs(f.u), half)) +
                                  f.v * (sv * glm::dot(glm::abs(f.v), half));
                glm::vec3 p = glm::vec3(world * glm::vec4(local, 1.0f));
                platform::ScreenPoint sp = camera_.WorldToScreen(p);
                if (!sp.inFront || !camera_.InsideCanvas(sp.canvas)) continue;
                platform::Ray ray = camera_.ScreenPointToRay(sp.canvas);
                auto hit = physics_.Raycast(ray.origin, ray.direction, kRayLength, layerMask);
                if (hit && TileItem::FromNode(hit->node) == tile) return sp.canvas;
            }
    }
    return std::nullopt;
}
