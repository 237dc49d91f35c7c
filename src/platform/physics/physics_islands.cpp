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
//    presses, so a push spreads through a pile only as far as the pile gives;
//  - a carrier (a moving floor) does not wake what sleeps on it: before each sub-step the
//    frozen bodies resting on it, and those resting on them, move with it, and they hand the
//    solver its velocity so that an awake body on them is dragged along as by the floor. A
//    riding body wakes when anything else touches it, with the carrier's velocity.
#include "platform/physics/physics_internal.h"

namespace platform {
namespace {

// A contact this much deeper than touching is pressing: the bodies are being driven into
// each other faster than the solver can part them (a body pushed into a frozen one that it
// cannot move). Resting contacts in our piles stay within a few thousandths.
constexpr btScalar kPressingDepth = 0.01f;

// A push goes on through a contact whose normal is within 60 degrees of the motion.
constexpr btScalar kPushCone = 0.5f;

// A body rests on another where their contact's normal is within 45 degrees of straight up.
constexpr btScalar kRestCone = 0.7f;

RigidBody::State* BodyState(const btCollisionObject* o) {
    return o && o->getUserIndex() == kUserBody ? static_cast<RigidBody::State*>(o->getUserPointer()) : nullptr;
}

RigidBody::State* DynamicBody(const btCollisionObject* o) {
    RigidBody::State* s = BodyState(o);
    return s && s->type == BodyType::Dynamic ? s : nullptr;
}

bool IsCarrier(const RigidBody::State* s) { return s && s->carrier && s->type == BodyType::Kinematic; }

// The direction of a manifold's contact from body 0 to body 1, or zero.
btVector3 ContactDirection(const btPersistentManifold& m) {
    btVector3 normal(0, 0, 0);  // Bullet's normal is on body 1, pointing at body 0
    for (int p = 0; p < m.getNumContacts(); ++p) normal -= m.getContactPoint(p).m_normalWorldOnB;
    return normal.fuzzyZero() ? normal : normal.normalized();
}

// A contact in force: lookahead points further apart (physics_lookahead.cpp) only hold a
// body closing fast, and wake, carry or join nothing.
constexpr btScalar kNearGap = 0.02f;
bool Near(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() < kNearGap) return true;
    return false;
}

bool Touching(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() < 0) return true;
    return false;
}

bool Moving(const btCollisionObject* o) {
    int state = o->getActivationState();
    return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}

// Whether the carrier of `rider` takes it into `other` (they touch in manifold m): their contact
// faces the way the rider goes relative to the other. A rider beside a wall or a sleeper that
// it slides along is not carried into it.
bool CarriedInto(const RigidBody::State& rider, const RigidBody::State& other, const btPersistentManifold& m) {
    if (!rider.carriedBy) return false;
    btVector3 v = rider.carriedBy->carrierVelocity;
    if (other.carriedBy) v -= other.carriedBy->carrierVelocity;
    if (v.length2() < btScalar(1e-8)) return false;
    btVector3 dir = ContactDirection(m);
    if (m.getBody0() != rider.body.get()) dir = -dir;
    return dir.dot(v.normalized()) > kPushCone;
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
    // A body riding a carrier leaves with the carrier's velocity, which it already has.
    b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    s.carriedBy = nullptr;
    b->updateInertiaTensor();
    b->setGravity(world.getGravity());  // a frozen body missed any change of gravity
    if (b->getActivationState() == ISLAND_SLEEPING) {
        b->setActivationState(WANTS_DEACTIVATION);
        b->setDeactivationTime(0);
    }
}

void LocalIslands::Gather(btDispatcher* dispatcher) {
    const int n = (int)impl_.bodies.size();
    for (int i = 0; i < n; ++i) impl_.bodies[i]->index = i;
    links_.clear();  // keeps its room from the last sub-step
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        RigidBody::State* a = BodyState(m->getBody0());
        RigidBody::State* b = BodyState(m->getBody1());
        if (!a || !b) continue;
        links_.push_back({a, b, m, a->index, b->index, Near(*m),
                          a->type == BodyType::Dynamic && b->type == BodyType::Dynamic,
                          a->type == BodyType::Kinematic || b->type == BodyType::Kinematic});
    }
    linksEpoch_ = impl_.epoch;
    touchesBuilt_ = false;
}

