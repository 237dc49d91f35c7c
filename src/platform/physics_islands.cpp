// Local sleeping. Bullet puts an island of touching bodies to sleep only when every body in it
// is still, so one ingot nudged at the front of a machine keeps hundreds of resting ones awake
// and in the solver. Bullet has no setting for anything else; these overrides of its island
// manager are the smallest change that gives it (hand-written because of that):
//  - a sleeping body is frozen: no mass and Bullet's static flag, so awake bodies rest on it
//    exactly as on the scenery, the solver holds it fixed and the narrowphase skips it;
//  - islands are drawn over the awake bodies only (through contacts, and through the bounding
//    boxes of moving ones: moved within the deactivation time, Bullet's ACTIVE_TAG), and an
//    island without a moving body freezes, so the still part of a pile sleeps while the rest
//    moves on;
//  - a frozen body thaws when it is woken through the API, when a moving body's bounding box
//    or a moving kinematic body touches it, or when an awake body presses into it (a contact
//    driven deeper than resting ones go), and when a push reaches it: a push travels from a
//    moving body through every contact that faces its motion, thawing the bodies ahead all at
//    once, as a shove carries through a row of ingots. A thawed body wakes nothing itself until it moves or
//    presses, so a push spreads through a pile only as far as the pile gives.
#include "platform/physics_internal.h"

namespace platform {

namespace {

// A contact this much deeper than touching is pressing: the bodies are being driven into
// each other faster than the solver can part them (a body pushed into a frozen one that it
// cannot move). Resting contacts in our piles stay within a few thousandths.
constexpr btScalar kPressingDepth = 0.01f;

// A push goes on through a contact whose normal is within 60 degrees of the motion.
constexpr btScalar kPushCone = 0.5f;

RigidBody::State* DynamicBody(const btCollisionObject* o) {
    if (!o || o->getUserIndex() != kUserBody) return nullptr;
    auto* s = static_cast<RigidBody::State*>(o->getUserPointer());
    return s->type == BodyType::Dynamic ? s : nullptr;
}

bool Moving(const btCollisionObject* o) {
    int state = o->getActivationState();
    return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}

bool Pressing(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() < -kPressingDepth) return true;
    return false;
}

}  // namespace

void PhysicsWorld::Impl::Freeze(RigidBody::State& s) {
    btRigidBody* b = s.body.get();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setMassProps(0, btVector3(0, 0, 0));  // sets the static flag too
    b->updateInertiaTensor();
    b->setIslandTag(-1);
    b->setCompanionId(-2);
    b->setActivationState(ISLAND_SLEEPING);
    s.frozen = true;
}

void PhysicsWorld::Impl::Thaw(RigidBody::State& s) {
    if (!s.frozen) return;
    s.frozen = false;
    s.thawedThisStep = true;
    btRigidBody* b = s.body.get();
    btVector3 inertia;
    b->getCollisionShape()->calculateLocalInertia(s.mass, inertia);
    b->setMassProps(s.mass, inertia);  // clears the static flag
    b->updateInertiaTensor();
    b->setGravity(world.getGravity());  // a frozen body missed any change of gravity
    if (b->getActivationState() == ISLAND_SLEEPING) {
        b->setActivationState(WANTS_DEACTIVATION);
        b->setDeactivationTime(0);
    }
}

void LocalIslands::ThawWoken(btCollisionWorld* world, btDispatcher* dispatcher) {
    for (RigidBody::State* s : impl_.bodies) {
        s->thawedThisStep = false;
        s->keptAwake = false;
        if (s->frozen && s->body->getActivationState() != ISLAND_SLEEPING) impl_.Thaw(*s);
    }
    const int manifolds = dispatcher->getNumManifolds();
    // Kinematic bodies on the move wake what they touch, as Bullet does, but before the islands
    // are drawn so that what they push counts as moving.
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* ends[2] = {m->getBody0(), m->getBody1()};
        for (int k = 0; k < 2; ++k) {
            const btCollisionObject* kin = ends[k];
            if (!kin->isKinematicObject() || kin->getActivationState() == ISLAND_SLEEPING ||
                !kin->hasContactResponse())
                continue;
            RigidBody::State* s = DynamicBody(ends[1 - k]);
            if (!s) continue;
            impl_.Thaw(*s);
            s->body->activate();
        }
    }
    ThawAlongPushes(dispatcher);
    // Pressing contacts: an awake body driven into a frozen one thaws it, two awake ones keep
    // each other awake. A body thawed just now has no current contacts yet.
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        RigidBody::State* a = DynamicBody(m->getBody0());
        RigidBody::State* b = DynamicBody(m->getBody1());
        if (!a || !b || a->thawedThisStep || b->thawedThisStep || (a->frozen && b->frozen)) continue;
        if (!Pressing(*m)) continue;
        impl_.Thaw(*a);
        impl_.Thaw(*b);
        a->keptAwake = b->keptAwake = true;
    }
    // A moving body thaws the frozen ones its bounding box overlaps and keeps the awake ones
    // awake, as Bullet's islands do.
    btOverlappingPairCache* pairs = world->getPairCache();
    const btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i, ++pair) {
        RigidBody::State* a = DynamicBody(static_cast<btCollisionObject*>(pair->m_pProxy0->m_clientObject));
        RigidBody::State* b = DynamicBody(static_cast<btCollisionObject*>(pair->m_pProxy1->m_clientObject));
        if (!a || !b) continue;
        for (auto [mover, other] : {std::pair{a, b}, std::pair{b, a}}) {
            if (mover->frozen || mover->thawedThisStep || !Moving(mover->body.get())) continue;
            impl_.Thaw(*other);
            other->keptAwake = true;
        }
    }
}

