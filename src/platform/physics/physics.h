// Rigid-body physics for the 3D scene: dynamic, kinematic and static bodies of box colliders
// attached to nodes, trigger volumes, layer-masked ray casts. Used by the tile board and the
// arcade machine; Bullet stays behind this header.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Node;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

// One box of a body, in the body node's local frame. `node` names the node whose layer and tag
// the box carries and which ray hits and trigger events report (a "Collider" child, say); null
// means the body's own node. Layer and tag are read when they are needed, so changing them on
// the node takes effect at once.
struct BoxCollider {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    Node* node = nullptr;
};

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;                  // dynamic bodies only
    std::vector<BoxCollider> boxes;     // at least one; more than one makes a compound
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Kinematic bodies, with local sleeping: a sleeping body resting on this one (or on a
    // sleeping body so carried) rides along with it, unsimulated, instead of being woken by its
    // motion; it wakes when something else touches it. For a moving floor under a pile.
    bool carrier = false;
};

// A body in a PhysicsWorld, owned by the world; valid until its node is destroyed or
// PhysicsWorld::RemoveBody is called. The body's origin is its node's origin; the node's world
// scale at creation scales the boxes.
class RigidBody {
public:
    Node* GetNode() const;
    BodyType Type() const;

    // Dynamic <-> kinematic at run time (a picked tile stops being moved by physics and is
    // moved by tweens instead). Velocities are cleared. Static bodies stay static.
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return Type() == BodyType::Kinematic; }

    // A body whose collider is off (or whose node is inactive) is out of the simulation: it
    // neither moves nor collides, rays pass through it and triggers see it leave.
    void SetColliderEnabled(bool on);
    bool ColliderEnabled() const;

    // Instant velocity changes, mass ignored; they wake the body. No effect on kinematic bodies.
    void SetVelocity(const glm::vec3& v);
    void AddVelocity(const glm::vec3& dv);
    glm::vec3 Velocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    glm::vec3 AngularVelocity() const;

    bool IsSleeping() const;
    void WakeUp();

    struct State;  // internal

private:
    friend class PhysicsWorld;
    RigidBody(PhysicsWorld* world, State* state) : world_(world), s_(state) {}
    PhysicsWorld* world_;
    State* s_;
};

// The callback of a trigger: the node of the collider that entered or left, its tag and layer.
using TriggerCallback = std::function<void(Node* other, const std::string& tag, int layer)>;

// A box volume that reports each collider entering and leaving it once. It follows its node's
// world transform (it may be a child of a moving tile) and never blocks rays. It sees dynamic
// and kinematic colliders, not static ones.
class TriggerVolume {
public:
    Node* GetNode() const;
    void SetEnabled(bool on);  // off: everything inside is reported as leaving at the next step
    bool Enabled() const;
    TriggerCallback onEnter;
    TriggerCallback onLeave;
    // Colliders currently inside, as of the last step.
    std::vector<Node*> Inside() const;

    struct State;  // internal

private:
    friend class PhysicsWorld;
    TriggerVolume(PhysicsWorld* world, State* state) : world_(world), s_(state) {}
    PhysicsWorld* world_;
    State* s_;
};

struct RaycastHit {
    Node* node = nullptr;    // the collider's node (BoxCollider::node or the body's node)
    RigidBody* body = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(const glm::vec3& g);  // in world space, as every vector here
    glm::vec3 Gravity() const;

    // Runs the simulation in the frame of a node that stays put (its place and turn, not its
    // scale; null: the world's own frame), read now. Every value in and out of this class stays
    // in world space. A machine standing at a slant whose walls and floor line up with its own
    // axes simulates cheaper in its own frame: bounding boxes there are tight, so far fewer
    // pairs of bodies are tested. Bodies and triggers already added are placed again.
    void SetFrame(const Node* frame);

