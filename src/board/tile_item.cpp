// TileItem: states and what each does to body, collider, outline, detector and look; the
// initialisations and the overlap detector. Flights live in tile_item_flights.cpp.
#include "board/tile_item.h"

#include <algorithm>

#include "board/tile_look.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"

// The switch has no default; a value outside the enum falls through to the empty name.
std::string_view TileStateName(TILE_STATE s) {
    switch (s) {
        case TILE_STATE::NORMAL: return "NORMAL";
        case TILE_STATE::HIGHLIGHT: return "HIGHLIGHT";
        case TILE_STATE::MOVEMENT: return "MOVEMENT";
        case TILE_STATE::SUSPEND: return "SUSPEND";
        case TILE_STATE::DISABLE: return "DISABLE";
    }
    return "";
}

// The node's scale is taken here as the resting size that later flights restore, so the node must
// arrive unscaled by any tween. The trigger callbacks and owner pointers keep `this`, so the item
// must stay at its address while they are in use.
TileItem::TileItem(platform::Node* n, platform::RigidBody* body, platform::TriggerVolume* trigger,
                   TILE_LENGTH len)
    : length(len), node(n), rigidbodyCom(body), triggerCom(trigger) {
    node->owner = this;
    colliderObj = node->Find("Collider");
    triggerObj = node->Find("Trigger");
    if (colliderObj) colliderObj->owner = this;
    if (triggerObj) triggerObj->owner = this;
    scaleBase = node->localScale;
    if (triggerCom) {
        triggerCom->SetEnabled(false);
        triggerCom->onEnter = [this](platform::Node* other, const std::string& tag, int) {
            if (tag == "Tile") OnTriggerEnter(FromNode(other));
        };
        triggerCom->onLeave = [this](platform::Node* other, const std::string& tag, int) {
            if (tag == "Tile") OnTriggerExit(FromNode(other));
        };
    }
    ChangeState(TILE_STATE::DISABLE);
}

// The nearest owner going upwards wins. The cast is unchecked, so that owner must be a TileItem.
TileItem* TileItem::FromNode(platform::Node* n) {
    for (; n; n = n->Parent())
        if (n->owner) return static_cast<TileItem*>(n->owner);
    return nullptr;
}

// Turns the node's local up axis into world space. A tile standing exactly on edge has y = 0 and
// does not count as face down.
bool TileItem::FaceDown() const {
    glm::vec3 up = node->WorldRotation() * glm::vec3(0, 1, 0);
    return up.y < 0.0f;
}

void TileItem::ChangeMaterial(int index) {
    if (index == 0) node->meshFlags |= tile_look::kFlagDimmed;
    else node->meshFlags &= ~static_cast<uint32_t>(tile_look::kFlagDimmed);
}

// Sets the colour and allows the outline, but leaves it dark until HIGHLIGHT asks for it.
void TileItem::AddOutline() {
    highlightCom = true;
    node->color = highlight;
    SetOutline(false);
}

void TileItem::RemoveOutline() {
    SetOutline(false);
    highlightCom = false;
}

// Switching on needs AddOutline first; switching off works regardless, which RemoveOutline relies
// on.
void TileItem::SetOutline(bool on) {
    const uint32_t bits = tile_look::kFlagOutlined | tile_look::kFlagHighlight;
    if (on && highlightCom) node->meshFlags |= bits;
    else node->meshFlags &= ~bits;
}

// Touches the body only on a real change, as the two setters below do, so ChangeState may be
// repeated freely.
void TileItem::SetBodyHeld(bool held) {
    if (rigidbodyCom && rigidbodyCom->IsKinematic() != held) rigidbodyCom->SetKinematic(held);
}

void TileItem::SetColliderOn(bool on) {
    if (rigidbodyCom && rigidbodyCom->ColliderEnabled() != on) rigidbodyCom->SetColliderEnabled(on);
}

void TileItem::SetDetectorOn(bool on) {
    // Outside point-pattern levels the detector never runs.
    if (!GameMgr::Matching) on = false;
    if (triggerCom && triggerCom->Enabled() != on) triggerCom->SetEnabled(on);
}

