// PoolMgr: first-in first-out queues of idle copies per template name, holders per template
// under "ObjectPool". Objects are never destroyed while the pool lives.
#include "board/pool_mgr.h"

#include <utility>

#include "platform/core/node.h"

namespace {
// A plain pointer, so no destructor of its own runs at exit: the scene that uses the pool
// destroys it (Reset) while its physics world still exists, even when that scene is itself a
// static destroyed at exit, in whatever order the statics go.
PoolMgr*& Slot() {
    static PoolMgr* instance = nullptr;
    return instance;
}
constexpr std::string_view kCloneSuffix = "(Clone)";
}  // namespace

PoolMgr::PoolMgr() : pool(std::make_unique<platform::Node>("ObjectPool")) {}
PoolMgr::~PoolMgr() = default;

PoolMgr& PoolMgr::Instance() {
    auto& s = Slot();
    if (!s) s = new PoolMgr();
    return *s;
}

void PoolMgr::Reset() {
    // Unset before the delete, so nothing the pooled nodes run as they die reaches a pool half gone.
    PoolMgr* doomed = std::exchange(Slot(), nullptr);
    delete doomed;
}
bool PoolMgr::Exists() { return Slot() != nullptr; }

platform::Node* PoolMgr::TakeOldest(const platform::Node& prefab) {
    auto& queue = objectPool[prefab.name];
    if (queue.empty()) {
        std::unique_ptr<platform::Node> copy = prefab.Clone();
        copy->name = prefab.name + std::string(kCloneSuffix);
        const std::string holderName = prefab.name + "Pool";
        platform::Node* holder = pool->Find(holderName);
        if (!holder) holder = pool->CreateChild(holderName);
        platform::Node* raw = holder->AddChild(std::move(copy));
        Push(raw);
    }
    platform::Node* obj = queue.front();
    queue.pop_front();
    return obj;
}

platform::Node* PoolMgr::Get(const platform::Node& prefab, const glm::vec3& position, const glm::quat& rotation) {
    platform::Node* obj = TakeOldest(prefab);
    obj->SetWorldRotation(rotation);
    obj->SetWorldPosition(position);
    obj->SetActive(true);
    return obj;
}

platform::Node* PoolMgr::Get(const platform::Node& prefab, const glm::vec3& position) {
    platform::Node* obj = TakeOldest(prefab);
    obj->SetWorldPosition(position);
    obj->SetActive(true);
    return obj;
}

void PoolMgr::Push(platform::Node* obj) {
    if (!obj) return;
    std::string key = obj->name;
    if (auto at = key.find(kCloneSuffix); at != std::string::npos) key.erase(at, kCloneSuffix.size());
    auto& queue = objectPool[key];
    // Pushing an idle object twice would hand it out to two users later.
    for (platform::Node* idle : queue)
        if (idle == obj) return;
    queue.push_back(obj);
    obj->SetActive(false);
}

size_t PoolMgr::IdleCount(const std::string& templateName) const {
    auto it = objectPool.find(templateName);
    return it == objectPool.end() ? 0 : it->second.size();
}
