// The Bullet side of PhysicsWorld: bodies and their node sync and fixed sub-steps. Triggers
// and rays live in physics_trigger.cpp and physics_ray.cpp. Called through physics.h only.
#include "platform/physics/physics_internal.h"

#include <algorithm>

#include "platform/core/node.h"

namespace platform {

// Called for a node that gets a body, and safe to call again: the hooked set lets only the first
// call register, so a node never carries two of these callbacks. One callback clears both the
// trigger and the body of the node.
void PhysicsWorld::Impl::Hook(Node& node) {
    if (!hooked.insert(&node).second) return;
    // The node may outlive the world. The callback holds only a weak pointer, so once the world's
    // shared one is gone the lock fails and nothing is touched.
    std::weak_ptr<Impl*> weak = alive;
    node.OnDestroy([weak](Node* n) {
        auto strong = weak.lock();
        if (!strong) return;
        Impl* self = *strong;
        // Leaving the set first matters because it is keyed by address: a later node allocated at
        // the same place must be able to hook again.
        self->hooked.erase(n);
        self->DropTrigger(n);
        self->DropBody(n);
    });
}

// Expects a body that is not in the world yet. The pose comes from the node, not from where the
// body last was, so a node moved while its body was out is picked up here.
void PhysicsWorld::Impl::AddToWorld(RigidBody::State& s) {
    btRigidBody* b = s.body.get();
    btTransform t = s.FromNode(fromWorld);
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    // Recording the node's pose as already written keeps BeforeSteps from taking it for a move by
    // hand and teleporting the body.
    s.writtenPos = s.node->localPosition;
    s.writtenRot = s.node->localRotation;
    s.kinFrom = s.kinTo = s.kinPrev = t;
    changed = true;
    ++epoch;
    switch (s.type) {
        case BodyType::Dynamic:
            world.addRigidBody(b, kGroupDynamic, kMaskDynamic);
            // The plain setter is ignored while a body is in DISABLE_DEACTIVATION, which a body
            // that was kinematic may still carry, hence the forced one. The activate call then
            // also resets the sleep timer.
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

void PhysicsWorld::Impl::RemoveFromWorld(RigidBody::State& s) {
    if (!s.inWorld) return;
    Thaw(s);  // a frozen body would come back as a static one
    world.removeRigidBody(s.body.get());
    s.inWorld = false;
    changed = true;
    ++epoch;
}

// Brings the body in or out to match what WantsInWorld says now. BeforeSteps runs it for each
// body, so a node switched on or off takes effect at the next step without telling the world. With
// only the collider off, the velocities are kept.
void PhysicsWorld::Impl::SyncMembership(RigidBody::State& s) {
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

// Sets mass, inertia and flags for s.type and clears all motion. Both callers run it while the
// body is out of the world, since AddToWorld picks the collision group by type and a body already
// inside would keep its old one.
void PhysicsWorld::Impl::ConfigureType(RigidBody::State& s) {
    Thaw(s);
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
    // setMassProps with zero mass turns on Bullet's static flag by itself. Writing the flags
    // worked out above afterwards leaves a kinematic body with the kinematic flag alone.
    b->setCollisionFlags(flags);
    b->updateInertiaTensor();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
}

// Does nothing for a node without a body. The state moves into a local pointer first, so it
// outlives its entries in the lookups and stays valid for the removal and the leave reports, while
// BodyOf already returns null for the node.
void PhysicsWorld::Impl::DropBody(const Node* node) {
    auto it = bodyByNode.find(node);
    if (it == bodyByNode.end()) return;
    std::unique_ptr<RigidBody::State> s = std::move(it->second);
    bodyByNode.erase(it);
    bodyById.erase(s->id);
    bodies.erase(std::find(bodies.begin(), bodies.end(), s.get()));
    ++epoch;
    RemoveFromWorld(*s);
    ReportLeavesOf(*s);
}

// Brings the bodies and triggers up to date with their nodes and tells Step whether there is
// anything to simulate: a kinematic that moves, a dynamic body awake, or a change flagged since
// the last call. On false, Step skips the sub-steps and AfterSteps altogether.
bool PhysicsWorld::Impl::BeforeSteps() {
    bool live = false;
    movingKinematics = 0;
    for (RigidBody::State* s : bodies) {
        if (s->followsScale) FollowColliderScale(*s);
        SyncMembership(*s);
        if (!s->inWorld) continue;
        btRigidBody* b = s->body.get();
        if (s->type == BodyType::Kinematic) {
            s->kinFrom = b->getWorldTransform();
            s->kinTo = s->FromNode(fromWorld);
            s->kinMoving = !SameTransform(s->kinFrom, s->kinTo);
            live |= s->kinMoving;
            movingKinematics += s->kinMoving;
            if (s->kinMoving) {
                b->forceActivationState(DISABLE_DEACTIVATION);
            } else {
                // A kinematic body at rest lets what lies on it sleep.
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
                b->setInterpolationWorldTransform(s->kinTo);
                b->forceActivationState(ISLAND_SLEEPING);
            }
        } else if (s->type == BodyType::Dynamic) {
            // The comparison is exact and against the local pose that was last written, so any
            // difference means someone else moved the node. The body jumps to the new place and
            // keeps its velocity. A move of the parent alone does not show up here.
            if (s->node->localPosition != s->writtenPos || s->node->localRotation != s->writtenRot) {
                Thaw(*s);
                btTransform t = s->FromNode(fromWorld);
                b->setWorldTransform(t);
                b->setInterpolationWorldTransform(t);
                b->activate(true);
                s->writtenPos = s->node->localPosition;
                s->writtenRot = s->node->localRotation;
            }
            // Taken after the teleport above, which may have woken the body. AfterSteps needs it
            // to write the final pose of a body that falls asleep during the sub-steps.
            s->awakeBeforeStep = b->getActivationState() != ISLAND_SLEEPING;
            live |= s->awakeBeforeStep;
        }
    }
    for (TriggerVolume::State* t : triggers) SyncTrigger(*t);
    live |= changed;
    // Cleared before the sub-steps, so a change flagged from here on makes the next call live.
    changed = false;
    return live;
}

// Resizes boxes whose collider node changed its local scale. boxHalf stays as built and the scale
// applies on top: a half extent of 0.5 with a local scale of 2 gives 1.0, and going back to 1
// gives 0.5 again. The scale is held at 0.001 or more so that a box never becomes flat.
void PhysicsWorld::Impl::FollowColliderScale(RigidBody::State& s) {
    bool any = false;
    for (size_t i = 0; i < s.boxes.size(); ++i) {
        Node* n = s.colliderNodes[i];
        // Boxes on the body's own node got their scale in AddBody and keep it.
        if (!n || n == s.node) continue;
        glm::vec3 sc = glm::abs(n->localScale);
        if (sc == s.boxScale[i]) continue;
        Thaw(s);
        s.boxScale[i] = sc;
        btVector3 k = ToBt(glm::max(sc, glm::vec3(1e-3f)));
        btVector3 he = s.boxHalf[i] * k;
        btBoxShape* box = s.boxes[i].get();
        box->setLocalScaling(k);
        // A fifth of the thinnest half extent, at most 0.04: a half extent of 0.1 gives 0.02, one
        // of 0.5 would give 0.1 and is cut to 0.04.
        box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * he.minAxis()));
        // The transform is the same as before; setting it again makes the compound recompute its
        // bounds around the resized child.
        if (s.compound) s.compound->updateChildTransform((int)i, s.compound->getChildTransform((int)i), true);
        any = true;
    }
    if (!any) return;
    // Inertia depends on the shape, so it is worked out again. The body is woken because its
    // contacts may no longer fit its size.
    if (s.type == BodyType::Dynamic) {
        btVector3 inertia;
        s.body->getCollisionShape()->calculateLocalInertia(s.mass, inertia);
        s.body->setMassProps(s.mass, inertia);
        s.body->updateInertiaTensor();
        s.body->activate(true);
    }
    if (!s.compound) SetReach(*s.body, s.boxes[0]->getHalfExtentsWithMargin().length());
    // The broadphase keeps its own bounds, and pairs would be missed or kept wrongly with the old
    // ones.
    if (s.inWorld) world.updateSingleAabb(s.body.get());
    changed = true;
}

// Spreads the motion found by BeforeSteps evenly over the sub-steps. With count 2, the first
// sub-step has f = 1/2 and stands halfway, the second stands at kinTo.
void PhysicsWorld::Impl::PlaceKinematics(int sub, int count) {
    btScalar f = btScalar(sub + 1) / btScalar(count);
    for (RigidBody::State* s : bodies) {
        if (!s->inWorld || s->type != BodyType::Kinematic) continue;
        // Set ahead of the check for motion, so for a resting body kinPrev equals its present pose
        // instead of an old one.
        s->kinPrev = s->body->getWorldTransform();
        if (!s->kinMoving) continue;
        s->body->forceActivationState(DISABLE_DEACTIVATION);  // a carrier hides it in the solve
        btTransform t;
        // The last sub-step takes the target itself rather than an interpolated value, so no
        // rounding is left over for the next BeforeSteps to see as motion.
        if (sub + 1 == count) {
            t = s->kinTo;
        } else {
            t.setOrigin(s->kinFrom.getOrigin().lerp(s->kinTo.getOrigin(), f));
            t.setRotation(s->kinFrom.getRotation().slerp(s->kinTo.getRotation(), f));
        }
        s->body->setWorldTransform(t);
    }
}

// Writes the simulated poses back to the nodes, then updates the triggers, which therefore see
// nodes already in their new place.
void PhysicsWorld::Impl::AfterSteps() {
    Node::ParentInverse parent;  // the bodies' nodes mostly share one
    for (RigidBody::State* s : bodies) {
        if (!s->inWorld || s->type != BodyType::Dynamic) continue;
        btRigidBody* b = s->body.get();
        // A body asleep both before and after has not moved, unless it is carried: that one rides
        // along while asleep and still needs its node written.
        if (!s->awakeBeforeStep && !s->carriedBy && b->getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform t = toWorld * s->ToNode(b->getWorldTransform());
        s->node->SetWorldPose(ToGlm(t.getOrigin()), ToGlm(t.getRotation()), parent);
        // Read back from the node rather than computed, so the exact comparison in BeforeSteps
        // holds despite rounding in the conversion to local space.
        s->writtenPos = s->node->localPosition;
        s->writtenRot = s->node->localRotation;
    }
    UpdateTriggers();
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

// Takes a world-space vector and turns it into the simulation frame. Only the basis is used, as a
// direction has no position.
void PhysicsWorld::SetGravity(const glm::vec3& g) {
    const btVector3 inFrame = impl_->fromWorld.getBasis() * ToBt(g);
    impl_->world.setGravity(inFrame);
    // Bullet only hands the new gravity to awake bodies; sleeping ones would keep the old one.
    for (RigidBody::State* s : impl_->bodies)
        if (s->type == BodyType::Dynamic) s->body->setGravity(inFrame);
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->toWorld.getBasis() * impl_->world.getGravity()); }

void PhysicsWorld::SetFrame(const Node* frame) {
    Impl& w = *impl_;
    // Must be read before toWorld changes: Bullet stores gravity in the old frame, and converting
    // it with the new one would turn it. It is set again once both transforms are in place.
    const glm::vec3 gravity = Gravity();
    w.toWorld = frame ? NodeTransform(*frame) : btTransform::getIdentity();
    w.fromWorld = w.toWorld.inverse();
    SetGravity(gravity);
    // Bodies and triggers already in the world stand again where their nodes are.
    for (RigidBody::State* s : w.bodies) {
        if (!s->inWorld) continue;
        const btTransform t = s->FromNode(w.fromWorld);
        s->body->setWorldTransform(t);
        s->body->setInterpolationWorldTransform(t);
        s->kinFrom = s->kinTo = s->kinPrev = t;
        w.world.updateSingleAabb(s->body.get());
    }
    for (TriggerVolume::State* t : w.triggers) w.PlaceTrigger(*t);
    w.changed = true;
    ++w.epoch;
}

// Builds the shapes, then the Bullet body, then registers the state, and only at the end lets it
// enter the world. A mass of zero or less becomes 1.
RigidBody* PhysicsWorld::AddBody(Node& node, const BodyDesc& desc) {
    if (desc.boxes.empty() || impl_->bodyByNode.count(&node)) return nullptr;
    auto s = std::make_unique<RigidBody::State>();
    s->id = impl_->nextId++;
    s->node = &node;
    s->type = desc.type;
    s->mass = desc.mass > 0 ? desc.mass : 1.0f;
    s->carrier = desc.carrier;
    if (desc.carrier && !impl_->hasCarriers) {
        // Only a world with carriers needs its own look at each pair.
        impl_->hasCarriers = true;
        impl_->ChooseNearCallback();
    }

    // A mirrored node has a negative scale, but half extents must be positive: a scale of (-2, 1,
    // 1) on halves of 0.5 gives (1, 0.5, 0.5).
    glm::vec3 scale = glm::abs(node.WorldScale());
    float minHalf = 1e9f;
    for (const BoxCollider& bc : desc.boxes) {
        glm::vec3 he = glm::max(bc.halfExtents * scale, glm::vec3(1e-3f));
        minHalf = std::min({minHalf, he.x, he.y, he.z});
        auto box = std::make_unique<btBoxShape>(ToBt(he));
        // Bullet's default margin is too fat for small ingots.
        box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
        s->boxes.push_back(std::move(box));
        s->boxHalf.push_back(ToBt(he));
        s->boxScale.push_back(glm::vec3(1.0f));
        s->colliderNodes.push_back(bc.node);
        s->followsScale |= bc.node && bc.node != &node;
    }
    btCollisionShape* shape = s->boxes[0].get();
    bool compound = desc.boxes.size() > 1 || desc.boxes[0].center != glm::vec3(0.0f);
    // A single off-centre box that is not dynamic can do without the compound: the bare box is
    // used and its offset is kept in the state. A box that follows another node's scale keeps the
    // compound.
    if (compound && desc.boxes.size() == 1 && desc.type != BodyType::Dynamic && !s->followsScale) {
        // A dynamic body keeps the compound: its centre of mass stays at its node's origin.
        compound = false;
        s->offsetBox = true;
        s->boxOffset.setOrigin(ToBt(desc.boxes[0].center * scale));
    }
    if (compound) {
        s->compound = std::make_unique<btCompoundShape>(false, (int)desc.boxes.size());
        for (size_t i = 0; i < desc.boxes.size(); ++i) {
            btTransform local(btQuaternion::getIdentity(), ToBt(desc.boxes[i].center * scale));
            s->compound->addChildShape(local, s->boxes[i].get());
        }
        shape = s->compound.get();
    }
    // Built with zero mass and no motion state; ConfigureType below sets the real mass and
    // inertia, and the node sync is done by hand.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_linearSleepingThreshold = impl_->tuning.linearSleepThreshold;
    info.m_angularSleepingThreshold = impl_->tuning.angularSleepThreshold;
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserIndex(kUserBody);
    SetReach(*s->body, s->compound ? 0 : s->boxes[0]->getHalfExtentsWithMargin().length());
    s->body->setUserPointer(s.get());
    // Continuous collision only kicks in for fast motion (a tile dropped from high up).
    s->ccdMotion = minHalf;
    // The swept sphere has to fit inside the thinnest box: a smallest half extent of 0.1 gives a
    // radius of 0.08.
    s->body->setCcdSweptSphereRadius(0.8f * minHalf);
    impl_->ApplyCcd(*s);
    impl_->ConfigureType(*s);

    RigidBody::State* raw = s.get();
    // RigidBody's constructor is private and open to PhysicsWorld as a friend, which make_unique
    // is not.
    raw->handle.reset(new RigidBody(this, raw));
    impl_->bodies.push_back(raw);
    ++impl_->epoch;
    impl_->bodyById[raw->id] = raw;
    impl_->bodyByNode[&node] = std::move(s);
    impl_->Hook(node);
    // A box on another node (a "Collider" child) takes the body with it when it dies first.
    std::weak_ptr<Impl*> weak = impl_->alive;
    // The callback keeps the id and not the state pointer, as the body may be long gone when the
    // collider node dies. Ids count up, so a failed lookup means it was already removed.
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
    impl_->SyncMembership(*raw);
    return raw->handle.get();
}

RigidBody* PhysicsWorld::BodyOf(const Node* node) const {
    auto it = impl_->bodyByNode.find(node);
    return it == impl_->bodyByNode.end() ? nullptr : it->second->handle.get();
}

void PhysicsWorld::RemoveBody(Node* node) { impl_->DropBody(node); }

// Turns dt into whole sub-steps and keeps the rest: with an empty accumulator, 0.04 s gives two
// sub-steps, if the cap allows, and leaves about 0.0067 s. The count is returned even when
// BeforeSteps finds nothing to simulate.
int PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0)) return 0;  // also rejects NaN
    w.accumulator += dt;
    int count = 0;
    // A hair of slack so that a frame of exactly 1/60 s in float is one sub-step.
    while (w.accumulator >= kFixedStep * 0.9999f && count < kMaxSubSteps) {
        w.accumulator -= kFixedStep;
        ++count;
    }
    if (count == kMaxSubSteps) w.accumulator = 0;  // a long stall is dropped, not replayed
    // The slack above can take off slightly more than was there; the small debt is dropped.
    if (w.accumulator < 0) w.accumulator = 0;
    if (count == 0) return 0;
    if (!w.BeforeSteps()) return count;
    // Bullet keeps how long a body lies still before it sleeps in one global: each world sets
    // its own before it steps (the arcade's and the table's may differ).
    gDeactivationTime = w.tuning.deactivationTime;
    for (int i = 0; i < count; ++i) {
        // Kinematics must stand in their place for this sub-step before the carry and the solve,
        // which work from where they are now.
        w.PlaceKinematics(i, count);
        if (w.tuning.localSleep && w.hasCarriers) w.localIslands.Carry(&w.dispatcher);
        // With zero as the maximum of sub-steps, Bullet takes exactly one step of the given length
        // and does no accumulating of its own.
        w.world.stepSimulation(kFixedStep, 0, kFixedStep);
    }
    w.AfterSteps();
    return count;
}