void LocalIslands::BuildTouches() {
    // The live contacts per body, each with its direction, in manifold order.
    if (touchesBuilt_) return;
    touchesBuilt_ = true;
    const int n = (int)impl_.bodies.size();
    first_.assign(n + 1, 0);
    touches_.clear();
    for (const Link& l : links_) {
        if (!l.live) continue;
        ++first_[l.ia + 1];
        ++first_[l.ib + 1];
    }
    for (int i = 0; i < n; ++i) first_[i + 1] += first_[i];
    cursor_.assign(first_.begin(), first_.end() - 1);
    touches_.resize(first_[n]);
    for (const Link& l : links_) {
        if (!l.live) continue;
        const btVector3 dir = ContactDirection(*l.manifold);
        if (dir.fuzzyZero()) continue;
        touches_[cursor_[l.ia]++] = {l.ib, dir, l.manifold};
        touches_[cursor_[l.ib]++] = {l.ia, -dir, l.manifold};
    }
    // A contact without a direction leaves a gap: close it, keeping each body's order.
    int out = 0;
    for (int i = 0; i < n; ++i) {
        const int begin = first_[i], end = cursor_[i];
        first_[i] = out;
        for (int k = begin; k < end; ++k) touches_[out++] = touches_[k];
    }
    first_[n] = out;
    touches_.resize(out);
}

void LocalIslands::ThawWoken(btDispatcher* dispatcher) {
    // Nothing to thaw and nothing about to sleep (a heap still falling): the rules below
    // would change nothing.
    bool anyFrozen = false, anyStill = false;
    for (RigidBody::State* s : impl_.bodies) {
        s->thawedThisStep = false;
        s->keptAwake = false;
        if (s->frozen && s->body->getActivationState() != ISLAND_SLEEPING) impl_.Thaw(*s);
        anyFrozen |= s->frozen;
        anyStill |= s->type == BodyType::Dynamic && s->inWorld && !s->frozen && !Moving(s->body.get());
    }
    Gather(dispatcher);
    // Kinematic bodies on the move wake what they touch, as Bullet does, but before the islands
    // are drawn so that what they push counts as moving.
    for (size_t i = 0; i < links_.size() && impl_.movingKinematics > 0; ++i) {
        const Link& l = links_[i];
        if (!l.live || !l.kinematic) continue;
        RigidBody::State* ends[2] = {l.a, l.b};
        for (int k = 0; k < 2; ++k) {
            const btCollisionObject* kin = ends[k]->body.get();
            if (!kin->isKinematicObject() || kin->getActivationState() == ISLAND_SLEEPING ||
                !kin->hasContactResponse())
                continue;
            RigidBody::State* s = ends[1 - k];
            if (s->type != BodyType::Dynamic) continue;
            // A carrier leaves alone what lies awake on it and what rides a carrier (a body
            // shoved over a floor is dropped once it no longer stands on it).
            if (IsCarrier(ends[k]) && (!s->frozen || s->carriedBy)) continue;
            impl_.Thaw(*s);
            s->body->activate();
        }
    }
    // From here on no body starts moving (a thawed body is only about to sleep), so which
    // are on the move can be read once.
    const int n = (int)impl_.bodies.size();
    bodyMoving_.resize(n);
    for (int i = 0; i < n; ++i) bodyMoving_[i] = Moving(impl_.bodies[i]->body.get());
    if (!anyFrozen && !anyStill) return;
    ThawAlongPushes();
    for (const Link& l : links_) {
        if (!l.live) continue;
        // A rider carried into scenery (a wall, a step), or found inside it, gets off there.
        if (!l.dynamic && !l.kinematic) {
            RigidBody::State* rider = l.a->carriedBy ? l.a : l.b->carriedBy ? l.b : nullptr;
            if (rider && rider->frozen && Touching(*l.manifold) &&
                (Pressing(*l.manifold) || CarriedInto(*rider, rider == l.a ? *l.b : *l.a, *l.manifold))) {
                impl_.Thaw(*rider);
                rider->body->activate(true);
                rider->keptAwake = true;
            }
            continue;
        }
        if (!l.dynamic) continue;
        RigidBody::State* a = l.a;
        RigidBody::State* b = l.b;
        // Pressing contacts: an awake body driven into a frozen one thaws it, two awake ones
        // keep each other awake. A body thawed just now has no current contacts yet.
        if (a->thawedThisStep || b->thawedThisStep) continue;
        if (a->frozen && b->frozen) {
            // A body riding a carrier has run into a frozen one that does not ride with it:
            // the one not riding wakes (both, when they ride different carriers); carried into
            // it, or already inside it, on the move, so that the solver parts them in this very
            // step rather than freezing it again.
            if (a->carriedBy != b->carriedBy && Touching(*l.manifold)) {
                const bool into = Pressing(*l.manifold) || CarriedInto(*a, *b, *l.manifold) ||
                                  CarriedInto(*b, *a, *l.manifold);
                for (auto [s, other] : {std::pair{a, b}, std::pair{b, a}}) {
                    if (s->carriedBy && !other->carriedBy) continue;
                    impl_.Thaw(*s);
                    if (!into) continue;
                    s->body->activate(true);
                    s->keptAwake = true;
                }
            }
        } else if (Pressing(*l.manifold)) {
            impl_.Thaw(*a);
            impl_.Thaw(*b);
            a->keptAwake = b->keptAwake = true;
        }
    }
    // A body on the move thaws the frozen ones its bounding box overlaps ahead of it and keeps
    // the awake ones there awake, as Bullet's islands do (only ahead: in a dense pile every
    // neighbour overlaps, and a jiggle would keep the whole pile awake). Every pair of
    // overlapping boxes with an awake body in it has a manifold, touching or not (a body woken
    // just now gets its own at the next sub-step).
    for (const Link& l : links_) {
        if (!l.dynamic || (!bodyMoving_[l.ia] && !bodyMoving_[l.ib])) continue;
        for (auto [mover, other] : {std::pair{l.a, l.b}, std::pair{l.b, l.a}}) {
            if (!bodyMoving_[mover->index] || mover->frozen || mover->thawedThisStep) continue;
            // Only a body going faster than one falling asleep, towards the other.
            const btRigidBody* mb = mover->body.get();
            btVector3 v = mb->getLinearVelocity();
            if (mover->frame) v -= mover->frame->carrierVelocity;
            const btScalar least = mb->getLinearSleepingThreshold();
            if (v.length2() <= least * least) continue;
            if (v.dot(other->body->getWorldTransform().getOrigin() - mb->getWorldTransform().getOrigin()) <= 0) continue;
            impl_.Thaw(*other);
            other->keptAwake = true;
        }
    }
}

