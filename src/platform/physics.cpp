// The Bullet side of PhysicsWorld: bodies and their node sync, fixed sub-steps, trigger
// enter/leave from contact manifolds, layer-masked ray casts. Called through physics.h only.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>

#include "platform/node.h"

namespace platform {

namespace {

// Broadphase groups. Rays carry their own group so that triggers (which leave it out of their
// mask, and whose group rays leave out of theirs) never stop a ray.
constexpr int kGroupDynamic = 1;
// A pair meets when each side's group is in the other side's mask, so a change here has to be made
// on both sides. Static and trigger leave each other out, for instance, so a trigger gets no
// contacts from static bodies.
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 16;
constexpr int kGroupRay = 64;
// All bits set, so whether a dynamic body meets something is decided by the other side's mask.
constexpr int kMaskDynamic = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupRay;
constexpr int kMaskStatic = kGroupDynamic | kGroupRay;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;
// BoxRayCallback::process checks a candidate's group against this itself, because a bare
// broadphase ray query applies no group filter.
constexpr int kMaskRayQuery = kGroupDynamic | kGroupStatic | kGroupKinematic;

// Stored as Bullet's user index to say which State type the user pointer holds. The casts from
// getUserPointer depend on checking this index first.
constexpr int kUserBody = 1;
constexpr int kUserTrigger = 2;

// At a step of 1/60 s this caps one call of Step at about 0.13 s of simulated time.
constexpr int kMaxSubSteps = 8;

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's quaternion constructor takes w first, Bullet's takes it last, hence the reordering in both
// directions.
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// The world pose without scale, which AddBody and AddTrigger work into the box sizes instead.
// Normalizing keeps Bullet's rotation matrix free of stretch.
btTransform NodeTransform(const Node& n) {
    return btTransform(ToBt(glm::normalize(n.WorldRotation())), ToBt(n.WorldPosition()));
}

// Exact equality on purpose: the slightest change counts as movement. It holds for a resting
// object because the same node values produce the same bits again.
bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Layers outside 0 to 31 match no mask, and the range check also keeps the shift defined. With
// mask 4 (binary 100), layer 2 matches and layer 1 does not.
bool LayerInMask(int layer, uint32_t mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

}  // namespace

// Owned by bodyByNode, while `bodies`, `bodyById` and Bullet's user pointer hold its raw address,
// so it must stay on the heap and be unregistered before it is freed. Bullet keeps plain pointers
// to the shapes; declaring `body` after them makes it die first.
struct RigidBody::State {
    uint64_t id = 0;
    Node* node = nullptr;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    std::vector<Node*> colliderNodes;  // per box; null = the body's node
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool colliderEnabled = true;
    bool inWorld = false;
    // Set in BeforeSteps and read in AfterSteps, so that a body falling asleep during the step
    // still gets its final pose written to the node.
    bool awakeBeforeStep = false;
    // What the world last wrote to the node, to notice a dynamic node moved by hand.
    glm::vec3 writtenPos{0.0f};
    glm::quat writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
    // Kinematic motion of the current Step, spread over its sub-steps.
    btTransform kinFrom, kinTo;
    bool kinMoving = false;
    std::unique_ptr<RigidBody> handle;

    // Maps a contact's child index to the node reported for it. An index out of range, such as the
    // -1 Bullet gives for a shape that is not a compound, is read as box 0, and a box without a
    // node of its own stands for the body's node.
    Node* ColliderNode(int child) const {
        if (child < 0 || child >= (int)colliderNodes.size()) child = 0;
        Node* n = colliderNodes.empty() ? nullptr : colliderNodes[child];
        return n ? n : node;
    }
};

struct TriggerVolume::State {
    uint64_t id = 0;
    Node* node = nullptr;
    // In the node's local units, unscaled; PlaceTrigger applies the node's scale and rotation.
    glm::vec3 center{0.0f};
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool enabled = true;
    bool inWorld = false;
    // The overlaps as of the last UpdateTriggers. It must stay sorted for the set differences
    // there, and it holds ids rather than pointers so that a dropped body cannot leave a dangling
    // entry.
    std::vector<std::pair<uint64_t, int>> inside;  // (body id, box index), sorted
    std::unique_ptr<TriggerVolume> handle;
};

// Member order matters: `world` keeps pointers to the four objects declared above it, so they must
// be built before it and destroyed after it. The maps that own the bodies and triggers come later
// and are destroyed first, which is why the destructor empties the world beforehand.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Tuning tuning;
    // Time passed to Step but not yet simulated; less than one fixed step remains between calls.
    float accumulator = 0.0f;
    bool changed = true;  // membership or shape of the world changed since the last step
    // Bodies and triggers share this counter and ids are not handed out again, so an id kept in an
    // event or a destroy handler cannot match a later object by accident.
    uint64_t nextId = 1;

