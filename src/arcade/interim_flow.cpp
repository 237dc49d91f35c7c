// Interim: the few GameMgr and PoolMgr calls the arcade needs, until the table branch's
// implementations land (then this file goes).
#include <algorithm>

#include "arcade/arcade_mgr.h"
#include "board/pool_mgr.h"
#include "game/game_mgr.h"
#include "platform/app.h"
#include "platform/node.h"
#include "game/level_items.h"
#include "ui/batter_item.h"
#include "ui/transition_item.h"

namespace {
PoolMgr* g_pool = nullptr;
}

GameMgr::GameMgr(platform::App& app) : app_(app) { Instance = this; }
GameMgr::~GameMgr() {
    // Only the current instance clears the pointer, so destroying an older GameMgr does not unhook
    // a newer one.
    if (Instance == this) Instance = nullptr;
}
bool GameMgr::CompareState(GAME_STATE s) { return Instance && Instance->state == s; }
bool GameMgr::CompareMode(GAME_MODE m) { return Instance && Instance->mode == m; }
// Runs `action` after `delay` as a routine of the app. With no GameMgr alive the action is
// dropped, so callers must not count on it running.
void GameMgr::InvokeEvent(float delay, std::function<void()> action) {
    if (!Instance) return;
    Instance->app_.routines.Start(nullptr, "InvokeEvent", platform::CallAfterGame(delay, std::move(action)));
}
void GameMgr::Arcade_Start() {
    state = GAME_STATE::GAME;
    if (ArcadeMgr::Instance) ArcadeMgr::Instance->Started();
}
void GameMgr::Arcade_Result(bool) {
    // The first result stands; later calls in the same round change nothing.
    if (state == GAME_STATE::RESULT) return;
    state = GAME_STATE::RESULT;
}

PoolMgr::PoolMgr() : pool(std::make_unique<platform::Node>("ObjectPool")) {}
PoolMgr::~PoolMgr() = default;
// The pool is built on first use and lives until Reset. A reference kept across Reset dangles, so
// ask for the instance again each time.
PoolMgr& PoolMgr::Instance() {
    if (!g_pool) g_pool = new PoolMgr();
    return *g_pool;
}
void PoolMgr::Reset() {
    delete g_pool;
    g_pool = nullptr;
}
bool PoolMgr::Exists() { return g_pool != nullptr; }
// Reuses an idle object or clones the prefab, then switches it on and places it. Position and
// rotation are set anew, but scale and other changes from its last use stay, so the caller must
// restore them.
platform::Node* PoolMgr::Get(const platform::Node& prefab, const glm::vec3& position, const glm::quat& rotation) {
    platform::Node* n = TakeOldest(prefab);
    n->SetActive(true);
    n->SetWorldPosition(position);
    n->SetWorldRotation(rotation);
    return n;
}
platform::Node* PoolMgr::Get(const platform::Node& prefab, const glm::vec3& position) {
    return Get(prefab, position, prefab.WorldRotation());
}
void PoolMgr::Push(platform::Node* obj) {
    if (!obj) return;
    // Cuts the seven characters of "(Clone)" that TakeOldest appended: "Tile(Clone)" is filed
    // under "Tile", the key TakeOldest looks up. An object renamed while in use would land in the
    // wrong queue.
    std::string key = obj->name.substr(0, obj->name.size() - 7);
    obj->SetActive(false);
    objectPool[key].push_back(obj);
}
size_t PoolMgr::IdleCount(const std::string& name) const {
    auto it = objectPool.find(name);
    return it == objectPool.end() ? 0 : it->second.size();
}
// First in, first out: the object idle the longest is handed out first. A new clone becomes a
// child of the pool's own node.
platform::Node* PoolMgr::TakeOldest(const platform::Node& prefab) {
    auto& q = objectPool[prefab.name];
    if (!q.empty()) {
        platform::Node* n = q.front();
        q.pop_front();
        return n;
    }
    auto copy = prefab.Clone();
    copy->name = prefab.name + "(Clone)";
    return pool->AddChild(std::move(copy));
}
