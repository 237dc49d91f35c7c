// Lookahead contacts. Bullet's box-box test reports boxes only once they are inside each
// other, so a box falling faster than its own thickness a step sinks into what it lands on
// before the solver sees the contact. Here a box that can close the gap to another box within
// the coming step gets contact points at their present distance; the solver holds a point at
// a positive distance to closing no more than that distance in the step (Bullet's own rule),
// so the boxes meet face to face instead of one sinking into the other.
#include "platform/physics/physics_internal.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace platform {
namespace {

// A pair closing by less than this in a step sinks in no deeper before Bullet's own contact
// holds it (a settling pile's jiggle closes by far less).
constexpr btScalar kLeastClosing = 0.04f;

struct Collected : btDiscreteCollisionDetectorInterface::Result {
    struct Point {
        btVector3 normalOnB, onB, onA;
        btScalar depth;  // the distance, once back where the boxes are
    };
    Point points[24];
    int count = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnB, const btVector3& onB, btScalar depth) override {
        if (count < 24) points[count++] = {normalOnB, onB, onB, depth};
    }
};

// How far the first box is moved into the second at least to find where they meet.
constexpr btScalar kMeetDepth = 0.005f;
// A point found there with a normal further off the parting axis belongs to another face.
constexpr btScalar kSameNormal = 0.7f;

// The axis of the separating-axis test (a face of either box, or an edge of one across an
// edge of the other) along which two boxes lie furthest apart: the normal on the second,
// pointing at the first, and the gap along it (negative: they are inside each other).
struct Parting {
    btVector3 normal;
    btScalar distance;
};
Parting MostParting(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    const btVector3 d = ta.getOrigin() - tb.getOrigin();
    btVector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = A.getColumn(i);
    for (int j = 0; j < 3; ++j) axes[n++] = B.getColumn(j);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const btVector3 c = A.getColumn(i).cross(B.getColumn(j));
            if (c.length2() > btScalar(1e-4)) axes[n++] = c.normalized();
        }
    }
    Parting best{btVector3(0, 1, 0), -BT_LARGE_FLOAT};
    for (int k = 0; k < n; ++k) {
        const btVector3& l = axes[k];
        btScalar reach = 0;
        for (int i = 0; i < 3; ++i) reach += ha[i] * btFabs(A.getColumn(i).dot(l)) + hb[i] * btFabs(B.getColumn(i).dot(l));
        const btScalar along = d.dot(l);
        const btScalar gap = btFabs(along) - reach;
        if (gap > best.distance) best = {along < 0 ? -l : l, gap};
    }
    return best;
}

// The corners of box C that come within `reach` of box F's side facing them along `toF`
// (a unit axis pointing from C's side to F's), lying across from F: each with its distance.
// Points are kept as on the pair's second box (onB) and first (onA); cornersOnA says which C is.
void Corners(const btTransform& tc, const btVector3& hc, const btTransform& tf, const btVector3& hf, const btVector3& toF,
             btScalar reach, bool cornersOnA, Collected& out) {
    const btMatrix3x3& F = tf.getBasis();
    btScalar fReach = 0;
    for (int i = 0; i < 3; ++i) fReach += hf[i] * btFabs(F.getColumn(i).dot(toF));
    const btScalar face = tf.getOrigin().dot(toF) - fReach;  // F's side nearest C, along toF
    for (int k = 0; k < 8; ++k) {
        const btVector3 local((k & 1) ? hc.x() : -hc.x(), (k & 2) ? hc.y() : -hc.y(), (k & 4) ? hc.z() : -hc.z());
        const btVector3 corner = tc * local;
        const btScalar gap = face - corner.dot(toF);
        if (gap <= 0 || gap > reach) continue;
        // Across from F: the corner carried over the gap lands within F (give or take the step).
        const btVector3 there = tf.invXform(corner + toF * gap);
        if (btFabs(there.x()) > hf.x() + reach || btFabs(there.y()) > hf.y() + reach || btFabs(there.z()) > hf.z() + reach)
            continue;
        if (out.count >= 24) return;
        // The normal on the second box points at the first.
        const btVector3 normalOnB = cornersOnA ? -toF : toF;
        const btVector3 onC = corner, onF = corner + toF * gap;
        out.points[out.count++] = {normalOnB, cornersOnA ? onF : onC, cornersOnA ? onC : onF, gap};
    }
}

const btBoxShape* Box(const btCollisionObject* o) {
    const btCollisionShape* s = o->getCollisionShape();
    return s->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(s) : nullptr;
}

