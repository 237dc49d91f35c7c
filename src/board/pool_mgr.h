// The object pool of tile bodies and ingots, keyed by template name: copies are made on
// demand, handed out oldest first and never destroyed. TileMgr and the arcade round use it.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
class Node;
}

class PoolMgr {
public:
    // Created on first use, shared afterwards; Reset destroys it with every pooled object
    // (MainScene does so before the physics world goes).
    static PoolMgr& Instance();
    static void Reset();
    static bool Exists();

    // An active object copied from `prefab`, placed at `position` (and `rotation`). A copy is
    // named prefab name + "(Clone)" and lives under "ObjectPool/<prefab name>Pool".
    platform::Node* Get(const platform::Node& prefab, const glm::vec3& position, const glm::quat& rotation);
    platform::Node* Get(const platform::Node& prefab, const glm::vec3& position);
    // Gives an object back: queued at the back under its template name and deactivated.
    void Push(platform::Node* obj);

    // Idle objects of one template.
    size_t IdleCount(const std::string& templateName) const;
    platform::Node* Root() const { return pool.get(); }

    std::map<std::string, std::deque<platform::Node*>> objectPool;
    std::unique_ptr<platform::Node> pool;  // "ObjectPool"

    ~PoolMgr();

private:
    PoolMgr();
    platform::Node* TakeOldest(const platform::Node& prefab);
};