void LocalIslands::ThawAlongPushes() {
    // From every moving body (a kinematic one included), along its velocity, through the
    // contacts between bodies that are not scenery.
    BuildTouches();
    const int n = (int)impl_.bodies.size();
    std::vector<Wave>& queue = waves_;
    queue.clear();
    visited_.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        RigidBody::State* s = impl_.bodies[i];
        if (s->type == BodyType::Static || s->frozen || !s->inWorld || !Moving(s->body.get())) continue;
        // A kinematic body pushes however slowly it goes; a dynamic one once it moves faster
        // than a body falling asleep (not a settling jiggle). A carrier's pushes are carried
        // by what rides it.
        if (IsCarrier(s)) continue;
        btVector3 v = s->body->getLinearVelocity();
        if (s->frame) v -= s->frame->carrierVelocity;
        btScalar least = s->type == BodyType::Kinematic ? btScalar(1e-3) : s->body->getLinearSleepingThreshold();
        if (v.length2() <= least * least) continue;
        queue.push_back({i, v.normalized()});
        visited_[i] = 1;
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const Wave w = queue[q];
        for (const Touch* t = TouchesBegin(w.body); t != TouchesEnd(w.body); ++t) {
            RigidBody::State* s = impl_.bodies[t->to];
            if (visited_[t->to] || s->type != BodyType::Dynamic || t->dir.dot(w.dir) < kPushCone) continue;
            visited_[t->to] = 1;
            impl_.Thaw(*s);
            s->keptAwake = true;
            queue.push_back({t->to, w.dir});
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
        if (!Moving(b) && b->getDeactivationTime() > impl_.tuning.deactivationTime) impl_.Freeze(*s);
    }
}