btVector3 LinearVelocity(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b ? b->getLinearVelocity() : btVector3(0, 0, 0);
}
// How fast the turn moves the body's furthest point.
btScalar TurnSpeed(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b ? b->getAngularVelocity().length() * Reach(*o) : btScalar(0);
}

bool Awake(const btCollisionObject* o) {
    return !o->isStaticOrKinematicObject() && o->isActive();
}

}  // namespace

void AddLookaheadContacts(btBroadphasePair& pair, const btDispatcherInfo& info) {
    if (!pair.m_algorithm) return;
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!Awake(o0) && !Awake(o1)) return;
    const btBoxShape* box0 = Box(o0);
    const btBoxShape* box1 = Box(o1);
    if (!box0 || !box1) return;
    const btScalar closing =
        ((LinearVelocity(o0) - LinearVelocity(o1)).length() + TurnSpeed(o0) + TurnSpeed(o1)) * info.m_timeStep;
    if (closing < kLeastClosing) return;
    const btTransform& t0 = o0->getWorldTransform();
    const btTransform& t1 = o1->getWorldTransform();
    const btScalar reach = Reach(*o0) + Reach(*o1) + closing;
    if ((t0.getOrigin() - t1.getOrigin()).length2() > reach * reach) return;
    thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() != 1) return;
    btPersistentManifold* m = manifolds[0];
    // Four points hold a pair whichever way it closes: the ones kept stay.
    if (m->getNumContacts() >= 4) return;

    // Along the axis that parts them most, the gap they close must stay open through the step
    // (while one axis parts two boxes they are not inside each other). The first box moved
    // across that gap just meets the second: the points found there, moved back, are the
    // pair's contacts at their present distance.
    const Parting parting = MostParting(t0, box0->getHalfExtentsWithMargin(), t1, box1->getHalfExtentsWithMargin());
    if (parting.distance > closing) return;
    Collected found;
    if (parting.distance > 0) {
        const btScalar across = parting.distance + kMeetDepth;
        btBoxBoxDetector detector(box0, box1);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_transformA = t0;
        input.m_transformA.setOrigin(t0.getOrigin() - parting.normal * across);
        input.m_transformB = t1;
        detector.getClosestPoints(input, found, nullptr);
        for (int i = 0; i < found.count; ++i) {
            Collected::Point& p = found.points[i];
            p.depth += across * p.normalOnB.dot(parting.normal);  // back to where the boxes are
            p.onA = p.onB + p.normalOnB * p.depth;
        }
    }
    // Where they first meet is found above (or Bullet has it, once they touch); a slanting face
    // meets at one corner and then swings down onto the others, which are each box's corners
    // that come within the step's reach of the other box's face along the parting axis.
    Corners(t1, box1->getHalfExtentsWithMargin(), t0, box0->getHalfExtentsWithMargin(), parting.normal, closing, false,
            found);
    Corners(t0, box0->getHalfExtentsWithMargin(), t1, box1->getHalfExtentsWithMargin(), -parting.normal, closing, true,
            found);
    const bool swapped = m->getBody0() != o0;
    for (int i = 0; i < found.count; ++i) {
        const Collected::Point& p = found.points[i];
        const btVector3 n = p.normalOnB;
        const btScalar distance = p.depth;
        if (distance <= 0 || distance > closing || n.dot(parting.normal) < kSameNormal) continue;
        const btVector3 onB = p.onB, onA = p.onA;
        btManifoldPoint pt = swapped ? btManifoldPoint(t1.invXform(onB), t0.invXform(onA), -n, distance)
                                     : btManifoldPoint(t0.invXform(onA), t1.invXform(onB), n, distance);
        pt.m_positionWorldOnA = swapped ? onB : onA;
        pt.m_positionWorldOnB = swapped ? onA : onB;
        pt.m_combinedFriction = btManifoldResult::calculateCombinedFriction(o0, o1);
        pt.m_combinedRestitution = btManifoldResult::calculateCombinedRestitution(o0, o1);
        // Where the pair already has a point (the corner it rests on while it tips over), that
        // point holds it; elsewhere (the far end coming down) the new one does.
        if (m->getCacheEntry(pt) >= 0) continue;
        m->addManifoldPoint(pt);
        if (m->getNumContacts() >= 4) return;
    }
}

void LookaheadNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    AddLookaheadContacts(pair, info);
}

void LocalSleepLookaheadNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
    LocalSleepNearCallback(pair, dispatcher, info);
    AddLookaheadContacts(pair, info);
}

}  // namespace platform