    // Creation order, so that every pass over the bodies is repeatable.
    std::vector<RigidBody::State*> bodies;
    // The owning map; `bodies` and `bodyById` are views of it and must change together with it.
    std::unordered_map<const Node*, std::unique_ptr<RigidBody::State>> bodyByNode;
    std::unordered_map<uint64_t, RigidBody::State*> bodyById;
    std::vector<TriggerVolume::State*> triggers;
    std::unordered_map<const Node*, std::unique_ptr<TriggerVolume::State>> triggerByNode;
    std::unordered_map<uint64_t, TriggerVolume::State*> triggerById;

    // Node destroy handlers outlive nothing: they check this before touching the world.
    std::shared_ptr<Impl*> alive = std::make_shared<Impl*>(this);
    // Nodes that already carry the destroy handler. Entries stay when a body or trigger is
    // removed, so adding one again to the same node does not install a second handler.
    std::unordered_set<const Node*> hooked;

    Impl() {
        world.setGravity(btVector3(0, -10, 0));
        // Bullet then skips recomputing the bounds of sleeping objects in a step, so a dynamic
        // body moved by hand has to be woken, as BeforeSteps does, for its bounds to follow.
        world.setForceUpdateAllAabbs(false);
        ApplySolverTuning();
    }

    // Bullet objects must leave the world while they still exist, since the maps free them before
    // `world` itself is destroyed. No leave callbacks run here.
    ~Impl() {
        for (auto* t : triggers)
            if (t->inWorld) world.removeCollisionObject(t->object.get());
        for (auto* b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    void ApplySolverTuning() {
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = tuning.solverIterations;
        info.m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING | SOLVER_USE_WARMSTARTING;
        // This is a global of Bullet, so the last tuning applied holds for all worlds in the
        // process.
        gDeactivationTime = tuning.deactivationTime;
    }

    // Installs one handler per node that serves both its body and its trigger. It holds a weak
    // pointer, so a node destroyed after the world finds nothing to do.
    void Hook(Node& node) {
        if (!hooked.insert(&node).second) return;
        std::weak_ptr<Impl*> weak = alive;
        node.OnDestroy([weak](Node* n) {
            auto strong = weak.lock();
            if (!strong) return;
            Impl* self = *strong;
            self->hooked.erase(n);
            // The trigger goes first, so that dropping the body does not send a leave event to a
            // trigger on the same dying node.
            self->DropTrigger(n);
            self->DropBody(n);
        });
    }

    // --- bodies ---

    bool WantsInWorld(const RigidBody::State& s) const {
        return s.colliderEnabled && s.node->ActiveInHierarchy();
    }

    // Starts the body from the node's current pose. Resetting the interpolation transform, the
    // written pose and both kinematic ends keeps the jump from being read as motion or as a move
    // by hand. Velocities are left as they are.
    void AddToWorld(RigidBody::State& s) {
        btRigidBody* b = s.body.get();
        btTransform t = NodeTransform(*s.node);
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        s.writtenPos = s.node->localPosition;
        s.writtenRot = s.node->localRotation;
        s.kinFrom = s.kinTo = t;
        changed = true;
        switch (s.type) {
            case BodyType::Dynamic:
                world.addRigidBody(b, kGroupDynamic, kMaskDynamic);
                // Forced, because the ordinary setter cannot replace the DISABLE_DEACTIVATION
                // state left over from a kinematic phase. The call to activate then resets the
                // sleep timer.
                b->forceActivationState(ACTIVE_TAG);
                b->activate(true);
                break;
            case BodyType::Kinematic:
                world.addRigidBody(b, kGroupKinematic, kMaskKinematic);
                b->forceActivationState(DISABLE_DEACTIVATION);
                break;
            case BodyType::Static:
                world.addRigidBody(b, kGroupStatic, kMaskStatic);
                break;
        }
        s.inWorld = true;
    }

    // Does nothing for a body already out. Triggers are not told here: `changed` makes the next
    // sub-step run, and UpdateTriggers then finds the contacts missing, unless DropBody reports
    // them at once.
    void RemoveFromWorld(RigidBody::State& s) {
        if (!s.inWorld) return;
        world.removeRigidBody(s.body.get());
        s.inWorld = false;
        changed = true;
    }

    // Brings the world in line with the collider switch and the node's active state. BeforeSteps
    // calls it for all bodies, which is how a change of node activation takes effect. Disabling
    // just the collider keeps the velocities.
    void SyncMembership(RigidBody::State& s) {
        bool want = WantsInWorld(s);
        if (want == s.inWorld) return;
        if (want) {
            AddToWorld(s);
        } else {
            RemoveFromWorld(s);
            if (!s.node->ActiveInHierarchy()) {
                // A pooled object put away must not come back with its old motion.
                s.body->setLinearVelocity(btVector3(0, 0, 0));
                s.body->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
    }

    // Sets mass, inertia and flags for `s.type` and clears all motion. Call it while the body is
    // out of the world, because group and mask are chosen from the type when it is added.
    void ConfigureType(RigidBody::State& s) {
        btRigidBody* b = s.body.get();
        int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_STATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (s.type == BodyType::Dynamic) {
            b->getCollisionShape()->calculateLocalInertia(s.mass, inertia);
            b->setMassProps(s.mass, inertia);
        } else {
            b->setMassProps(0, inertia);
            flags |= s.type == BodyType::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT;
        }
        // Written after setMassProps, which itself sets the static flag for mass 0; a kinematic
        // body would otherwise end up marked static as well.
        b->setCollisionFlags(flags);
        b->updateInertiaTensor();
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->clearForces();
    }

    void ReportLeavesOf(RigidBody::State& s) {
        // Triggers hear at once that a body is gone, while its node still exists.
        std::vector<std::pair<uint64_t, int>> gone;  // (trigger id, box index)
        // Entries are removed from all triggers before any callback runs, because a callback may
        // add or drop triggers and so change the list being walked.
        for (TriggerVolume::State* t : triggers) {
            auto& in = t->inside;
            for (size_t k = 0; k < in.size();) {
                // After an erase the next entry moves into slot k, so the index advances just when
                // nothing was removed.
                if (in[k].first != s.id) { ++k; continue; }
                gone.emplace_back(t->id, in[k].second);
                in.erase(in.begin() + k);
            }
        }
        for (auto& [tid, child] : gone) {
            auto it = triggerById.find(tid);
            if (it == triggerById.end()) continue;
            Node* other = s.ColliderNode(child);
            if (it->second->handle->onLeave) it->second->handle->onLeave(other, other->tag, other->layer);
        }
    }

    // Unregisters the body before the leave callbacks run, so they see it as gone and a nested
    // drop of the same node returns early. The local pointer keeps the state alive until they
    // finish; after that the RigidBody handle is invalid. A node without a body is ignored.
    void DropBody(const Node* node) {
        auto it = bodyByNode.find(node);
        if (it == bodyByNode.end()) return;
        std::unique_ptr<RigidBody::State> s = std::move(it->second);
        bodyByNode.erase(it);
        bodyById.erase(s->id);
        bodies.erase(std::find(bodies.begin(), bodies.end(), s.get()));
        RemoveFromWorld(*s);
        ReportLeavesOf(*s);
    }

    // --- triggers ---

    void PlaceTrigger(TriggerVolume::State& t) {
        btTransform tr = NodeTransform(*t.node);
        // The centre is scaled first, then rotated and moved with the node. With center (0, 1, 0)
        // and a world scale of 2, the box sits 2 units along the node's own y axis.
        tr.setOrigin(tr(ToBt(t.center * t.node->WorldScale())));
        // An unmoved trigger must not set `changed`, or a world at rest would be stepped each
        // time.
        if (SameTransform(tr, t.object->getWorldTransform())) return;
        changed = true;
        t.object->setWorldTransform(tr);
        // Needs a broadphase entry, which exists just while the trigger is in the world; otherwise
        // adding it computes the bounds.
        if (t.inWorld) world.updateSingleAabb(t.object.get());
    }

    void SyncTrigger(TriggerVolume::State& t) {
        bool want = t.enabled && t.node->ActiveInHierarchy();
        if (want && !t.inWorld) {
            PlaceTrigger(t);
            world.addCollisionObject(t.object.get(), kGroupTrigger, kMaskTrigger);
            t.inWorld = true;
            changed = true;
        } else if (!want && t.inWorld) {
            // `inside` is kept here, so the next UpdateTriggers compares it with an empty list and
            // reports a leave for what was in the volume.
            world.removeCollisionObject(t.object.get());
            t.inWorld = false;
            changed = true;
        }
        if (t.inWorld) PlaceTrigger(t);
    }

    // Unlike DropBody, this sends no leave events: the list of overlaps disappears with the
    // trigger, and so does its handle.
    void DropTrigger(const Node* node) {
        auto it = triggerByNode.find(node);
        if (it == triggerByNode.end()) return;
        std::unique_ptr<TriggerVolume::State> t = std::move(it->second);
        triggerByNode.erase(it);
        triggerById.erase(t->id);
        triggers.erase(std::find(triggers.begin(), triggers.end(), t.get()));
        if (t->inWorld) world.removeCollisionObject(t->object.get());
        changed = true;
    }

    // Ids instead of pointers, since an earlier callback in the same pass may destroy either side.
    struct TriggerEvent {
        uint64_t trigger;
        uint64_t body;
        int child;
        bool enter;
    };

    // Collects the touching (body, box) pairs of each trigger from Bullet's contact manifolds,
    // compares them with the previous list and sends the differences. The events are gathered in
    // full first, so callbacks run after the walks over manifolds and triggers are done.
    void UpdateTriggers() {
        if (triggers.empty()) return;
        std::unordered_map<const btCollisionObject*, std::vector<std::pair<uint64_t, int>>> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            bool aTrig = a->getUserIndex() == kUserTrigger, bTrig = b->getUserIndex() == kUserTrigger;
            if (aTrig == bTrig) continue;
            const btCollisionObject* trig = aTrig ? a : b;
            const btCollisionObject* other = aTrig ? b : a;
            if (other->getUserIndex() != kUserBody) continue;
            auto* bs = static_cast<RigidBody::State*>(other->getUserPointer());
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Manifolds also keep points that are still slightly apart; just touching or
                // overlapping ones count as being inside.
                if (pt.getDistance() > 0) continue;
                // Index 0 belongs to the manifold's first object and index 1 to its second, so the
                // body's box is on the side opposite the trigger.
                int child = aTrig ? pt.m_index1 : pt.m_index0;
                if (child < 0) child = 0;
                now[trig].emplace_back(bs->id, child);
            }
        }
        std::vector<TriggerEvent> events;
        for (TriggerVolume::State* t : triggers) {
            std::vector<std::pair<uint64_t, int>> cur;
            if (t->inWorld) {
                auto it = now.find(t->object.get());
                if (it != now.end()) cur = std::move(it->second);
            }
            std::sort(cur.begin(), cur.end());
            // One box can touch with several contact points; without this it would be listed
            // several times.
            cur.erase(std::unique(cur.begin(), cur.end()), cur.end());
            std::vector<std::pair<uint64_t, int>> entered, left;
            // With inside {(3,0), (5,0)} and cur {(5,0), (5,1)}, `left` becomes {(3,0)} and
            // `entered` {(5,1)}: body 5 stays in with box 0 and also enters with box 1.
            std::set_difference(t->inside.begin(), t->inside.end(), cur.begin(), cur.end(),
                                std::back_inserter(left));
            std::set_difference(cur.begin(), cur.end(), t->inside.begin(), t->inside.end(),
                                std::back_inserter(entered));
            // Stored before any callback, so Inside() called from one already shows the new
            // overlaps.
            t->inside = std::move(cur);
            for (auto& k : left) events.push_back({t->id, k.first, k.second, false});
            for (auto& k : entered) events.push_back({t->id, k.first, k.second, true});
        }
        // Callbacks may add or remove bodies and triggers: look everything up again.
        for (const TriggerEvent& e : events) {
            auto ti = triggerById.find(e.trigger);
            auto bi = bodyById.find(e.body);
            if (ti == triggerById.end() || bi == bodyById.end()) continue;
            TriggerVolume* h = ti->second->handle.get();
            Node* other = bi->second->ColliderNode(e.child);
            const TriggerCallback& cb = e.enter ? h->onEnter : h->onLeave;
            if (cb) cb(other, other->tag, other->layer);
        }
    }

    // --- stepping ---

    // True when a step can change something: an awake body, a moving kinematic body or
    // trigger, or a body that came or went. A heap at rest then costs almost nothing.
    bool BeforeSteps() {
        bool live = false;
        for (RigidBody::State* s : bodies) {
            // Comes before the poses are read: a body that joins here starts with both kinematic
            // ends at its node and does not sweep in from its old place.
            SyncMembership(*s);
            if (!s->inWorld) continue;
            btRigidBody* b = s->body.get();
            if (s->type == BodyType::Kinematic) {
                // The body's own pose is where the last sub-step left it, so the motion to spread
                // runs from there to the node's present pose.
                s->kinFrom = b->getWorldTransform();
                s->kinTo = NodeTransform(*s->node);
                s->kinMoving = !SameTransform(s->kinFrom, s->kinTo);
                live |= s->kinMoving;
                if (s->kinMoving) {
                    b->forceActivationState(DISABLE_DEACTIVATION);
                } else {
                    // A kinematic body at rest lets what lies on it sleep.
                    b->setLinearVelocity(btVector3(0, 0, 0));
                    b->setAngularVelocity(btVector3(0, 0, 0));
                    // Bullet derives a kinematic body's velocity from the gap between this
                    // transform and the current one; closing the gap leaves no remaining velocity
                    // to push its neighbours.
                    b->setInterpolationWorldTransform(s->kinTo);
                    b->forceActivationState(ISLAND_SLEEPING);
                }
            } else if (s->type == BodyType::Dynamic) {
                // Compares the local pose with the one AfterSteps recorded. A difference means
                // other code moved the node, so the body jumps there and wakes; its velocity is
                // kept.
                if (s->node->localPosition != s->writtenPos || s->node->localRotation != s->writtenRot) {
                    btTransform t = NodeTransform(*s->node);
                    b->setWorldTransform(t);
                    b->setInterpolationWorldTransform(t);
                    b->activate(true);
                    s->writtenPos = s->node->localPosition;
                    s->writtenRot = s->node->localRotation;
                }
                s->awakeBeforeStep = b->getActivationState() != ISLAND_SLEEPING;
                live |= s->awakeBeforeStep;
            }
        }
        // Must precede the read of `changed`, because a trigger that moves, joins or leaves sets
        // it.
        for (TriggerVolume::State* t : triggers) SyncTrigger(*t);
        live |= changed;
        // Cleared before stepping, so changes made by trigger callbacks in AfterSteps still count
        // for the next Step.
        changed = false;
        return live;
    }

    void PlaceKinematics(int sub, int count) {
        // With count = 2, sub 0 gives f = 0.5, halfway, and sub 1 is the last and takes kinTo
        // itself. The exact end pose matters: an interpolated one could differ in the last bits,
        // and SameTransform would then report motion again in the next Step.
        btScalar f = btScalar(sub + 1) / btScalar(count);
        for (RigidBody::State* s : bodies) {
            if (!s->inWorld || s->type != BodyType::Kinematic || !s->kinMoving) continue;
            btTransform t;
            if (sub + 1 == count) {
                t = s->kinTo;
            } else {
                t.setOrigin(s->kinFrom.getOrigin().lerp(s->kinTo.getOrigin(), f));
                t.setRotation(s->kinFrom.getRotation().slerp(s->kinTo.getRotation(), f));
            }
            // Bullet turns the change of pose in each sub-step into a velocity, which lets a
            // moving kinematic body push and carry dynamic ones smoothly.
            s->body->setWorldTransform(t);
        }
    }

    void AfterSteps() {
        for (RigidBody::State* s : bodies) {
            if (!s->inWorld || s->type != BodyType::Dynamic) continue;
            btRigidBody* b = s->body.get();
            // Bodies asleep both before and after have not moved, so their nodes are left alone.
            if (!s->awakeBeforeStep && b->getActivationState() == ISLAND_SLEEPING) continue;
            const btTransform& t = b->getWorldTransform();
            s->node->SetWorldRotation(ToGlm(t.getRotation()));
            s->node->SetWorldPosition(ToGlm(t.getOrigin()));
            // Read back from the node rather than taken from Bullet: converting through the
            // parents rounds, and the exact comparison in BeforeSteps would take the rounding for
            // a move by hand.
            s->writtenPos = s->node->localPosition;
            s->writtenRot = s->node->localRotation;
        }
        // Runs after all nodes have been written, so callbacks see the poses at the end of the
        // step.
        UpdateTriggers();
    }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as its unique_ptr needs the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Wakes nothing: a sleeping body stores the new gravity and follows it once something else wakes
// it.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl_->world.setGravity(ToBt(g));
    // Bullet only hands the new gravity to awake bodies; sleeping ones would keep the old one.
    for (RigidBody::State* s : impl_->bodies)
        if (s->type == BodyType::Dynamic) s->body->setGravity(ToBt(g));
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->world.getGravity()); }

// Returns null for an empty box list or a node that already has a body. The world owns the result,
// which is valid until RemoveBody, the destruction of the node or of one of its collider nodes, or
// the end of the world.
RigidBody* PhysicsWorld::AddBody(Node& node, const BodyDesc& desc) {
    if (desc.boxes.empty() || impl_->bodyByNode.count(&node)) return nullptr;
    auto s = std::make_unique<RigidBody::State>();
    s->id = impl_->nextId++;
    s->node = &node;
    s->type = desc.type;
    // Bullet reads mass 0 as immovable, so a mass that is not positive becomes 1.
    s->mass = desc.mass > 0 ? desc.mass : 1.0f;

    // Read once, so later scaling of the node does not resize the boxes. The absolute value keeps
    // half extents positive on mirrored nodes.
    glm::vec3 scale = glm::abs(node.WorldScale());
    float minHalf = 1e9f;
    for (const BoxCollider& bc : desc.boxes) {
        // The lower limit keeps a flat box from having zero thickness. A half extent of 0.5 at
        // scale 2 becomes 1.
        glm::vec3 he = glm::max(bc.halfExtents * scale, glm::vec3(1e-3f));
        minHalf = std::min({minHalf, he.x, he.y, he.z});
        auto box = std::make_unique<btBoxShape>(ToBt(he));
        // Bullet's default margin is too fat for small ingots.
        box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        s->boxes.push_back(std::move(box));
        // Kept parallel to `boxes`, nulls included, so that a compound's child index also finds
        // the node.
        s->colliderNodes.push_back(bc.node);
    }
    btCollisionShape* shape = s->boxes[0].get();
    // A single centred box is used directly, without the cost of a compound; its contacts carry no
    // child index, which ColliderNode reads as box 0.
    bool compound = desc.boxes.size() > 1 || desc.boxes[0].center != glm::vec3(0.0f);
    if (compound) {
        s->compound = std::make_unique<btCompoundShape>(false, (int)desc.boxes.size());
        for (size_t i = 0; i < desc.boxes.size(); ++i) {
            btTransform local(btQuaternion::getIdentity(), ToBt(desc.boxes[i].center * scale));
            s->compound->addChildShape(local, s->boxes[i].get());
        }
        shape = s->compound.get();
    }
    // Mass is filled in by ConfigureType. There is no motion state, because AddToWorld,
    // BeforeSteps and AfterSteps copy poses to and from the node themselves.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = impl_->tuning.linearSleepThreshold;
    info.m_angularSleepingThreshold = impl_->tuning.angularSleepThreshold;
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserIndex(kUserBody);
    s->body->setUserPointer(s.get());
    // Continuous collision only kicks in for fast motion (a tile dropped from high up).
    s->body->setCcdMotionThreshold(minHalf);
    // The sphere has to fit inside the thinnest box. For half extents 0.5, 0.1 and 0.3 the
    // threshold is 0.1 per step and the radius 0.08.
    s->body->setCcdSweptSphereRadius(0.8f * minHalf);
    impl_->ConfigureType(*s);

    RigidBody::State* raw = s.get();
    raw->handle.reset(new RigidBody(this, raw));
    impl_->bodies.push_back(raw);
    impl_->bodyById[raw->id] = raw;
    impl_->bodyByNode[&node] = std::move(s);
    impl_->Hook(node);
    // A box on another node (a "Collider" child) takes the body with it when it dies first.
    std::weak_ptr<Impl*> weak = impl_->alive;
    // The handler may outlive the body, so it keeps the id and looks the body up again instead of
    // holding a pointer.
    uint64_t id = raw->id;
    for (const BoxCollider& bc : desc.boxes) {
        if (!bc.node || bc.node == &node) continue;
        bc.node->OnDestroy([weak, id](Node*) {
            auto strong = weak.lock();
            if (!strong) return;
            auto it = (*strong)->bodyById.find(id);
            if (it != (*strong)->bodyById.end()) (*strong)->DropBody(it->second->node);
        });
    }
    // On an inactive node the body stays registered but out of the world until a Step finds the
    // node active.
    impl_->SyncMembership(*raw);
    return raw->handle.get();
}

RigidBody* PhysicsWorld::BodyOf(const Node* node) const {
    auto it = impl_->bodyByNode.find(node);
    return it == impl_->bodyByNode.end() ? nullptr : it->second->handle.get();
}

void PhysicsWorld::RemoveBody(Node* node) { impl_->DropBody(node); }

// Returns null if the node already has a trigger. The box size is fixed at the scale of this
// moment, while its position follows the node through SyncTrigger.
TriggerVolume* PhysicsWorld::AddTrigger(Node& node, const BoxCollider& box) {
    if (impl_->triggerByNode.count(&node)) return nullptr;
    auto t = std::make_unique<TriggerVolume::State>();
    t->id = impl_->nextId++;
    t->node = &node;
    t->center = box.center;
    glm::vec3 he = glm::max(box.halfExtents * glm::abs(node.WorldScale()), glm::vec3(1e-3f));
    t->shape = std::make_unique<btBoxShape>(ToBt(he));
    t->object = std::make_unique<btCollisionObject>();
    t->object->setCollisionShape(t->shape.get());
    // Contacts are recorded but push nothing, which is all UpdateTriggers needs.
    t->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet skips pairs in which both sides are inactive; an active trigger keeps its contacts
    // with sleeping bodies up to date.
    t->object->forceActivationState(DISABLE_DEACTIVATION);
    t->object->setUserIndex(kUserTrigger);
    t->object->setUserPointer(t.get());
    TriggerVolume::State* raw = t.get();
    raw->handle.reset(new TriggerVolume(this, raw));
    impl_->triggers.push_back(raw);
    impl_->triggerById[raw->id] = raw;
    impl_->triggerByNode[&node] = std::move(t);
    impl_->Hook(node);
    impl_->SyncTrigger(*raw);
    return raw->handle.get();
}

TriggerVolume* PhysicsWorld::TriggerOf(const Node* node) const {
    auto it = impl_->triggerByNode.find(node);
    return it == impl_->triggerByNode.end() ? nullptr : it->second->handle.get();
}

void PhysicsWorld::RemoveTrigger(Node* node) { impl_->DropTrigger(node); }

// Returns the number of fixed steps that elapsed, even when the world was at rest and nothing had
// to be simulated.
int PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0)) return 0;  // also rejects NaN
    // At 1/60 s per step, a dt of 0.025 runs one sub-step and keeps about 0.0083; a second 0.025
    // brings the total to about 0.0333 and runs two.
    w.accumulator += dt;
    int count = 0;
    // A hair of slack so that a frame of exactly 1/60 s in float is one sub-step.
    while (w.accumulator >= kFixedStep * 0.9999f && count < kMaxSubSteps) {
        w.accumulator -= kFixedStep;
        ++count;
    }
    if (count == kMaxSubSteps) w.accumulator = 0;  // a long stall is dropped, not replayed
    // The slack in the loop can take a step slightly early and leave a tiny negative remainder.
    if (w.accumulator < 0) w.accumulator = 0;
    if (count == 0) return 0;
    if (!w.BeforeSteps()) return count;
    for (int i = 0; i < count; ++i) {
        w.PlaceKinematics(i, count);
        // With 0 as the second argument Bullet skips its own time keeping and simulates exactly
        // one step of the given length; the accumulator above does the splitting.
        w.world.stepSimulation(kFixedStep, 0, kFixedStep);
    }
    w.AfterSteps();
    return count;
}

