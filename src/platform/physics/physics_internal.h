// Internals shared by the physics_*.cpp files: the state behind RigidBody, TriggerVolume and
// PhysicsWorld, and the Bullet world they live in. Never included outside src/platform/physics/.
#pragma once
#include "platform/physics/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/core/node.h"

namespace platform {

namespace physics_detail {

// Broadphase groups. Rays carry their own group so that triggers (which leave it out of their
// mask, and whose group rays leave out of theirs) never stop a ray.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 16;
constexpr int kGroupRay = 64;
constexpr int kMaskDynamic = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupRay;
constexpr int kMaskStatic = kGroupDynamic | kGroupRay;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;
constexpr int kMaskRayQuery = kGroupDynamic | kGroupStatic | kGroupKinematic;

constexpr int kUserBody = 1;
constexpr int kUserTrigger = 2;

constexpr int kMaxSubSteps = 8;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline btTransform NodeTransform(const Node& n) {
    return btTransform(ToBt(glm::normalize(n.WorldRotation())), ToBt(n.WorldPosition()));
}

inline bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// The radius of the sphere around a body of one box, kept on its Bullet object for the near
// callback (0: some other shape).
inline void SetReach(btCollisionObject& o, btScalar r) { o.setUserIndex3(std::bit_cast<int>(float(r))); }
inline btScalar Reach(const btCollisionObject& o) { return std::bit_cast<float>(o.getUserIndex3()); }

inline bool LayerInMask(int layer, uint32_t mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

}  // namespace physics_detail

using namespace physics_detail;

struct RigidBody::State {
    uint64_t id = 0;
    Node* node = nullptr;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    std::vector<Node*> colliderNodes;  // per box; null = the body's node
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<btVector3> boxHalf;    // at scale 1 of the box's own node
    std::vector<glm::vec3> boxScale;   // the collider node's local scale last applied
    bool followsScale = false;         // some box sits on a node of its own
    std::unique_ptr<btCompoundShape> compound;
    // A scenery or kinematic body of one box off its node's origin is that box alone, standing
    // at the box's centre (cheaper in every contact than a compound of one child).
    bool offsetBox = false;
    btTransform boxOffset = btTransform::getIdentity();
    std::unique_ptr<btRigidBody> body;
    bool colliderEnabled = true;
    bool inWorld = false;
    bool awakeBeforeStep = false;
    // What the world last wrote to the node, to notice a dynamic node moved by hand.
    glm::vec3 writtenPos{0.0f};
    glm::quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Kinematic motion of the current Step, spread over its sub-steps.
    btTransform kinFrom, kinTo;
    bool kinMoving = false;
    // Held still by local sleeping (physics_islands.cpp): no mass, Bullet's static flag.
    bool frozen = false;
    bool thawedThisStep = false;
    bool keptAwake = false;  // next to a moving body or in a pressing contact this step
    // Local sleeping on a carrier: a kinematic body that carries what sleeps on it, and the
    // carrier a frozen body rides this sub-step (null: none). kinPrev is where the carrier
    // stood before this sub-step's move.
    bool carrier = false;
    State* carriedBy = nullptr;
    btTransform kinPrev;
    btVector3 carrierVelocity{0, 0, 0};  // of a carrier, this sub-step
    State* frame = nullptr;  // the carrier this body moves with (its stillness is judged against it)
    int index = 0;           // in the world's body list, for the step's contact graph
    btScalar ccdMotion = 0;  // a step's motion beyond which Bullet's swept-sphere test runs
    std::unique_ptr<RigidBody> handle;

    // The body's place in the world's frame from its node's world place (fromWorld: the frame
    // from world), and back from the body's place to the node's, still in the frame.
    btTransform FromNode(const btTransform& fromWorld) const {
        const btTransform t = fromWorld * NodeTransform(*node);
        return offsetBox ? t * boxOffset : t;
    }
    btTransform ToNode(const btTransform& t) const { return offsetBox ? t * boxOffset.inverse() : t; }

    Node* ColliderNode(int child) const {
        if (child < 0 || child >= (int)colliderNodes.size()) child = 0;
        Node* n = colliderNodes.empty() ? nullptr : colliderNodes[child];
        return n ? n : node;
    }
};

struct TriggerVolume::State {
    uint64_t id = 0;
    Node* node = nullptr;
    glm::vec3 center{0.0f};
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool enabled = true;
    bool inWorld = false;
    std::vector<std::pair<uint64_t, int>> inside;  // (body id, box index), sorted
    std::unique_ptr<TriggerVolume> handle;
};

// The narrowphase of a pair, which leaves alone a frozen body riding its carrier (the two move
// as one, so their contact stays as it was); see physics_islands.cpp.
void LocalSleepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info);

// The narrowphase of a pair followed by lookahead contacts for boxes closing fast, alone or
// after LocalSleepNearCallback; see physics_lookahead.cpp.
void AddLookaheadContacts(btBroadphasePair& pair, const btDispatcherInfo& info);
void LookaheadNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
void LocalSleepLookaheadNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info);

