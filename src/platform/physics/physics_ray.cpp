// Layer-masked ray casts against the box colliders of PhysicsWorld, used for picking tiles
// under the finger. Part of PhysicsWorld (physics.h).
#include "platform/physics/physics_internal.h"

#include <algorithm>

#include "platform/core/node.h"

namespace platform {

namespace {

// Rays only ever meet boxes, so each candidate the broadphase hands over gets an exact slab
// test in the box's own frame instead of Bullet's general convex cast (ten times slower).
struct BoxRayCallback : btBroadphaseRayCallback {
    BoxRayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : from_(from), dir_(to - from), mask_(mask) {
        btVector3 d = dir_;
        m_rayDirectionInverse = btVector3(d.x() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.x(),
                                          d.y() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.y(),
                                          d.z() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d.z());
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = 1;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & kMaskRayQuery)) return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kUserBody) return true;
        auto* s = static_cast<RigidBody::State*>(o->getUserPointer());
        if (!s->node->ActiveInHierarchy()) return true;
        const btTransform& bodyT = o->getWorldTransform();
        const btCompoundShape* compound = s->compound.get();
        for (int i = 0; i < (int)s->boxes.size(); ++i) {
            Node* n = s->ColliderNode(i);
            if (!LayerInMask(n->layer, mask_)) continue;
            btTransform t = compound ? bodyT * compound->getChildTransform(i) : bodyT;
            Test(t, s->boxes[i]->getHalfExtentsWithMargin(), s, i);
        }
        return true;
    }

    void Test(const btTransform& t, const btVector3& half, RigidBody::State* s, int child) {
        // Ray in the box frame: p(u) = o + u d, u in [0, 1].
        btVector3 o = t.invXform(from_);
        btVector3 d = t.getBasis().transpose() * dir_;
        btScalar lo = 0, hi = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(d[k]) < btScalar(1e-12)) {
                if (o[k] < -half[k] || o[k] > half[k]) return;
                continue;
            }
            btScalar inv = 1 / d[k];
            btScalar t0 = (-half[k] - o[k]) * inv, t1 = (half[k] - o[k]) * inv;
            btScalar sg = -1;  // entering through the -k face
            if (t0 > t1) { std::swap(t0, t1); sg = 1; }
            if (t0 > lo) { lo = t0; axis = k; sign = sg; }
            if (t1 < hi) hi = t1;
            if (lo > hi) return;
        }
        if (axis < 0) return;  // the ray starts inside: not a hit, as for the engine's rays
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
    btScalar best = 2;
    RigidBody::State* hit = nullptr;
    int hitChild = 0;
    btVector3 normal{0, 0, 0};
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask) const {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len) || !std::isfinite(maxDistance))
        return std::nullopt;
    glm::vec3 dir = direction / len;
    // The ray in the world's frame; the point found is on it, in world space, already.
    const btTransform& fromWorld = impl_->fromWorld;
    btVector3 from = fromWorld * ToBt(origin), to = fromWorld * ToBt(origin + dir * maxDistance);
    BoxRayCallback cb(from, to, layerMask);
    impl_->broadphase.rayTest(from, to, cb);
    if (!cb.hit) return std::nullopt;
    RaycastHit hit;
    hit.node = cb.hit->ColliderNode(cb.hitChild);
    hit.body = cb.hit->handle.get();
    hit.distance = float(cb.best) * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(impl_->toWorld.getBasis() * cb.normal));
    return hit;
}

}  // namespace platform