namespace {

// Rays only ever meet boxes, so each candidate the broadphase hands over gets an exact slab
// test in the box's own frame instead of Bullet's general convex cast (ten times slower).
struct BoxRayCallback : btBroadphaseRayCallback {
    // `dir_` spans the whole ray and is not normalized, so hit positions are fractions from 0 to 1
    // of the ray's length.
    BoxRayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : from_(from), dir_(to - from), mask_(mask) {
        btVector3 d = dir_;
        // A zero component would divide by zero; the large value makes the broadphase treat the
        // ray as parallel to that axis.
        m_rayDirectionInverse = btVector3(d.x() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.x(),
                                          d.y() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.y(),
                                          d.z() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.z());
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = 1;
    }

    // Returns true throughout, because candidates do not arrive in order of distance and a later
    // one may be nearer.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & kMaskRayQuery)) return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kUserBody) return true;
        auto* s = static_cast<RigidBody::State*>(o->getUserPointer());
        // A node deactivated since the last Step still has its body in the world, so it is
        // filtered out here.
        if (!s->node->ActiveInHierarchy()) return true;
        const btTransform& bodyT = o->getWorldTransform();
        const btCompoundShape* compound = s->compound.get();
        for (int i = 0; i < (int)s->boxes.size(); ++i) {
            Node* n = s->ColliderNode(i);
            // The layer is that of the box's own node, so the boxes of one body can answer to
            // different masks.
            if (!LayerInMask(n->layer, mask_)) continue;
            btTransform t = compound ? bodyT * compound->getChildTransform(i) : bodyT;
            Test(t, s->boxes[i]->getHalfExtentsWithMargin(), s, i);
        }
        return true;
    }