// Applies to bodies already added as well; later ones read the stored tuning in AddBody. The
// deactivation time is picked up by Step.
void PhysicsWorld::SetTuning(const Tuning& t) {
    impl_->tuning = t;
    ++impl_->epoch;
    impl_->ApplySolverTuning();
    for (RigidBody::State* s : impl_->bodies) {
        s->body->setSleepingThresholds(t.linearSleepThreshold, t.angularSleepThreshold);
        impl_->ApplyCcd(*s);
    }
}

const PhysicsWorld::Tuning& PhysicsWorld::GetTuning() const { return impl_->tuning; }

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

// The body leaves the world and comes back because its collision group is fixed on entry. It
// returns at its node's pose with no velocity.
void RigidBody::SetKinematic(bool kinematic) {
    if (s_->type == BodyType::Static) return;
    BodyType want = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (want == s_->type) return;
    PhysicsWorld::Impl& w = *world_->impl_;
    // A body that was out, say with its collider off, stays out and only changes type.
    bool was = s_->inWorld;
    w.RemoveFromWorld(*s_);
    s_->type = want;
    w.ConfigureType(*s_);
    if (was) w.AddToWorld(*s_);
}

// Takes effect at once rather than at the next step.
void RigidBody::SetColliderEnabled(bool on) {
    s_->colliderEnabled = on;
    world_->impl_->SyncMembership(*s_);
}

