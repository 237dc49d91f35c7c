// Scene node hierarchy and transforms.
#include "platform/core/node.h"

#include <algorithm>
#include <atomic>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace platform {
namespace {
// Nodes form a tree: each parent holds its children by unique_ptr, and parent_ is a plain pointer
// back up. World transforms are not stored but worked out on each call by walking up through the
// parents, so a change to a local field shows at once in the whole subtree. The world setters go
// the other way, using the inverse of the parent's transform to find the local values to store.
// Ids come from one shared counter that starts at 1.
std::atomic<uint64_t> g_nextId{1};
}

Node::Node(std::string n) : name(std::move(n)), id_(g_nextId++) {}

Node::~Node() {
    // Handlers run in the order they were added, while the node's fields and children still exist.
    for (auto& fn : destroyHandlers_) fn(this);
    // Children die with their parent; they run their own handlers in their destructors.
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// The child must not be null. The returned pointer stays good when children_ grows, because the
// vector moves only the owning pointers and not the nodes.
Node* Node::AddChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Node* Node::CreateChild(const std::string& childName) { return AddChild(std::make_unique<Node>(childName)); }

std::unique_ptr<Node> Node::Detach(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
    // A node without a parent stays where it is: its owner is outside the tree, so there is no
    // unique_ptr here to move.
    if (!newParent || newParent == parent_ || !parent_) return;
    // Taken before Detach, which clears parent_ and would leave only the local matrix to read.
    glm::mat4 world = WorldMatrix();
    std::unique_ptr<Node> self = parent_->Detach(this);
    newParent->AddChild(std::move(self));
    if (keepWorld) {
        glm::mat4 local = glm::inverse(newParent->WorldMatrix()) * world;
        glm::vec3 skew;
        glm::vec4 persp;
        // Splits the matrix back into the three local fields; skew and perspective are dropped,
        // having no field to go to.
        glm::decompose(local, localScale, localRotation, localPosition, skew, persp);
    }
}

Node* Node::Find(const std::string& path) const {
    const Node* cur = this;
    size_t start = 0;
    // For "a/b" the first pass looks for "a" from 0 and the second for "b" from 2. A part with no
    // match makes cur null and ends the search; among children of the same name the first wins.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) { next = c.get(); break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(const std::string& nodeName) {
    if (name == nodeName) return this;
    for (auto& c : children_)
        if (Node* n = c->FindDeep(nodeName)) return n;
    return nullptr;
}

glm::quat Node::EulerToQuat(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Node::QuatToEuler(const glm::quat& q) {
    // Inverse of qy * qx * qz.
    glm::mat3 m = glm::mat3_cast(q);
    // GLM indexes by column, then row, so m[2][1] is minus the sine of X. The clamp takes off
    // rounding beyond 1.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // atan2 keeps full precision near the poles, where asin loses it.
    float x = std::atan2(sx, std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1])), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With X near 90 or -90 degrees, Y and Z turn about the same axis and cannot be told
        // apart, so Z is set to 0 and Y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Moves negative angles up by a full turn, so -90 reads as 270. Angles may not come back as
    // they were set: (100, 0, 0) returns as about (80, 180, 180), the same rotation.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

void Node::SetLocalEuler(const glm::vec3& degrees) { localRotation = EulerToQuat(degrees); }
glm::vec3 Node::LocalEuler() const { return QuatToEuler(localRotation); }

glm::mat4 Node::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Node::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Node::WorldPosition() const { return glm::vec3(WorldMatrix()[3]); }

glm::quat Node::WorldRotation() const {
    return parent_ ? parent_->WorldRotation() * localRotation : localRotation;
}

glm::vec3 Node::WorldScale() const { return parent_ ? parent_->WorldScale() * localScale : localScale; }

void Node::SetWorldPosition(const glm::vec3& p) {
    // With a parent at x = 10 scaled by 2, a world x of 14 is stored as a local 2.
    localPosition = parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.0f)) : p;
}

void Node::SetWorldRotation(const glm::quat& q) {
    localRotation = parent_ ? glm::inverse(parent_->WorldRotation()) * q : q;
}

void Node::SetWorldPose(const glm::vec3& p, const glm::quat& q, ParentInverse& parent) {
    if (!parent_) {
        localPosition = p;
        localRotation = q;
        return;
    }
    // Only the parent's address is compared, so the caller must start with a fresh ParentInverse
    // once that parent or one of its ancestors has moved.
    if (parent.of != parent_) {
        parent.of = parent_;
        parent.matrix = glm::inverse(parent_->WorldMatrix());
        parent.rotation = glm::inverse(parent_->WorldRotation());
    }
    localRotation = parent.rotation * q;
    localPosition = glm::vec3(parent.matrix * glm::vec4(p, 1.0f));
}

// The copy gets an id of its own and no destroy handlers, while owner still points to the same
// object as the original's.
std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name);
    copy->tag = tag;
    copy->layer = layer;
    copy->active_ = active_;
    copy->localPosition = localPosition;
    copy->localRotation = localRotation;
    copy->localScale = localScale;
    copy->meshKind = meshKind;
    copy->meshVariant = meshVariant;
    copy->meshFlags = meshFlags;
    copy->color = color;
    copy->owner = owner;
    for (auto& c : children_) copy->AddChild(c->Clone());
    return copy;
}

}  // namespace platform
