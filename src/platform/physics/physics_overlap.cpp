// PhysicsWorld::Overlaps: every pair of bodies whose bounds overlap, tested afresh by the
// narrowphase whatever the solver last did with it (two sleeping bodies are never tested in a
// step, so their manifolds say nothing).
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {
struct Deepest : btCollisionWorld::ContactResultCallback {
    btScalar depth = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        depth = std::max(depth, -cp.getDistance());
        return 0;
    }
};
}  // namespace

std::vector<PhysicsWorld::Overlap> PhysicsWorld::Overlaps(float deeperThan) const {
    std::vector<Overlap> out;
    btOverlappingPairCache* pairs = impl_->world.getPairCache();
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& pair = pairs->getOverlappingPairArray()[i];
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a || !b || a->getUserIndex() != kUserBody || b->getUserIndex() != kUserBody) continue;
        Deepest d;
        impl_->world.contactPairTest(a, b, d);
        if (d.depth > deeperThan)
            out.push_back({static_cast<RigidBody::State*>(a->getUserPointer())->node,
                           static_cast<RigidBody::State*>(b->getUserPointer())->node, static_cast<float>(d.depth)});
    }
    return out;
}

}  // namespace platform