    void Test(const btTransform& t, const btVector3& half, RigidBody::State* s, int child) {
        // Ray in the box frame: p(u) = o + u d, u in [0, 1].
        btVector3 o = t.invXform(from_);
        // A direction has no position, so just the rotation is undone; the transpose of a rotation
        // matrix is its inverse.
        btVector3 d = t.getBasis().transpose() * dir_;
        btScalar lo = 0, hi = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int k = 0; k < 3; ++k) {
            // Parallel to this pair of faces: outside them the ray misses, between them the axis
            // sets no limit.
            if (std::abs(d[k]) < btScalar(1e-12)) {
                if (o[k] < -half[k] || o[k] > half[k]) return;
                continue;
            }
            btScalar inv = 1 / d[k];
            btScalar t0 = (-half[k] - o[k]) * inv, t1 = (half[k] - o[k]) * inv;
            btScalar sg = -1;  // entering through the -k face
            if (t0 > t1) { std::swap(t0, t1); sg = 1; }
            // The ray is inside the box from the latest entry to the earliest exit. With o = -3, d
            // = 4 and half = 1 on x, t0 is 0.5 and t1 is 1, so it enters halfway through the -x
            // face. A ray starting exactly on a face has t0 = 0, sets no axis and counts as
            // starting inside.
            if (t0 > lo) { lo = t0; axis = k; sign = sg; }
            if (t1 < hi) hi = t1;
            if (lo > hi) return;
        }
        if (axis < 0) return;  // the ray starts inside: not a hit, as for the engine's rays
        // On equal distance the older body wins, so the result does not depend on the broadphase's
        // order; within one body the earlier box is kept.
        bool closer = lo < best || (lo == best && hit && s->id < hit->id);
        if (!closer) return;
        best = lo;
        hit = s;
        hitChild = child;
        btVector3 nLocal(0, 0, 0);
        nLocal[axis] = sign;
        normal = t.getBasis() * nLocal;
    }

    btVector3 from_, dir_;
    uint32_t mask_;
    // Beyond any possible fraction, so the first box hit is accepted.
    btScalar best = 2;
    RigidBody::State* hit = nullptr;
    int hitChild = 0;
    btVector3 normal{0, 0, 0};
};

}  // namespace

