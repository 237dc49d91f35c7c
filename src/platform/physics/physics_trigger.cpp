// Trigger volumes: enter and leave decided from contact manifolds after each step, and the
// reports owed when a body inside goes away. Part of PhysicsWorld (physics.h).
#include "platform/physics/physics_internal.h"

#include <algorithm>

#include "platform/core/node.h"

namespace platform {

// Tracks which boxes of which bodies overlap each trigger volume and calls onEnter and onLeave
// when that set changes. AddTrigger builds a non-solid Bullet object, and SyncTrigger puts it in
// or out of the collision world. After a step, UpdateTriggers turns contact manifolds into sorted
// (body id, box index) pairs and compares them with the trigger's inside list. ReportLeavesOf
// handles a body that is going away and must run while its node exists. Callbacks can change the
// world, so they run from collected lists that hold ids rather than pointers.
void PhysicsWorld::Impl::ReportLeavesOf(RigidBody::State& s) {
    // Triggers hear at once that a body is gone, while its node still exists.
    std::vector<std::pair<uint64_t, int>> gone;  // (trigger id, box index)
    for (TriggerVolume::State* t : triggers) {
        auto& in = t->inside;
        for (size_t k = 0; k < in.size();) {
            // Erasing moves the next entry into slot k, so k advances only when nothing was
            // removed. The rest stays sorted, which the set differences in UpdateTriggers need.
            if (in[k].first != s.id) { ++k; continue; }
            gone.emplace_back(t->id, in[k].second);
            in.erase(in.begin() + k);
        }
    }
    for (auto& [tid, child] : gone) {
        // An earlier callback may have dropped this trigger, so it is looked up by id again.
        auto it = triggerById.find(tid);
        if (it == triggerById.end()) continue;
        Node* other = s.ColliderNode(child);
        if (it->second->handle->onLeave) it->second->handle->onLeave(other, other->tag, other->layer);
    }
}

void PhysicsWorld::Impl::PlaceTrigger(TriggerVolume::State& t) {
    btTransform tr = NodeTransform(*t.node);
    // The centre is scaled before the node transform is applied: centre (0, 1, 0) at scale 2
    // becomes the offset (0, 2, 0).
    tr.setOrigin(tr(ToBt(t.center * t.node->WorldScale())));
    tr = fromWorld * tr;
    if (SameTransform(tr, t.object->getWorldTransform())) return;
    changed = true;
    t.object->setWorldTransform(tr);
    // Outside the world the object has no broadphase entry to update; adding it later computes its
    // bounds.
    if (t.inWorld) world.updateSingleAabb(t.object.get());
}

void PhysicsWorld::Impl::SyncTrigger(TriggerVolume::State& t) {
    bool want = t.enabled && t.node->ActiveInHierarchy();
    if (want && !t.inWorld) {
        // Placed first, so the broadphase entry is created at the current pose.
        PlaceTrigger(t);
        world.addCollisionObject(t.object.get(), kGroupTrigger, kMaskTrigger);
        t.inWorld = true;
        changed = true;
    } else if (!want && t.inWorld) {
        world.removeCollisionObject(t.object.get());
        t.inWorld = false;
        changed = true;
    }
    if (t.inWorld) PlaceTrigger(t);
}

void PhysicsWorld::Impl::DropTrigger(const Node* node) {
    auto it = triggerByNode.find(node);
    if (it == triggerByNode.end()) return;
    // Taking ownership keeps the state alive until its object has left the world. It is freed on
    // return together with its handle, so pointers from AddTrigger end here. No onLeave is sent.
    std::unique_ptr<TriggerVolume::State> t = std::move(it->second);
    triggerByNode.erase(it);
    triggerById.erase(t->id);
    triggers.erase(std::find(triggers.begin(), triggers.end(), t.get()));
    if (t->inWorld) world.removeCollisionObject(t->object.get());
    changed = true;
}

void PhysicsWorld::Impl::UpdateTriggers() {
    if (triggers.empty()) return;
    std::unordered_map<const btCollisionObject*, std::vector<std::pair<uint64_t, int>>> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        bool aTrig = a->getUserIndex() == kUserTrigger, bTrig = b->getUserIndex() == kUserTrigger;
        // Exactly one side must be a trigger; two triggers do not report each other.
        if (aTrig == bTrig) continue;
        const btCollisionObject* trig = aTrig ? a : b;
        const btCollisionObject* other = aTrig ? b : a;
        if (other->getUserIndex() != kUserBody) continue;
        auto* bs = static_cast<RigidBody::State*>(other->getUserPointer());
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points that are still slightly apart; only touching or overlapping
            // ones count.
            if (pt.getDistance() > 0) continue;
            // m_index0 belongs to body 0 and m_index1 to body 1, so the body's box index is on the
            // side opposite the trigger. Bullet gives -1 for a shape without children, which is
            // stored as box 0.
            int child = aTrig ? pt.m_index1 : pt.m_index0;
            if (child < 0) child = 0;
            now[trig].emplace_back(bs->id, child);
        }
    }
    std::vector<TriggerEvent> events;
    for (TriggerVolume::State* t : triggers) {
        std::vector<std::pair<uint64_t, int>> cur;
        // A trigger out of the world keeps an empty list, so everything it held is reported as
        // left.
        if (t->inWorld) {
            auto it = now.find(t->object.get());
            if (it != now.end()) cur = std::move(it->second);
        }
        // One box can give several contact points: (7,0), (7,1), (7,0) becomes (7,0), (7,1). The
        // set differences also need sorted input.
        std::sort(cur.begin(), cur.end());
        cur.erase(std::unique(cur.begin(), cur.end()), cur.end());
        std::vector<std::pair<uint64_t, int>> entered, left;
        // With inside {(7,0), (7,1)} and cur {(7,1), (9,0)}, left gets (7,0) and entered gets
        // (9,0).
        std::set_difference(t->inside.begin(), t->inside.end(), cur.begin(), cur.end(),
                            std::back_inserter(left));
        std::set_difference(cur.begin(), cur.end(), t->inside.begin(), t->inside.end(),
                            std::back_inserter(entered));
        // Every trigger's list is updated before the first callback, so Inside() called from a
        // callback sees the new state.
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

TriggerVolume* PhysicsWorld::AddTrigger(Node& node, const BoxCollider& box) {
    if (impl_->triggerByNode.count(&node)) return nullptr;
    auto t = std::make_unique<TriggerVolume::State>();
    t->id = impl_->nextId++;
    t->node = &node;
    t->center = box.center;
    // abs copes with mirrored nodes and the floor keeps a flat box from having no thickness: 0.5
    // at scale -2 gives 1.0, and 0 gives 0.001.
    glm::vec3 he = glm::max(box.halfExtents * glm::abs(node.WorldScale()), glm::vec3(1e-3f));
    t->shape = std::make_unique<btBoxShape>(ToBt(he));
    t->object = std::make_unique<btCollisionObject>();
    t->object->setCollisionShape(t->shape.get());
    t->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet skips a pair when both sides are inactive, so the trigger stays active to keep its
    // contacts with sleeping bodies.
    t->object->forceActivationState(DISABLE_DEACTIVATION);
    t->object->setUserIndex(kUserTrigger);
    t->object->setUserPointer(t.get());
    TriggerVolume::State* raw = t.get();
    raw->handle.reset(new TriggerVolume(this, raw));
    impl_->triggers.push_back(raw);
    impl_->triggerById[raw->id] = raw;
    // This map owns the state; the vector, the id map and Bullet's user pointer only borrow it.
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

// --- TriggerVolume ---------------------------------------------------------------------------

Node* TriggerVolume::GetNode() const { return s_->node; }

void TriggerVolume::SetEnabled(bool on) {
    s_->enabled = on;
    // Disabling leaves the inside list alone; the next UpdateTriggers reports the leaves.
    world_->impl_->SyncTrigger(*s_);
}

bool TriggerVolume::Enabled() const { return s_->enabled; }

std::vector<Node*> TriggerVolume::Inside() const {
    std::vector<Node*> out;
    // A body with several boxes inside gives one entry per box.
    for (auto& [id, child] : s_->inside) {
        auto it = world_->impl_->bodyById.find(id);
        if (it != world_->impl_->bodyById.end()) out.push_back(it->second->ColliderNode(child));
    }
    return out;
}

}  // namespace platform
