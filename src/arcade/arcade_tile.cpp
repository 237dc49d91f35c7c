// The arcade tile's states, outline and animations. ArcadeMgr drives them from touches,
// exchanges and line removal.
#include "arcade/arcade_tile.h"

#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/node.h"
#include "platform/core/mesh_kinds.h"
#include "platform/core/tween.h"

namespace {
constexpr float kExchangeSeconds = 0.1f;
constexpr float kBounceOutSeconds = 0.1f;
constexpr float kBounceBackSeconds = 0.15f;
constexpr float kShrinkSeconds = 0.2f;
// Must stay shorter than kExchangeSeconds: when the move ends, the line check reads coord, which
// this delayed step has to have written by then.
constexpr float kCellUpdateDelay = 0.05f;
}  // namespace

glm::vec3 ArcadeTile::Position() const { return node_ ? node_->WorldPosition() : glm::vec3(0.0f); }

void ArcadeTile::Init(const glm::vec2& cell, ARCADETILE_TYPE face) {
    // Outdates any cell update still waiting from the tile's previous use, which compares the
    // number it captured with this one.
    ++generation_;
    type = face;
    coord = cell;
    if (node_) {
        node_->meshKind = platform::render::kMeshArcadeTile;
        node_->meshVariant = ArcadeMgr::Instance ? ArcadeMgr::Instance->Get_TileMesh(face) : 0;
        // Captured once, while still zero. A shrunk tile comes back with a local scale of zero, so
        // reading it again would leave the tile invisible.
        if (scaleBase == glm::vec3(0.0f)) scaleBase = node_->localScale;
        node_->localScale = scaleBase;
    }
    // Must exist before ChangeState, which sets its enabled flag; a finished removal leaves the
    // pointer null.
    highlightCom = std::make_unique<ArcadeOutline>();
    highlightCom->color = highlight;
    ChangeState(ARCADETILE_STATE::NORMAL);
}

void ArcadeTile::ChangeState(ARCADETILE_STATE s) {
    state = s;
    if (highlightCom) highlightCom->enabled = s == ARCADETILE_STATE::HIGHLIGHT;
    SyncLook();
}

void ArcadeTile::SyncLook() {
    if (!node_) return;
    const bool outlined = highlightCom && highlightCom->enabled;
    node_->meshFlags = outlined ? (node_->meshFlags | platform::render::kFlagOutlined)
                                : (node_->meshFlags & ~uint32_t(platform::render::kFlagOutlined));
    if (outlined) node_->color = highlightCom->color;
    else node_->color = glm::vec4(1.0f);
}

// At 0.05 s coord and the maps take the new cell; at 0.1 s the tile lands, turns NORMAL and passes
// on any line found from that new coord.
void ArcadeTile::Exchange(const glm::vec2& cell, const ArcadeCellList& coords) {
    ChangeState(ARCADETILE_STATE::MOVEMENT);
    ArcadeMgr* mgr = ArcadeMgr::Instance;
    if (!mgr || !tweens_) return;
    // The maps learn of the move halfway, so both tiles have been written before either lands.
    GameMgr::InvokeEvent(kCellUpdateDelay, [this, cell, life = generation_] {
        // A tile being removed keeps its old coord, the cell its shrink will empty.
        if (life != generation_ || state == ARCADETILE_STATE::DISABLE) return;
        coord = cell;
        if (ArcadeMgr::Instance) ArcadeMgr::Instance->Set_CoordParam(cell, this);
    });
    tweens_->Move(node_, mgr->Get_CoordPosition(cell), kExchangeSeconds)
        .Owner(this)
        .OnComplete([this, coords] {
            ChangeState(ARCADETILE_STATE::NORMAL);
            ArcadeCellList line = CompleteLine(coords, coord);
            if (!line.empty() && ArcadeMgr::Instance) ArcadeMgr::Instance->Checked(line);
        });
}

// Neither coord nor the maps change, so home is still the tile's own cell. The way out takes 0.1 s
// and the delayed way back ends at 0.25 s.
void ArcadeTile::Exchange(const glm::vec2& cell) {
    ChangeState(ARCADETILE_STATE::MOVEMENT);
    ArcadeMgr* mgr = ArcadeMgr::Instance;
    if (!mgr || !tweens_) return;
    const glm::vec3 there = mgr->Get_CoordPosition(cell);
    const glm::vec3 home = mgr->Get_CoordPosition(coord);
    tweens_->Move(node_, there, kBounceOutSeconds).Owner(this).Easing(platform::Ease::Linear);
    tweens_->Move(node_, home, kBounceBackSeconds)
        .Owner(this)
        .Delay(kBounceOutSeconds)
        .Easing(platform::Ease::Linear)
        .OnComplete([this] { ChangeState(ARCADETILE_STATE::NORMAL); });
}

// DISABLE with an outline means still shrinking: a second animated call is ignored, but a
// non-animated one may cut the shrink short. Without an outline, both return at once.
void ArcadeTile::Remove(bool animated) {
    // A tile in two lines at once is removed once: a second removal would hand the same
    // object back to the pool twice.
    if (state == ARCADETILE_STATE::DISABLE && (animated || !highlightCom)) return;
    ChangeState(ARCADETILE_STATE::DISABLE);
    if (!animated) {
        if (tweens_) tweens_->Kill(this);
        highlightCom.reset();
        return;
    }
    if (!tweens_) return;
    // Has to come before Scale, which has the same owner and would be killed too.
    tweens_->Kill(this);
    tweens_->Scale(node_, glm::vec3(0.0f), kShrinkSeconds).Owner(this).OnComplete([this] {
        if (ArcadeMgr* m = ArcadeMgr::Instance) {
            m->Set_CoordParam(coord, nullptr);
            m->RemoveTile(this);
        }
        highlightCom.reset();
    });
}