// Gives the nearest box whose node's layer is in the mask. Body poses are those of the physics
// world, so a node moved since the last Step is still hit at its old place.
std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask) const {
    float len = glm::length(direction);
    // The negated comparisons also reject NaN; an infinite distance would give the ray no usable
    // end point.
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len) || !std::isfinite(maxDistance))
        return std::nullopt;
    glm::vec3 dir = direction / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    BoxRayCallback cb(from, to, layerMask);
    impl_->broadphase.rayTest(from, to, cb);
    if (!cb.hit) return std::nullopt;
    RaycastHit hit;
    // The node of the box that was hit, which can be a child and differ from the body's node.
    hit.node = cb.hit->ColliderNode(cb.hitChild);
    hit.body = cb.hit->handle.get();
    // The fraction along the ray times its length: 0.5 with a maxDistance of 4 is a distance of 2.
    hit.distance = float(cb.best) * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(cb.normal));
    return hit;
}

void PhysicsWorld::SetTuning(const Tuning& t) {
    impl_->tuning = t;
    impl_->ApplySolverTuning();
    // Bodies copy the sleep thresholds when they are created, so existing ones have to be updated
    // here.
    for (RigidBody::State* s : impl_->bodies)
        s->body->setSleepingThresholds(t.linearSleepThreshold, t.angularSleepThreshold);
}

