// The arcade round: lays out the 80 tiles, turns drags into exchanges, removes completed
// lines, pays gold into the pusher machine and tells the game flow when the round may start.
// MainScene creates it and binds the machine; GameMgr calls RemoveAll, Init, Ready, Started.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "arcade/arcade_board.h"
#include "arcade/arcade_collection.h"
#include "arcade/arcade_coord.h"
#include "arcade/arcade_gold_ingot.h"
#include "arcade/arcade_layout.h"
#include "arcade/arcade_levels.h"
#include "arcade/arcade_machine_data.h"
#include "arcade/arcade_tile.h"
#include "platform/core/camera.h"
#include "platform/physics/physics.h"
#include "platform/core/routine.h"

namespace platform {
class App;
class Input;
class Node;
}  // namespace platform

class ArcadeMgr {
public:
    inline static ArcadeMgr* Instance = nullptr;
    // The win has been reported this round; Init resets it.
    inline static bool Ended = false;

    ArcadeMgr();
    ~ArcadeMgr();
    ArcadeMgr(const ArcadeMgr&) = delete;
    ArcadeMgr& operator=(const ArcadeMgr&) = delete;

    ArcadeCoord coords;
    ArcadePiston piston;
    ArcadeBoard board;
    ArcadeCollection collection;
    // Face ids of the tile meshes, indexed by ARCADETILE_TYPE DOT..WHITE.
    std::array<int, ARCADETILE_FACES> meshs{};
    int goldCount = ARCADE_GOLD_COUNT;
    int collectCount = ARCADE_COLLECT_DEFAULT;
    platform::Node* goldSpawn = nullptr;
    platform::Node* goldPrefab = nullptr;
    platform::Node* tileSpawn = nullptr;
    platform::Node* tilePrefab = nullptr;
    glm::vec3 goldForce{0.0f};
    float timer = ARCADE_ROUND_SECONDS;
    std::vector<ARCADETILE_TYPE> tileTypes;
    ArcadeTileDict<ArcadeTile> tileDict;
    std::vector<platform::Node*> goldObjs;
    std::vector<ArcadeTile*> tileObjs;
    platform::Ray ray;
    std::optional<platform::RaycastHit> hit;
    uint32_t layerMask = 0;
    bool touched = false;
    ArcadeTile* tile_Last = nullptr;
    ArcadeTile* tile_Next = nullptr;
    // Exchanges tried this round (accepted or sent back): the drag hint shows until the first.
    int swaps_Tried = 0;

    static float Timer() { return Instance ? Instance->timer : ARCADE_ROUND_SECONDS; }
    static int GoldCount() { return Instance ? Instance->goldCount : ARCADE_GOLD_COUNT; }
    static int CollectCount() { return Instance ? Instance->collectCount : ARCADE_COLLECT_DEFAULT; }

    // Builds the machine of `data` under `parent`, in a physics world of its own that steps
    // after the scene's own (the machine and the table never touch, and the gold must not stir
    // the heap), and that only while the arcade is on. Until bound, every call is harmless.
    void Bind(const ArcadeMachineData& data, platform::App& app, platform::Node& parent,
              platform::Camera* camera, platform::Input* input);
    // The first form of the call, from when the machine shared the scene's world; the scene's
    // world is not used.
    void Bind(const ArcadeMachineData& data, platform::App& app, platform::PhysicsWorld& /*scene*/,
              platform::Node& parent, platform::Camera* camera, platform::Input* input) {
        Bind(data, app, parent, camera, input);
    }
    bool Bound() const { return app_ != nullptr; }
    // When the component starts: the tile layer mask and the 80 cells.
    void Start();

    void Init();
    void Ready();
    void Started();
    void RemoveAll();
    void Click_Tile();
    void Exchange_Checked();
    void Checked(const ArcadeCellList& list);
    void RemoveTile(ArcadeTile* tile);

    void Set_CoordParam(const glm::vec2& cell, ArcadeTile* tile) { tileDict.Set_CoordParam(coords, cell, tile); }
    glm::vec3 Get_CoordPosition(const glm::vec2& cell) const { return tileDict.Get_CoordPosition(cell); }
    int Get_TileMesh(ARCADETILE_TYPE type) const;
    std::vector<ARCADETILE_TYPE> Get_TileTypes() { return ::Get_TileTypes(coords); }
    ARCADETILE_TYPE Get_RandomType(const glm::vec2& cell) const { return ::Get_RandomType(coords, cell); }

    // Where a cell's tile stands when the round is laid out (world), and that point on the
    // canvas through the camera (for automation and scripted players).
    glm::vec3 CellWorldPosition(const glm::vec2& cell) const;
    glm::vec2 CellScreenPoint(const glm::vec2& cell) const;
    // The tile component of a pooled tile object, if it is one of ours.
    ArcadeTile* TileOf(const platform::Node* node) const;
    // Payout routines and the opening drop still running.
    bool Dropping() const;

    const ArcadeMachineData& Data() const { return data_; }
    platform::PhysicsWorld& Physics() { return world_; }
    platform::Node* Root() const { return root_; }
    platform::Node* FloorNode() const { return board.GetNode(); }
    platform::Node* PusherNode() const { return piston.GetNode(); }

private:
    static platform::Routine CreateTileCoroutine(ArcadeMgr* self);
    static platform::Routine CreateGoldCoroutine(ArcadeMgr* self);
    static platform::Routine CreateGoldCoroutine(ArcadeMgr* self, int count);

    void BuildMachine(platform::Node& parent);
    void SpawnGold(const glm::vec3& force);
    glm::vec3 GoldSpawnOffset();
    ArcadeTile* TakeTile(const glm::vec3& position);
    // The tile under the pointer, if the ray hits one that is still in play.
    ArcadeTile* RayTile();

    ArcadeMachineData data_;
    platform::App* app_ = nullptr;
    platform::PhysicsWorld world_;
    platform::PhysicsWorld* physics_ = &world_;
    std::function<void(double)> sceneStep_;  // the hook we chained onto, restored when we go
    platform::Camera* camera_ = nullptr;
    platform::Input* input_ = nullptr;
    platform::Node* root_ = nullptr;
    platform::Node* machine_ = nullptr;  // the leaning machine under root_ (tiles stay upright)
    glm::quat machineTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    std::map<const platform::Node*, std::unique_ptr<ArcadeTile>> tileComponents_;
    std::map<const platform::Node*, std::unique_ptr<ArcadeGoldIngot>> goldComponents_;
    std::vector<platform::RoutineHandle> goldRoutines_;
    int spawnSlot_ = 0;
};