// Bullet's island manager with local sleeping; see physics_islands.cpp.
class LocalIslands : public btSimulationIslandManager {
public:
    explicit LocalIslands(PhysicsWorld::Impl& impl) : impl_(impl) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;
    // Before a sub-step, once the kinematic bodies stand where it starts: moves the frozen
    // bodies resting on each carrier with it.
    void Carry(btDispatcher* dispatcher);

private:
    // Every manifold between two bodies as the last narrowphase left it, in the dispatcher's
    // order, gathered once per sub-step and read by every rule below (the manifold list is
    // long and mostly empty: walking it once is most of the cost).
    struct Link {
        RigidBody::State* a;  // body 0 and body 1 of the manifold
        RigidBody::State* b;
        btPersistentManifold* manifold;
        int ia, ib;           // their places in the body list
        bool live;            // has contact points in force (within kNearGap)
        bool dynamic;         // both bodies are dynamic
        bool kinematic;       // one body is kinematic
    };
    // A live contact seen from one body: the other one, the direction from this body to it.
    struct Touch {
        int to;
        btVector3 dir;
        btPersistentManifold* manifold;
    };
    void Gather(btDispatcher* dispatcher);
    void BuildTouches();
    const Touch* TouchesBegin(int body) const { return touches_.data() + first_[body]; }
    const Touch* TouchesEnd(int body) const { return touches_.data() + first_[body + 1]; }
    void ThawWoken(btDispatcher* dispatcher);
    void ThawAlongPushes();
    void FreezeStill();
    void Unite();
    PhysicsWorld::Impl& impl_;
    std::vector<Link> links_;
    uint64_t linksEpoch_ = ~uint64_t(0);  // the world's epoch when gathered
    bool touchesBuilt_ = false;
    std::vector<int> first_;  // per body, where its touches start (and the end, last)
    std::vector<int> cursor_;
    std::vector<Touch> touches_;
    std::vector<char> moving_;  // per island: has a moving body
    std::vector<char> bodyMoving_;  // per body, once the kinematic bodies have woken theirs
    std::vector<char> visited_;
    struct Wave {
        int body;
        btVector3 dir;  // the motion of the push
    };
    std::vector<Wave> waves_;
    std::vector<int> carried_;
    std::vector<btVector3> points_;
    std::vector<int> seen_;
    int stamp_ = 0;
    void Spread(RigidBody::State* c, bool pushing, const btVector3& ahead, const btVector3& up, bool riders);
    // Within a body falling asleep's speed of the carrier's velocity.
    static bool MovesWith(const RigidBody::State& s, const RigidBody::State& c);
    bool KeepsPace(const RigidBody::State& s, const RigidBody::State& c, const btVector3& up);
    bool Supported(const RigidBody::State& s, const RigidBody::State* carrier, const btVector3& up);
    void DropUnsupported(const RigidBody::State* carrier, const btVector3& up);
    void MoveRiders(const RigidBody::State& c);
};

// A Bullet world whose island manager can be swapped at run time.
ATTRIBUTE_ALIGNED16(class) IslandWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    ~IslandWorld() override {
        if (bulletIslands_) m_islandManager = bulletIslands_;  // the base frees its own one
        releasePredictiveContacts();
    }
    // The last step's predictive contacts go back to the dispatcher; Bullet frees them only at
    // the next step, so a world destroyed after a step would leak those beyond the pool.
    void ReleasePredictiveContacts() { releasePredictiveContacts(); }
    void updateActivationState(btScalar timeStep) override;
    // Null goes back to Bullet's own manager.
    void UseIslands(btSimulationIslandManager* islands) {
        if (!bulletIslands_) bulletIslands_ = m_islandManager;
        m_islandManager = islands ? islands : bulletIslands_;
    }

private:
    btSimulationIslandManager* bulletIslands_ = nullptr;
};