const PhysicsWorld::Tuning& PhysicsWorld::GetTuning() const { return impl_->tuning; }

// Counts the points of all manifolds, including those of triggers and those still slightly apart.
int PhysicsWorld::ContactCount() const {
    int n = 0;
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
        n += impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
}

int PhysicsWorld::BodyCount() const { return (int)impl_->bodies.size(); }

int PhysicsWorld::AwakeBodyCount() const {
    int n = 0;
    for (RigidBody::State* s : impl_->bodies)
        if (s->inWorld && s->type == BodyType::Dynamic &&
            s->body->getActivationState() != ISLAND_SLEEPING)
            ++n;
    return n;
}

// --- RigidBody -------------------------------------------------------------------------------

Node* RigidBody::GetNode() const { return s_->node; }
BodyType RigidBody::Type() const { return s_->type; }

// Leaves static bodies as they are. The body is taken out and added again because Bullet fixes
// group and mask on adding; on the way its velocities are cleared and its pose is read from the
// node.
void RigidBody::SetKinematic(bool kinematic) {
    if (s_->type == BodyType::Static) return;
    BodyType want = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (want == s_->type) return;
    PhysicsWorld::Impl& w = *world_->impl_;
    bool was = s_->inWorld;
    w.RemoveFromWorld(*s_);
    s_->type = want;
    w.ConfigureType(*s_);
    // A body that was out of the world stays out with its new type, and SyncMembership adds it
    // later.
    if (was) w.AddToWorld(*s_);
}

