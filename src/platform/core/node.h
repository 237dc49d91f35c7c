// Scene nodes: name, tag, layer, active flag, parent and children, local and world transforms,
// and deep copies of templates. Everything in the 3D scene (tiles, table, bar, camera, arcade
// machine) is a node; physics bodies, tweens and the renderer refer to nodes by pointer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    uint64_t Id() const { return id_; }
    std::string name;
    std::string tag;
    int layer = 0;  // 0..31, as in ray-cast layer masks (layer 8 is mask 256)

    bool ActiveSelf() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    // Active only when it and every ancestor are active.
    bool ActiveInHierarchy() const;

    // Hierarchy. A parent owns its children.
    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node* AddChild(std::unique_ptr<Node> child);
    Node* CreateChild(const std::string& childName);
    // Moves this node under newParent (null is not allowed: the scene root owns orphans);
    // keepWorld preserves the world transform.
    void SetParent(Node* newParent, bool keepWorld = true);
    // Removes the child from this node and hands back ownership.
    std::unique_ptr<Node> Detach(Node* child);
    // "a/b/c" relative to this node; null when absent.
    Node* Find(const std::string& path) const;
    // First descendant (depth-first, including this node) with that name.
    Node* FindDeep(const std::string& nodeName);

    // Local transform (relative to the parent).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // Euler angles in degrees, applied Z, then X, then Y (the engine convention the game's
    // camera angles are written in).
    void SetLocalEuler(const glm::vec3& degrees);
    glm::vec3 LocalEuler() const;
    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;
    glm::vec3 WorldScale() const;  // lossy under skew, exact for the scenes we build
    void SetWorldPosition(const glm::vec3& p);
    void SetWorldRotation(const glm::quat& q);
    // Both at once, for many nodes in a row: the inverse of the parent's world transform is
    // kept in `parent` and worked out again only for a node with another parent.
    struct ParentInverse {
        const Node* of = nullptr;
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void SetWorldPose(const glm::vec3& p, const glm::quat& q, ParentInverse& parent);

    // A deep copy (name, tag, layer, active, transform, children, user data) with no parent.
    std::unique_ptr<Node> Clone() const;

    // Free slots for the layers above: what the node shows (for the renderer) and who owns it.
    int meshKind = 0;         // 0 = nothing drawn; kinds are defined by the renderer's users
    int meshVariant = 0;      // e.g. tile face
    uint32_t meshFlags = 0;   // e.g. face down, dimmed, outlined
    glm::vec4 color{1.0f};
    void* owner = nullptr;    // the game object this node belongs to (a TileItem, ...)

    // Called when the node is destroyed (physics bodies detach, tweens are killed).
    void OnDestroy(std::function<void(Node*)> fn) { destroyHandlers_.push_back(std::move(fn)); }

private:
    uint64_t id_;
    bool active_ = true;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::function<void(Node*)>> destroyHandlers_;
};

}  // namespace platform