// Bullet's pools for contact manifolds and collision algorithms are allocated and touched in
// full up front (4096 each by default, about 4 MB a world). Small pools: what a busy heap needs
// beyond them comes from the heap as it is used (Bullet's own fallback), so an idle world costs
// little.
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    IslandWorld world{&dispatcher, &broadphase, &solver, &config};
    LocalIslands localIslands{*this};
    Tuning tuning;
    float accumulator = 0.0f;
    bool changed = true;  // membership or shape of the world changed since the last step
    int movingKinematics = 0;  // this Step's
    bool hasCarriers = false;
    uint64_t nextId = 1;
    // Bumped whenever a body joins, leaves or is dropped, or the tuning or the frame changes:
    // the manifolds and body numbering that local sleeping gathered before are then stale.
    uint64_t epoch = 0;
    // The frame the simulation runs in (PhysicsWorld::SetFrame): world from frame, and back.
    btTransform toWorld = btTransform::getIdentity();
    btTransform fromWorld = btTransform::getIdentity();

    // Creation order, so that every pass over the bodies is repeatable.
    std::vector<RigidBody::State*> bodies;
    std::unordered_map<const Node*, std::unique_ptr<RigidBody::State>> bodyByNode;
    std::unordered_map<uint64_t, RigidBody::State*> bodyById;
    std::vector<TriggerVolume::State*> triggers;
    std::unordered_map<const Node*, std::unique_ptr<TriggerVolume::State>> triggerByNode;
    std::unordered_map<uint64_t, TriggerVolume::State*> triggerById;

    // Node destroy handlers outlive nothing: they check this before touching the world.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);
    std::unordered_set<const Node*> hooked;

    Impl() {
        world.setGravity(btVector3(0, -10, 0));
        world.setForceUpdateAllAabbs(false);
        ApplySolverTuning();
    }

    // Every object leaves the world, which frees their pairs and the pairs' manifolds; then
    // whatever manifold is left (the predictive ones) goes back before the dispatcher goes.
    ~Impl() {
        world.ReleasePredictiveContacts();
        for (auto* t : triggers)
            if (t->inWorld) world.removeCollisionObject(t->object.get());
        for (auto* b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        while (dispatcher.getNumManifolds() > 0)
            dispatcher.releaseManifold(dispatcher.getManifoldByIndexInternal(dispatcher.getNumManifolds() - 1));
    }

    void ApplySolverTuning() {
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = tuning.solverIterations;
        info.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING | SOLVER_USE_WARMSTARTING;
        info.m_erp2 = tuning.depenetration;
        if (!tuning.localSleep) ThawAll();
        world.UseIslands(tuning.localSleep ? &localIslands : nullptr);
        ChooseNearCallback();
    }

    // Bullet's narrowphase of a pair, with what local sleeping on carriers and lookahead
    // contacts add to it.
    void ChooseNearCallback() {
        if (hasCarriers)
            dispatcher.setNearCallback(tuning.lookaheadContacts ? LocalSleepLookaheadNearCallback : LocalSleepNearCallback);
        else
            dispatcher.setNearCallback(tuning.lookaheadContacts ? LookaheadNearCallback
                                                                  : btCollisionDispatcher::defaultNearCallback);
    }

    // Bullet's swept-sphere test for fast bodies, which lookahead contacts make needless
    // for a box (a compound keeps it).
    void ApplyCcd(RigidBody::State& s) const {
        s.body->setCcdMotionThreshold(tuning.lookaheadContacts && !s.compound ? 0 : s.ccdMotion);
    }

    // Local sleeping: a sleeping body held still as scenery, and back.
    void Freeze(RigidBody::State& s);
    void Thaw(RigidBody::State& s);
    void ThawAll() {
        for (RigidBody::State* s : bodies) Thaw(*s);
    }

    void Hook(Node& node);

    // --- bodies ---

    bool WantsInWorld(const RigidBody::State& s) const {
        return s.colliderEnabled && s.node->ActiveInHierarchy();
    }

    void AddToWorld(RigidBody::State& s);
    void RemoveFromWorld(RigidBody::State& s);
    void SyncMembership(RigidBody::State& s);
    void ConfigureType(RigidBody::State& s);
    void ReportLeavesOf(RigidBody::State& s);
    void DropBody(const Node* node);

    // --- triggers ---

    void PlaceTrigger(TriggerVolume::State& t);
    void SyncTrigger(TriggerVolume::State& t);
    void DropTrigger(const Node* node);

    struct TriggerEvent {
        uint64_t trigger;
        uint64_t body;
        int child;
        bool enter;
    };

    void UpdateTriggers();

    // --- stepping ---

    // True when a step can change something: an awake body, a moving kinematic body or
    // trigger, or a body that came or went. A heap at rest then costs almost nothing.
    bool BeforeSteps();

    // A box on a node of its own grows and shrinks with that node's local scale (a tile's
    // collider grows from nothing after spawning, so tiles born overlapping ease apart).
    void FollowColliderScale(RigidBody::State& s);
    void PlaceKinematics(int sub, int count);
    void AfterSteps();
};

}  // namespace platform