void RigidBody::SetColliderEnabled(bool on) {
    s_->colliderEnabled = on;
    world_->impl_->SyncMembership(*s_);
}

bool RigidBody::ColliderEnabled() const { return s_->colliderEnabled; }

void RigidBody::SetVelocity(const glm::vec3& v) {
    if (s_->type != BodyType::Dynamic) return;
    // A sleeping body drops a velocity set without waking it.
    s_->body->activate(true);
    s_->body->setLinearVelocity(ToBt(v));
}

// Has no effect on kinematic and static bodies, through the check in SetVelocity.
void RigidBody::AddVelocity(const glm::vec3& dv) { SetVelocity(Velocity() + dv); }

glm::vec3 RigidBody::Velocity() const { return ToGlm(s_->body->getLinearVelocity()); }

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    if (s_->type != BodyType::Dynamic) return;
    s_->body->activate(true);
    s_->body->setAngularVelocity(ToBt(w));
}

glm::vec3 RigidBody::AngularVelocity() const { return ToGlm(s_->body->getAngularVelocity()); }

// A body out of the world counts as sleeping, and so does a kinematic body that BeforeSteps found
// at rest.
bool RigidBody::IsSleeping() const {
    return !s_->inWorld || s_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (s_->type == BodyType::Dynamic) s_->body->activate(true);
}

// --- TriggerVolume ---------------------------------------------------------------------------

Node* TriggerVolume::GetNode() const { return s_->node; }

void TriggerVolume::SetEnabled(bool on) {
    s_->enabled = on;
    // The volume joins or leaves the world at once, but enter and leave callbacks wait for the
    // next Step that runs a sub-step.
    world_->impl_->SyncTrigger(*s_);
}

bool TriggerVolume::Enabled() const { return s_->enabled; }

// Shows the overlaps in order of body creation. A node appears more than once when several boxes
// that share it are inside.
std::vector<Node*> TriggerVolume::Inside() const {
    std::vector<Node*> out;
    for (auto& [id, child] : s_->inside) {
        auto it = world_->impl_->bodyById.find(id);
        if (it != world_->impl_->bodyById.end()) out.push_back(it->second->ColliderNode(child));
    }
    return out;
}

}  // namespace platform
