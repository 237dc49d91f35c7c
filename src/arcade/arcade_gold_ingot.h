// One gold ingot of the pusher machine: a dynamic body launched by an instant velocity change.
// Made by ArcadeMgr for each pooled ingot object; the template carries the tag "Goldingot".
#pragma once
#include <glm/glm.hpp>

namespace platform {
class Node;
class RigidBody;
}  // namespace platform

inline constexpr const char* ARCADE_GOLD_TAG = "Goldingot";

class ArcadeGoldIngot {
public:
    platform::Node* node = nullptr;
    platform::RigidBody* rigidbody = nullptr;

    // Adds `force` to the velocity at once, mass ignored. A reused ingot starts from rest, so
    // the previous round's motion never carries over.
    void Init(const glm::vec3& force);
};