bool RigidBody::ColliderEnabled() const { return s_->colliderEnabled; }

void RigidBody::SetVelocity(const glm::vec3& v) {
    if (s_->type != BodyType::Dynamic) return;
    // A sleeping body drops a velocity set without waking it.
    world_->impl_->Thaw(*s_);
    s_->body->activate(true);
    s_->body->setLinearVelocity(world_->impl_->fromWorld.getBasis() * ToBt(v));
}

// Goes through SetVelocity, so it also wakes the body and does nothing to one that is not dynamic.
void RigidBody::AddVelocity(const glm::vec3& dv) { SetVelocity(Velocity() + dv); }

glm::vec3 RigidBody::Velocity() const {
    return ToGlm(world_->impl_->toWorld.getBasis() * s_->body->getLinearVelocity());
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    if (s_->type != BodyType::Dynamic) return;
    world_->impl_->Thaw(*s_);
    s_->body->activate(true);
    s_->body->setAngularVelocity(world_->impl_->fromWorld.getBasis() * ToBt(w));
}

glm::vec3 RigidBody::AngularVelocity() const {
    return ToGlm(world_->impl_->toWorld.getBasis() * s_->body->getAngularVelocity());
}

// A body out of the world counts as sleeping, and so does a kinematic one that BeforeSteps put to
// rest.
bool RigidBody::IsSleeping() const {
    return !s_->inWorld || s_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (s_->type != BodyType::Dynamic) return;
    world_->impl_->Thaw(*s_);
    s_->body->activate(true);
}

}  // namespace platform