void LocalIslands::Unite() {
    // Overlapping bodies where one is on the move share an island, and so do awake bodies in
    // contact (a contact between two islands would have its bodies solved twice, gravity and
    // all). The order of the unions numbers the islands, and so orders the solver's work: it
    // follows the pair cache, then the manifolds, as Bullet's own does; a heap's settling is
    // sensitive to it.
    btOverlappingPairCache* pairs = impl_.world.getPairCache();
    const btBroadphasePair* pair = pairs->getOverlappingPairArrayPtr();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i, ++pair) {
        auto* a = static_cast<btCollisionObject*>(pair->m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair->m_pProxy1->m_clientObject);
        if (a && b && a->mergesSimulationIslands() && b->mergesSimulationIslands() &&
            (Moving(a) || Moving(b)))
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
    for (const Link& l : links_) {
        if (!l.dynamic || !l.live) continue;
        const btCollisionObject* a = l.a->body.get();
        const btCollisionObject* b = l.b->body.get();
        if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
            getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
}

void LocalIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    ThawWoken(dispatcher);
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
    Unite();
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
    // Bullet's solve wakes whatever touches a kinematic body on the move; a carrier wakes
    // nothing, so it looks asleep until the next sub-step moves it (PlaceKinematics).
    for (RigidBody::State* s : impl_.bodies)
        if (IsCarrier(s) && s->inWorld) s->body->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace platform

namespace platform {

void LocalIslands::Carry(btDispatcher* dispatcher) {
    bool any = false;
    for (RigidBody::State* s : impl_.bodies) {
        s->carriedBy = nullptr;
        s->frame = nullptr;
        any |= IsCarrier(s) && s->inWorld;
    }
    if (!any) return;
    // The contacts as the last sub-step's narrowphase left them (nothing since has touched
    // the manifolds), unless a body came or went since.
    if (linksEpoch_ != impl_.epoch) Gather(dispatcher);
    BuildTouches();
    const int n = (int)impl_.bodies.size();
    const btVector3 up = -impl_.world.getGravity().normalized();
    seen_.assign(n, 0);
    stamp_ = 0;
    // First what each moving carrier shoves ahead of it (a pusher's face), and what lies on
    // that; then what rests on each carrier, and on that. A pile pushed over a floor moves with
    // the pusher, sliding over the floor, until it is no longer held up by what it slides on.
    for (int pass = 0; pass < 2; ++pass) {
        for (RigidBody::State* c : impl_.bodies) {
            if (!IsCarrier(c) || !c->inWorld) continue;
            const btVector3 motion = c->body->getWorldTransform().getOrigin() - c->kinPrev.getOrigin();
            c->carrierVelocity = motion / PhysicsWorld::kFixedStep;
            const bool pushing = pass == 0;
            if (pushing && motion.length2() < btScalar(1e-12)) continue;
            const btVector3 ahead = pushing ? motion.normalized() : btVector3(0, 0, 0);
            Spread(c, pushing, ahead, up, true);
            if (pushing) DropUnsupported(c, up);
            Spread(c, pushing, ahead, up, false);
        }
    }
    for (RigidBody::State* c : impl_.bodies)
        if (IsCarrier(c) && c->inWorld) MoveRiders(*c);
}

void LocalIslands::Spread(RigidBody::State* c, bool pushing, const btVector3& ahead, const btVector3& up,
                          bool riders) {
    // Riders: frozen bodies reached through frozen ones, or through awake ones at the pusher's
    // pace (which do not ride themselves). Otherwise every body reached, awake ones too, which
    // then judge their stillness against the carrier's motion (an ingot shoved along at the
    // pusher's pace is not on the move).
    ++stamp_;
    carried_.clear();
    carried_.push_back(c->index);
    seen_[c->index] = stamp_;
    for (size_t q = 0; q < carried_.size(); ++q) {
        for (const Touch* tp = TouchesBegin(carried_[q]); tp != TouchesEnd(carried_[q]); ++tp) {
            const Touch& t = *tp;
            RigidBody::State* s = impl_.bodies[t.to];
            if (seen_[t.to] == stamp_ || s->type != BodyType::Dynamic || !s->inWorld) continue;
            // A shoved body that keeps pace with the pusher joins its riders at once: the shove
            // of a pile over a floor that slides the other way never lets it lie still.
            const bool joins = riders && pushing && !s->frozen && KeepsPace(*s, *c, up);
            // One awake at the pusher's pace that may not ride yet (just woken, or beside a
            // moving body) still hands the shove on: what sleeps ahead of it rides, instead of
            // lying in the way until the pile presses it awake, body by body.
            const bool handsOn = riders && pushing && !s->frozen && !joins && MovesWith(*s, *c);
            if (riders ? ((!s->frozen && !joins && !handsOn) || s->carriedBy) : (s->frame && s->frame != c))
                continue;
            const bool rests = t.dir.dot(up) > kRestCone && (!pushing || q > 0);
            const bool shoved = pushing && t.dir.dot(ahead) > kPushCone;
            if (!rests && !shoved) continue;
            seen_[t.to] = stamp_;
            if (joins) impl_.Freeze(*s);
            if (riders && !handsOn) s->carriedBy = c;
            s->frame = c;
            carried_.push_back(t.to);
        }
    }
}

bool LocalIslands::MovesWith(const RigidBody::State& s, const RigidBody::State& c) {
    const btRigidBody* b = s.body.get();
    const btScalar lin = b->getLinearSleepingThreshold();
    return (b->getLinearVelocity() - c.carrierVelocity).length2() < lin * lin;
}

bool LocalIslands::KeepsPace(const RigidBody::State& s, const RigidBody::State& c, const btVector3& up) {
    if (s.keptAwake || s.thawedThisStep) return false;  // just woken, or next to a moving body
    const btRigidBody* b = s.body.get();
    const btScalar ang = b->getAngularSleepingThreshold();
    if (!MovesWith(s, c)) return false;
    if (b->getAngularVelocity().length2() >= ang * ang) return false;
    return Supported(s, &c, up);
}

bool LocalIslands::Supported(const RigidBody::State& s, const RigidBody::State* carrier, const btVector3& up) {
    // Held up by something riding with it, or standing with its centre over what it slides on.
    points_.clear();
    for (const Touch* tp = TouchesBegin(s.index); tp != TouchesEnd(s.index); ++tp) {
        const Touch& t = *tp;
        if (-t.dir.dot(up) <= kRestCone) continue;  // not lying on it
        RigidBody::State* under = impl_.bodies[t.to];
        if (under == carrier || under->carriedBy == carrier) return true;
        // From the body's own frame: a contact left alone while both rode a carrier has stale
        // world points, but the patch has not moved on the body.
        const bool first = t.manifold->getBody0() == s.body.get();
        const btTransform& at = s.body->getWorldTransform();
        for (int p = 0; p < t.manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = t.manifold->getContactPoint(p);
            points_.push_back(at * (first ? pt.m_localPointA : pt.m_localPointB));
        }
    }
    if (points_.empty()) return false;
    // Within the spread of the contact points, across the plane of the ground.
    btVector3 u = up.cross(btVector3(0, 0, 1));
    if (u.length2() < btScalar(1e-6)) u = up.cross(btVector3(1, 0, 0));
    u.normalize();
    const btVector3 v = up.cross(u);
    const btVector3 centre = s.body->getCenterOfMassPosition();
    btScalar lo[2] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT}, hi[2] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    for (const btVector3& p : points_) {
        const btScalar c[2] = {p.dot(u), p.dot(v)};
        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    const btScalar c[2] = {centre.dot(u), centre.dot(v)};
    return c[0] >= lo[0] && c[0] <= hi[0] && c[1] >= lo[1] && c[1] <= hi[1];
}

void LocalIslands::DropUnsupported(const RigidBody::State* carrier, const btVector3& up) {
    // Each shoved body still stands on something; the first that no longer does (pushed over an
    // edge) wakes and falls, and what rode on it is dropped with it.
    for (size_t i = 1; i < carried_.size(); ++i) {
        RigidBody::State* s = impl_.bodies[carried_[i]];
        if (s->carriedBy != carrier) continue;
        if (Supported(*s, carrier, up)) continue;
        s->carriedBy = nullptr;
        impl_.Thaw(*s);
        s->body->activate(true);  // on the move: not to be frozen again before it falls
    }
}

void LocalIslands::MoveRiders(const RigidBody::State& c) {
    const btTransform& now = c.body->getWorldTransform();
    const bool moved = !SameTransform(c.kinPrev, now);
    const btTransform step = now * c.kinPrev.inverse();
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (moved) btTransformUtil::calculateVelocity(c.kinPrev, now, PhysicsWorld::kFixedStep, linear, angular);
    for (RigidBody::State* s : impl_.bodies) {
        if (s->carriedBy != &c) continue;
        btRigidBody* b = s->body.get();
        // Kinematic for the solver, so that it hands on the carrier's velocity.
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!moved) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        const btTransform t = step * b->getWorldTransform();
        b->setWorldTransform(t);
        b->setInterpolationWorldTransform(t);
        b->setLinearVelocity(linear + angular.cross(t.getOrigin() - now.getOrigin()));
        b->setAngularVelocity(angular);
        impl_.world.updateSingleAabb(b);
    }
}

namespace {

// Two boxes whose bounding spheres lie apart cannot touch, and with no contact kept from before
// Bullet's box test would find none either: many overlapping bounds in a pile are such pairs.
bool ApartWithNothingKept(const btBroadphasePair& pair, const btCollisionObject* o0, const btCollisionObject* o1) {
    const btScalar r0 = Reach(*o0), r1 = Reach(*o1);
    if (!(r0 > 0 && r1 > 0) || !pair.m_algorithm) return false;  // a new pair: Bullet makes its manifold
    const btScalar reach = r0 + r1;
    if ((o0->getWorldTransform().getOrigin() - o1->getWorldTransform().getOrigin()).length2() <= reach * reach)
        return false;
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return false;
    return true;
}

}  // namespace

void LocalSleepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A frozen body sleeps: a pair of two awake ones (most pairs in a moving pile) is Bullet's.
    if (o0->isActive() && o1->isActive()) {
        if (!ApartWithNothingKept(pair, o0, o1)) btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    RigidBody::State* a = BodyState(o0);
    RigidBody::State* b = BodyState(o1);
    if (a && b && (a->frozen || b->frozen)) {
        // A body riding its carrier, or two riding the same one, move as one.
        if ((a->carriedBy && (a->carriedBy == b || a->carriedBy == b->carriedBy)) || (b->carriedBy && b->carriedBy == a))
            return;
        // One rides a carrier past the other, or into scenery: Bullet skips two sleeping
        // bodies (scenery sleeps), so look here.
        const bool intoScenery = (a->carriedBy && b->type == BodyType::Static) || (b->carriedBy && a->type == BodyType::Static);
        if ((a->frozen && b->frozen && a->carriedBy != b->carriedBy) || intoScenery) {
            btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
            btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
            if (!pair.m_algorithm) {
                // Bullet gives two sleeping bodies an algorithm without a manifold (it never
                // asks for one itself), and the pair keeps it: the two would then pass through
                // each other, now and after either wakes. The first looks awake while it is made.
                const int state = o0->getActivationState();
                o0->forceActivationState(ACTIVE_TAG);
                pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
                o0->forceActivationState(state);
            }
            if (!pair.m_algorithm) return;
            btManifoldResult result(&w0, &w1);
            pair.m_algorithm->processCollision(&w0, &w1, info, &result);
            return;
        }
    }
    if (!ApartWithNothingKept(pair, o0, o1)) btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace platform

namespace platform {

void IslandWorld::updateActivationState(btScalar timeStep) {
    // Bullet judges stillness by a body's own velocity; a body moving with a carrier is judged
    // against the carrier's (see LocalIslands::Spread).
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        RigidBody::State* s = BodyState(b);
        if (s && s->frame && !s->frozen) b->setLinearVelocity(b->getLinearVelocity() - s->frame->carrierVelocity);
    }
    btDiscreteDynamicsWorld::updateActivationState(timeStep);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        RigidBody::State* s = BodyState(b);
        if (s && s->frame && !s->frozen && b->getActivationState() != ISLAND_SLEEPING)
            b->setLinearVelocity(b->getLinearVelocity() + s->frame->carrierVelocity);
    }
}

}  // namespace platform