    // One body per node. The body is removed by itself when the node is destroyed. Returns
    // null (and adds nothing) for a node that already has a body or a desc without boxes.
    RigidBody* AddBody(Node& node, const BodyDesc& desc);
    RigidBody* BodyOf(const Node* node) const;
    void RemoveBody(Node* node);  // triggers it was inside report it leaving, at once

    // A trigger volume at the node, one per node; removed when the node is destroyed.
    TriggerVolume* AddTrigger(Node& node, const BoxCollider& box);
    TriggerVolume* TriggerOf(const Node* node) const;
    void RemoveTrigger(Node* node);

    // Advances by dt in fixed 1/60 s sub-steps (the remainder carries over to the next call).
    // Before the sub-steps kinematic bodies and triggers take their node's transform (kinematic
    // motion is spread over the sub-steps) and dynamic nodes moved by hand are teleported;
    // after them dynamic bodies write their transform back to their node and triggers report.
    // Returns the number of sub-steps taken.
    int Step(float dt);

    // Nearest collider hit along the ray within maxDistance whose layer bit is in layerMask.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance, uint32_t layerMask = 0xFFFFFFFFu) const;

    // Tuning; the defaults are Bullet's islands with its usual thresholds.
    struct Tuning {
        int solverIterations = 6;
        float linearSleepThreshold = 0.25f;
        float angularSleepThreshold = 0.35f;
        float deactivationTime = 1.0f;  // seconds below the thresholds before sleeping
        // Off: Bullet's islands, where a group of touching bodies sleeps only when all of it
        // is still (right for the tile heap, which settles as a whole). On: bodies sleep one
        // by one, a still body sleeping (and holding like scenery) while its neighbour moves;
        // a moving body next to it, a push carried through the pile or a body pressing into it
        // wakes it. For big piles pushed from one side, where most bodies lie still most of
        // the time.
        bool localSleep = false;
        // Share of a deep penetration (beyond Bullet's split-impulse threshold) the solver
        // removes in a step, without adding speed to the bodies: Bullet's 0.2 leaves a landing
        // that sank in visibly inside for a quarter of a second.
        float depenetration = 0.2f;
        // Boxes moving fast enough to close their gap within a step get contacts at their
        // distance before they meet, so a fast one stops at the face of what it hits rather
        // than sinking into it for the solver to part (see physics_lookahead.cpp).
        bool lookaheadContacts = false;

        // For a heap of tiles dropped on the table: each tile sleeps as soon as it lies still
        // (creeping at under 0.4 units a second), not only once the whole heap is.
        static Tuning ForTileHeap() {
            Tuning t;
            t.localSleep = true;
            t.linearSleepThreshold = 0.4f;
            t.angularSleepThreshold = 0.5f;
            return t;
        }
        // For big piles pushed from one side, like the arcade machine's ingots.
        // An ingot creeping at under 0.4 units a second lies still; it sleeps after half a second
        // of it, so only the pile's front and what the pusher moves stay awake.
        static Tuning ForPushedPiles() {
            Tuning t;
            t.localSleep = true;
            t.linearSleepThreshold = 0.4f;
            t.angularSleepThreshold = 0.5f;
            t.deactivationTime = 0.5f;
            t.depenetration = 0.8f;
            t.lookaheadContacts = true;
            return t;
        }
    };
    void SetTuning(const Tuning& t);
    const Tuning& GetTuning() const;

    int BodyCount() const;
    int AwakeBodyCount() const;
    int ContactCount() const;  // contact points in all manifolds, for benchmarks

    // The pairs of bodies inside each other now by more than `deeperThan`, sleeping ones
    // included, found afresh for every pair whose bounds overlap (a check that nothing passes
    // through anything, for tests and tools; it costs a narrowphase of the whole world).
    struct Overlap {
        Node* a = nullptr;
        Node* b = nullptr;
        float depth = 0.0f;
    };
    std::vector<Overlap> Overlaps(float deeperThan = 0.0f) const;

    struct Impl;

private:
    friend class RigidBody;
    friend class TriggerVolume;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
