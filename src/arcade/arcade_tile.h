// One tile of the arcade grid: its cell, face and state, its selection outline, and its
// exchange, bounce and shrink animations. Made by ArcadeMgr for each pooled tile object.
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "arcade/arcade_coord.h"
#include "arcade/arcade_types.h"

namespace platform {
class Node;
class Tweens;
}  // namespace platform

// The outline effect on one tile: its colour and whether it shows.
struct ArcadeOutline {
    glm::vec4 color{1.0f};
    bool enabled = false;
};

class ArcadeTile {
public:
    ArcadeTile(platform::Node* node, platform::Tweens* tweens) : node_(node), tweens_(tweens) {}

    glm::vec2 coord{0.0f};
    glm::vec4 highlight{1.0f};
    ARCADETILE_TYPE type = ARCADETILE_TYPE::NONE;
    ARCADETILE_STATE state = ARCADETILE_STATE::DISABLE;
    glm::vec3 scaleBase{0.0f};
    std::unique_ptr<ArcadeOutline> highlightCom;

    platform::Node* GetNode() const { return node_; }
    glm::vec3 Position() const;

    // Restores a reused tile fully: face, cell, mesh, scale, a fresh outline, NORMAL.
    void Init(const glm::vec2& cell, ARCADETILE_TYPE face);
    void ChangeState(ARCADETILE_STATE s);
    bool CompareState(ARCADETILE_STATE s) const { return state == s; }

    // Accepted move to `cell`, carrying the line this tile's face completes there.
    void Exchange(const glm::vec2& cell, const ArcadeCellList& coords);
    // Refused move: towards `cell` and back to its own.
    void Exchange(const glm::vec2& cell);
    // Animated: shrinks, then empties its cell and goes back to the pool. Not animated: only
    // the outline goes (the caller returns the object). A tile already removed stays so.
    void Remove(bool animated);

private:
    void SyncLook();

    platform::Node* node_;
    platform::Tweens* tweens_;
    // Bumped by every Init, so a delayed step of a previous life of this pooled tile is dropped.
    unsigned generation_ = 0;
};
