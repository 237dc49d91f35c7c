// TileItem's flights: a pick into the bar, the push back onto the table, leaving in a meld,
// closing up within the bar, and the return to the pool.
#include <algorithm>
#include <cmath>

#include "bar/tile_bar.h"
#include "board/pool_mgr.h"
#include "board/tile_item.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "ui/canvas_mgr.h"
#include "ui/message_mgr.h"
#include "ui/sound_mgr.h"

namespace {
platform::Tweens& Tw() { return TileMgr::Instance->App().tweens; }
const glm::quat kUpright{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kPi = 3.14159265f;
// The look of a flight into the bar (data/effects.json), the defaults without a screen.
EffectItem::FlightLook Flight() {
    return CanvasMgr::Instance ? CanvasMgr::Instance->effects.Values().flight : EffectItem::FlightLook{};
}
}  // namespace

void TileItem::Suspending() {
    SoundMgr::PlayOneShot(Clips::TILE);
    if (CompareProp()) {
        if (RewardMgr::Instance) RewardMgr::Instance->ShowPropReward(prop_param);
        Tw().Scale(node, glm::vec3(0.0f), 0.25f).Owner(this).OnComplete([this] {
            ChangeState(TILE_STATE::DISABLE);
        });
        return;
    }
    TileBar* bar = TileBar::Instance;
    if (!bar || !bar->Containable(length)) {
        Highlighting(false);
        MessageMgr::ShowMessageKey("msg_no_room");
        return;
    }
    ChangeState(TILE_STATE::MOVEMENT);
    bar->suspends.push_back(this);
    glm::vec3 target = bar->Get_SlotPosition(this);
    Tw().Rotate(node, kUpright, 0.2f).Owner(this);
    // The straight eased flight, bent on an arc that is nothing at either end: the same
    // duration and landing point, a toss on the way. The arc bows sideways in the table's plane,
    // up the screen, not towards the camera: from above, a lift shows only as a shadow cast aside
    // onto the felt and onto the tiles resting in the bar.
    const glm::vec3 from = node->WorldPosition();
    glm::vec2 side{from.z - target.z, target.x - from.x};  // across the flight, in the table's plane
    const float across = glm::length(side);
    side = across > 1e-4f ? side / across : glm::vec2(0.0f);
    if (side.y < 0.0f) side = -side;  // the side up the screen
    const glm::vec3 bow = glm::vec3(side.x, 0.0f, side.y) * Flight().lift;
    Tw().Value(0.0f, 1.0f, 0.2f, [this, from, target, bow](float e) {
            const float arc = e >= 1.0f ? 0.0f : std::sin(kPi * e);
            node->SetWorldPosition(e >= 1.0f ? target : from + (target - from) * e + bow * arc);
        })
        .Target(node)
        .Owner(this)
        .OnComplete([this] {
            ChangeState(TILE_STATE::SUSPEND);
            if (TileBar* b = TileBar::Instance) {
                auto& s = b->suspends;
                s.erase(std::remove(s.begin(), s.end(), this), s.end());
                b->Check_Matching(this);
            }
            // A tile that stays in the bar lands with a squash; a meld's tile is already leaving.
            if (CompareState(TILE_STATE::SUSPEND)) Squash();
        });
}

void TileItem::Squash() {
    const EffectItem::FlightLook look = Flight();
    if (look.squash <= 0.0f || look.squashSeconds <= 0.0f) return;
    const glm::vec3 base = scaleBase;
    const float amount = look.squash;
    Tw().Value(0.0f, 1.0f, look.squashSeconds, [this, base, amount](float t) {
            // Flattens quickly, springs back past its shape a little, settles.
            const float w = t >= 1.0f ? 0.0f : std::sin(kPi * 1.5f * t) * (1.0f - t) * (1.0f - t) * 1.6f;
            node->localScale = base * glm::vec3(1.0f + amount * w, 1.0f - amount * w, 1.0f - amount * w);
        })
        .Easing(platform::Ease::Linear)
        .Target(node)
        .Owner(this);
}

void TileItem::Pushing() {
    if (CompareProp()) {
        node->localRotation = kUpright;
        node->SetWorldPosition({0.0f, 20.0f, -1.0f});
        Tw().Scale(node, scaleBase, 0.25f).Owner(this).OnComplete([this] {
            // NORMAL has to come first: outside pattern levels it makes the body dynamic, and the
            // downward velocity is meant for a moving body.
            ChangeState(TILE_STATE::NORMAL);
            if (rigidbodyCom) rigidbodyCom->AddVelocity({0.0f, -10.0f, 0.0f});
        });
        return;
    }
    if (GameMgr::Matching) {
        // The cover list is rebuilt from nothing: the detector stays off on the way home and
        // NORMAL restarts it at `matchPos`.
        blocked.clear();
        SetDetectorOn(false);
        Tw().Move(node, matchPos, 0.5f).Owner(this).OnComplete([this] { ChangeState(TILE_STATE::NORMAL); });
        return;
    }
    // Lifts the tile 10 units, then carries it to z = 0 at that height, and only then lets it
    // drop. From (2, 1, -6) it passes (2, 11, -6) and (2, 11, 0).
    glm::vec3 up = node->WorldPosition() + glm::vec3(0.0f, 10.0f, 0.0f);
    Tw().Move(node, up, 0.2f).Owner(this).OnComplete([this] {
        glm::vec3 p = node->WorldPosition();
        Tw().Move(node, {p.x, p.y, 0.0f}, 0.5f).Owner(this).OnComplete([this] {
            ChangeState(TILE_STATE::NORMAL);
        });
    });
}

void TileItem::Matching(glm::vec3 pos) {
    Tw().Kill(this);  // a close-up still pending would drag the tile back
    node->localScale = scaleBase;  // nor may a landing squash outlive its tween
    ChangeState(TILE_STATE::MOVEMENT);
    Tw().Move(node, pos, 0.2f).Owner(this).OnComplete([this] {
        glm::vec3 centre = TileBar::Instance ? TileBar::Instance->Get_CenterPosition() : node->WorldPosition();
        Tw().Move(node, centre, 0.5f).Owner(this).OnComplete([this] {
            RemoveOutline();
            ChangeState(TILE_STATE::DISABLE);
            PoolMgr::Instance().Push(node);
        });
    });
}

void TileItem::Matching() {
    Tw().Kill(this);
    node->localScale = scaleBase;
    if (CompareState(TILE_STATE::NORMAL)) Tw().Rotate(node, kUpright, 0.2f).Owner(this);
    ChangeState(TILE_STATE::MOVEMENT);
    glm::vec3 centre = TileBar::Instance ? TileBar::Instance->Get_CenterPosition() : node->WorldPosition();
    Tw().Move(node, centre, 0.5f).Owner(this).OnComplete([this] {
        RemoveOutline();
        ChangeState(TILE_STATE::DISABLE);
        PoolMgr::Instance().Push(node);
    });
}

void TileItem::Movement(glm::vec3 pos) {
    if (node->WorldPosition() == pos) return;
    // The 0.2 s delay equals the length of the flight into the bar; the state is left alone.
    Tw().Move(node, pos, 0.2f).Delay(0.2f).Owner(this);
}

void TileItem::Recycling() {
    // A flight still under way must not land in a bar that has been cleared.
    if (TileMgr::Instance) Tw().Kill(this);
    RemoveOutline();
    ChangeState(TILE_STATE::DISABLE);
    node->localRotation = kUpright;
    node->localScale = scaleBase;
    // Killing the tweens can stop Init's growth of the collider halfway, so full size is restored
    // by hand.
    if (colliderObj) colliderObj->localScale = glm::vec3(1.0f);
    PoolMgr::Instance().Push(node);
}