void LocalIslands::ThawAlongPushes(btDispatcher* dispatcher) {
    // Contacts as edges between bodies, each with its normal from one body to the other.
    const int n = (int)impl_.bodies.size();
    for (int i = 0; i < n; ++i) impl_.bodies[i]->index = i;
    edges_.resize(n);
    for (auto& e : edges_) e.clear();  // keeps their room from the last step
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex() != kUserBody || b->getUserIndex() != kUserBody) continue;
        auto* sa = static_cast<RigidBody::State*>(a->getUserPointer());
        auto* sb = static_cast<RigidBody::State*>(b->getUserPointer());
        if (sa->type == BodyType::Static || sb->type == BodyType::Static) continue;
        btVector3 normal(0, 0, 0);  // Bullet's normal is on body 1, pointing at body 0
        for (int p = 0; p < m->getNumContacts(); ++p) normal -= m->getContactPoint(p).m_normalWorldOnB;
        if (normal.fuzzyZero()) continue;
        normal.normalize();
        edges_[sa->index].push_back({sb->index, normal});
        edges_[sb->index].push_back({sa->index, -normal});
    }
    // From every moving body (a kinematic one included), along its velocity.
    std::vector<Wave>& queue = waves_;
    queue.clear();
    visited_.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        RigidBody::State* s = impl_.bodies[i];
        if (s->type == BodyType::Static || s->frozen || !s->inWorld || !Moving(s->body.get())) continue;
        // A kinematic body pushes however slowly it goes; a dynamic one once it moves faster
        // than a body falling asleep (not a settling jiggle).
        btVector3 v = s->body->getLinearVelocity();
        btScalar least = s->type == BodyType::Kinematic ? btScalar(1e-3) : s->body->getLinearSleepingThreshold();
        if (v.length2() <= least * least) continue;
        queue.push_back({i, v.normalized()});
        visited_[i] = 1;
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const Wave w = queue[q];
        for (const auto& [to, normal] : edges_[w.body]) {
            RigidBody::State* s = impl_.bodies[to];
            if (visited_[to] || s->type != BodyType::Dynamic || normal.dot(w.dir) < kPushCone) continue;
            visited_[to] = 1;
            impl_.Thaw(*s);
            s->keptAwake = true;
            queue.push_back({to, w.dir});
        }
    }
}

void LocalIslands::FreezeStill() {
    // A body still for the deactivation time sleeps by itself unless something keeps it awake,
    // even while the island around it moves.
    for (RigidBody::State* s : impl_.bodies) {
        if (s->type != BodyType::Dynamic || s->frozen || !s->inWorld || s->keptAwake ||
            s->thawedThisStep)
            continue;
        btRigidBody* b = s->body.get();
        if (!Moving(b) && b->getDeactivationTime() > gDeactivationTime) impl_.Freeze(*s);
    }
}

void LocalIslands::Unite(btCollisionWorld* world, btDispatcher* dispatcher) {
    btOverlappingPairCache* pairs = world->getPairCache();
    const btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i, ++pair) {
        auto* a = static_cast<btCollisionObject*>(pair->m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair->m_pProxy1->m_clientObject);
        if (a && b && a->mergesSimulationIslands() && b->mergesSimulationIslands() &&
            (Moving(a) || Moving(b)))
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // Awake bodies in contact always share an island: a contact between two islands would
        // have its bodies solved twice, gravity and all.
        if (a->mergesSimulationIslands() && b->mergesSimulationIslands() && m->getNumContacts() > 0)
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
}

void LocalIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    ThawWoken(world, dispatcher);
    FreezeStill();
    // Number the bodies that can be in an island, as Bullet does.
    int index = 0;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
    }
    initUnionFind(index);
    Unite(world, dispatcher);
}

void LocalIslands::storeIslandActivationState(btCollisionWorld* world) {
    btSimulationIslandManager::storeIslandActivationState(world);
    // An island without a moving body goes to sleep in this step (Bullet decides the same
    // next); freezing it now lets the awake bodies next to it lean on it in this step's solve.
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    moving_.assign(getUnionFind().getNumElements(), 0);
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        if (o->getIslandTag() >= 0 && Moving(o)) moving_[o->getIslandTag()] = 1;
    }
    for (int i = 0; i < objects.size(); ++i) {
        RigidBody::State* s = DynamicBody(objects[i]);
        int tag = objects[i]->getIslandTag();
        if (s && !s->frozen && tag >= 0 && !moving_[tag]) impl_.Freeze(*s);
    }
}

}  // namespace platform