// Each case sets hold, collider, outline and detector in full, so the result does not depend on
// the state before. A prop tile skips the look changes.
void TileItem::ChangeState(TILE_STATE s) {
    state = s;
    const bool pattern = GameMgr::Matching;
    switch (s) {
        case TILE_STATE::NORMAL:
            if (!CompareProp()) ChangeMaterial(1);
            // Pattern tiles stay fixed in their layout; elsewhere a NORMAL tile is released to the
            // physics.
            SetBodyHeld(pattern);
            SetColliderOn(true);
            SetOutline(false);
            SetDetectorOn(true);
            break;
        case TILE_STATE::HIGHLIGHT:
            SetBodyHeld(true);
            SetColliderOn(true);
            SetOutline(true);
            SetDetectorOn(true);
            break;
        case TILE_STATE::MOVEMENT:
            SetBodyHeld(true);
            SetColliderOn(pattern);
            SetOutline(false);
            SetDetectorOn(false);
            break;
        case TILE_STATE::SUSPEND:
            SetBodyHeld(true);
            SetColliderOn(false);
            SetOutline(false);
            SetDetectorOn(false);
            break;
        case TILE_STATE::DISABLE:
            if (!CompareProp()) ChangeMaterial(0);
            SetBodyHeld(true);
            SetColliderOn(pattern);
            SetOutline(false);
            // A covered tile must keep detecting, since OnTriggerExit is what brings it back to
            // NORMAL.
            SetDetectorOn(true);
            break;
    }
}

void TileItem::PaintFaces() {
    node->meshVariant = tile_look::FaceVariant(type);
}

// The type is set before ChangeState, which reads it to tell a prop from other tiles.
void TileItem::Init(TILE_TYPE t, glm::vec3 force) {
    type = t;
    PaintFaces();
    SetDetectorOn(false);
    AddOutline();
    ChangeState(TILE_STATE::NORMAL);
    if (colliderObj && TileMgr::Instance) {
        // The collider grows back over a second so that bodies dropped close together part gently.
        colliderObj->localScale = glm::vec3(0.0f);
        TileMgr::Instance->App().tweens.Scale(colliderObj, glm::vec3(1.0f), 1.0f).Owner(this);
    }
    // Comes after NORMAL, which has released the body outside pattern levels.
    if (rigidbodyCom && force != glm::vec3(0.0f)) rigidbodyCom->AddVelocity(force);
}

void TileItem::Init_Matching(TILE_TYPE t, glm::vec3 targetPos) {
    type = t;
    matchPos = targetPos;
    PaintFaces();
    // Neighbours left over from earlier would keep `blocked` from emptying, and the tile would
    // stay covered. Cleared before NORMAL turns the detector back on.
    blocked.clear();
    SetDetectorOn(false);
    AddOutline();
    ChangeState(TILE_STATE::NORMAL);
    if (colliderObj) colliderObj->localScale = glm::vec3(1.0f);
    if (TileMgr::Instance) TileMgr::Instance->App().tweens.Move(node, matchPos, 0.4f).Owner(this);
}

// Starts held in DISABLE and shows the offer at once. `prop_param` is kept because Suspending
// shows the same offer again when the tile is picked.
void TileItem::Init_Prop() {
    type = TILE_TYPE::DRAGON_PROP;
    node->meshVariant = 0;
    SetDetectorOn(false);
    node->localScale = scaleBase;
    AddOutline();
    ChangeState(TILE_STATE::DISABLE);
    prop_param = Reward_Param{};
    prop_param.callback_Confirm = [] {
        if (GameMgr::Instance) GameMgr::Instance->Game_Prop(1, true);
        if (TileMgr::Instance) TileMgr::Instance->Remove_PropTile(true);
    };
    prop_param.callback_Cancel = [] {
        if (TileMgr::Instance) TileMgr::Instance->Create_PropTile(true);
    };
    if (RewardMgr::Instance) RewardMgr::Instance->ShowPropReward(prop_param);
}

void TileItem::Highlighting(bool on) {
    if (on) {
        if (GameMgr::Instance) GameMgr::Instance->Game_Vibration(false);
        ChangeState(TILE_STATE::HIGHLIGHT);
    } else {
        ChangeState(TILE_STATE::NORMAL);
    }
}

// The first neighbour disables the tile; further ones just join the list.
void TileItem::OnTriggerEnter(TileItem* other) {
    if (!other || other == this) return;
    if (other->CompareState(TILE_STATE::MOVEMENT)) return;
    // A second entry for one neighbour would outlive the single erase in OnTriggerExit and block
    // the tile for good.
    if (std::find(blocked.begin(), blocked.end(), other) != blocked.end()) return;
    blocked.push_back(other);
    if (!CompareState(TILE_STATE::DISABLE)) ChangeState(TILE_STATE::DISABLE);
}

// Only a neighbour in MOVEMENT is struck off; one in another state stays listed even if its
// overlap ends. With A and B listed, A flying off leaves the tile disabled, and B following frees
// it.
void TileItem::OnTriggerExit(TileItem* other) {
    if (!other) return;
    auto it = std::find(blocked.begin(), blocked.end(), other);
    if (it == blocked.end() || !other->CompareState(TILE_STATE::MOVEMENT)) return;
    blocked.erase(it);
    if (blocked.empty() && !CompareState(TILE_STATE::NORMAL)) ChangeState(TILE_STATE::NORMAL);
}
