// The arcade touch handler (press, drag, release) and the exchange it leads to. Runs every
// frame in ARCADE mode while the state is READY or GAME (swaps work during the opening drop).
#include "arcade/arcade_display.h"
#include "arcade/arcade_mgr.h"
#include "platform/input/input.h"
#include "platform/core/node.h"

namespace {
constexpr float kRayLength = 100.0f;

void ToNormal(ArcadeTile* tile) {
    if (tile) tile->ChangeState(ARCADETILE_STATE::NORMAL);
}
}  // namespace

ArcadeTile* ArcadeMgr::RayTile() {
    if (!camera_ || !physics_ || !input_) return nullptr;
    ray = camera_->ScreenPointToRay(input_->Position());
    hit = physics_->Raycast(ray.origin, ray.direction, kRayLength, layerMask);
    if (!hit) return nullptr;
    ArcadeTile* tile = TileOf(hit->node);
    // A shrinking tile has left the grid already: it cannot take part in a swap.
    if (tile && tile->CompareState(ARCADETILE_STATE::DISABLE)) return nullptr;
    return tile;
}

void ArcadeMgr::Click_Tile() {
    if (!input_) return;
    if (input_->PointerOverUi()) return;

    if (input_->Down()) {
        tile_Last = nullptr;
        touched = true;
        tile_Next = nullptr;
        if (ArcadeTile* t = RayTile()) {
            arcade_display::Play(Clips::TILE);
            tile_Last = t;
            t->ChangeState(ARCADETILE_STATE::HIGHLIGHT);
        }
    }

    if (input_->Up()) {
        if (tile_Last && tile_Next) {
            if (tile_Last != tile_Next && tile_Last->CompareState(ARCADETILE_STATE::HIGHLIGHT) &&
                tile_Next->CompareState(ARCADETILE_STATE::HIGHLIGHT)) {
                Exchange_Checked();
            } else {
                ToNormal(tile_Last);
                ToNormal(tile_Next);
            }
        }
        // Also turns the two exchanging tiles from MOVEMENT back to NORMAL at once.
        ToNormal(tile_Last);
        ToNormal(tile_Next);
        touched = false;
        tile_Last = tile_Next = nullptr;
        return;
    }

    if (!touched) return;
    ArcadeTile* t = RayTile();
    if (t && t == tile_Next) return;
    if (t && t->CompareState(ARCADETILE_STATE::NORMAL)) {
        ToNormal(tile_Next);
        tile_Next = t;
        t->ChangeState(ARCADETILE_STATE::HIGHLIGHT);
        return;
    }
    ToNormal(tile_Next);
    tile_Next = nullptr;
}

void ArcadeMgr::Exchange_Checked() {
    if (!tile_Last || !tile_Next) return;
    ArcadeTile* last = tile_Last;
    ArcadeTile* next = tile_Next;
    const ArcadeExchange ex = Check_Exchange(coords, last->coord, last->type, next->coord, next->type);
    if (!ex.neighbours) return;
    ++swaps_Tried;
    arcade_display::Play(Clips::TILE);
    const glm::vec2 cellL = last->coord;
    const glm::vec2 cellN = next->coord;
    if (ex.accepted) {
        last->Exchange(cellN, ex.listA);
        next->Exchange(cellL, ex.listB);
    } else {
        last->Exchange(cellN);
        next->Exchange(cellL);
    }
}
