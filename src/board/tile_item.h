// One physical tile: its face, its five states and what each does to body, collider, outline
// and look; its flights to and from the bar; the overlap detector of point-pattern levels; the
// prop tile's offer. TileMgr makes one for every body the pool hands out and drives it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "board/tile_type.h"
#include "ui/reward_mgr.h"

namespace platform {
class Node;
class RigidBody;
class TriggerVolume;
}  // namespace platform

enum class TILE_STATE : int32_t { NORMAL = 0, HIGHLIGHT = 1, MOVEMENT = 2, SUSPEND = 3, DISABLE = 4 };
std::string_view TileStateName(TILE_STATE s);

class TileItem {
public:
    // `node` is the body's root; its children "Collider" and "Trigger" carry the box collider
    // and the overlap detector. The item becomes the owner of the node and of both children.
    TileItem(platform::Node* node, platform::RigidBody* body, platform::TriggerVolume* trigger,
             TILE_LENGTH length);

    // Serial number of the current use, stable while the tile is in play (automation ids).
    int id = 0;
    TILE_TYPE type = TILE_TYPE::BAM_1;
    TILE_STATE state = TILE_STATE::DISABLE;
    TILE_LENGTH length = TILE_LENGTH::SINGLE;
    glm::vec4 highlight{1.0f};
    std::vector<TileItem*> blocked;
    glm::vec3 matchPos{0.0f};
    platform::Node* triggerObj = nullptr;
    glm::vec3 scaleBase{1.0f};
    Reward_Param prop_param;

    platform::Node* node = nullptr;
    platform::Node* colliderObj = nullptr;
    platform::RigidBody* rigidbodyCom = nullptr;
    platform::TriggerVolume* triggerCom = nullptr;
    bool highlightCom = false;  // the outline effect is attached

    void Init(TILE_TYPE t, glm::vec3 force);
    void Init_Matching(TILE_TYPE t, glm::vec3 targetPos);
    void Init_Prop();

    void ChangeState(TILE_STATE s);
    bool CompareState(TILE_STATE s) const { return state == s; }
    bool CompareProp() const { return type == TILE_TYPE::DRAGON_PROP; }
    // 0 the dimmed look, 1 the normal look.
    void ChangeMaterial(int index);

    void Highlighting(bool on);
    void Suspending();
    void Pushing();
    void Matching(glm::vec3 pos);
    void Matching();
    void Movement(glm::vec3 pos);
    // The landing squash of a tile that stays in the bar (presentation only).
    void Squash();
    void Recycling();

    // The overlap detector's reports (point-pattern levels).
    void OnTriggerEnter(TileItem* other);
    void OnTriggerExit(TileItem* other);

    // The face is turned towards the table.
    bool FaceDown() const;
    // The tile a node belongs to (the node itself or one of its parents), or null.
    static TileItem* FromNode(platform::Node* n);

private:
    void AddOutline();
    void RemoveOutline();
    void SetOutline(bool on);
    void SetBodyHeld(bool held);
    void SetColliderOn(bool on);
    void SetDetectorOn(bool on);
    void PaintFaces();
};
