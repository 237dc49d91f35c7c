// The arcade round: set-up, the opening drop, payouts, line removal and clearing.
// GameMgr drives it through Init, Ready, Started and RemoveAll.
#include "arcade/arcade_mgr.h"

#include <algorithm>

#include "arcade/arcade_display.h"
#include "board/pool_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/node.h"
#include "platform/core/mesh_kinds.h"
#include "progress/data_mgr.h"

namespace {
constexpr float kGoldInterval = 0.01f;  // real seconds between two ingots of a drop
const glm::vec3 kPayoutForce{5.0f, -3.0f, 0.0f};
constexpr const char* kTileRoutine = "CreateTileCoroutine";
constexpr const char* kGoldRoutine = "CreateGoldCoroutine";
}  // namespace

ArcadeMgr::ArcadeMgr() {
    Instance = this;
    Ended = false;
    meshs = {platform::render::kFaceDot1, platform::render::kFaceRedDragon,
             platform::render::kFaceGreenDragon, platform::render::kFaceWhiteDragon};
}

ArcadeMgr::~ArcadeMgr() {
    if (app_) {
        app_->physicsStep = sceneStep_;
        app_->routines.StopAll(this);
        app_->routines.StopAll(&piston);
        app_->routines.StopAll(&board);
        app_->RemoveFrameHandler("ArcadeTouch");
        for (auto& [node, tile] : tileComponents_) app_->tweens.Kill(tile.get());
    }
    if (Instance == this) Instance = nullptr;
}

void ArcadeMgr::Start() {
    layerMask = 1u << 9;
    coords.Start();
    if (!app_) return;
    app_->AddFrameHandler("ArcadeTouch", [this] {
        if (!GameMgr::CompareMode(GAME_MODE::ARCADE)) {
            // Play has moved to the table: whatever way it left, the machine and its gold
            // leave the physics world, so they neither cost time nor stir the heap.
            if (root_ && root_->ActiveSelf()) {
                RemoveAll();
                root_->SetActive(false);
            }
            return;
        }
        if (GameMgr::CompareState(GAME_STATE::GAME) || GameMgr::CompareState(GAME_STATE::READY)) Click_Tile();
    });
}

int ArcadeMgr::Get_TileMesh(ARCADETILE_TYPE type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < ARCADETILE_FACES ? meshs[i] : 0;
}

glm::vec3 ArcadeMgr::CellWorldPosition(const glm::vec2& cell) const {
    const glm::vec3 origin = tileSpawn ? tileSpawn->WorldPosition() : glm::vec3(0.0f);
    return origin + ArcadeTileOffset(cell);
}

glm::vec2 ArcadeMgr::CellScreenPoint(const glm::vec2& cell) const {
    if (!camera_) return glm::vec2(0.0f);
    return camera_->WorldToScreen(CellWorldPosition(cell)).canvas;
}

ArcadeTile* ArcadeMgr::TileOf(const platform::Node* node) const {
    auto it = tileComponents_.find(node);
    return it == tileComponents_.end() ? nullptr : it->second.get();
}

bool ArcadeMgr::Dropping() const {
    if (!app_) return false;
    for (const platform::RoutineHandle& h : goldRoutines_)
        if (app_->routines.IsRunning(h)) return true;
    return false;
}

void ArcadeMgr::Init() {
    Ended = false;
    swaps_Tried = 0;
    piston.Init();
    board.Init();
    coords.Init();
    collection.Init();
    RemoveAll();
    collectCount = Get_CollectCount(DataMgr::ArcadeLevel());
    arcade_display::Level();
    if (!app_) return;
    root_->SetActive(true);
    app_->routines.Start(this, kTileRoutine, CreateTileCoroutine(this));
}

void ArcadeMgr::Ready() {
    if (!app_) {
        if (GameMgr::Instance) GameMgr::Instance->Arcade_Start();
        return;
    }
    goldRoutines_.push_back(app_->routines.Start(this, kGoldRoutine, CreateGoldCoroutine(this)));
}

void ArcadeMgr::Started() {
    touched = false;
    piston.Started();
    board.Started();
}

void ArcadeMgr::RemoveAll() {
    if (app_) app_->routines.StopAll(this);
    goldRoutines_.clear();
    spawnSlot_ = 0;
    const bool pooled = PoolMgr::Exists();
    for (platform::Node* gold : goldObjs)
        if (pooled && gold) PoolMgr::Instance().Push(gold);
    for (ArcadeTile* tile : tileObjs) {
        tile->Remove(false);
        if (pooled) PoolMgr::Instance().Push(tile->GetNode());
    }
    collection.Remove();
    goldObjs.clear();
    tileObjs.clear();
    tileDict.Clear();
    tile_Last = tile_Next = nullptr;
    touched = false;
}

void ArcadeMgr::RemoveTile(ArcadeTile* tile) {
    auto it = std::find(tileObjs.begin(), tileObjs.end(), tile);
    // Only a tile still in play goes back: the pool must never hold an object twice.
    if (it == tileObjs.end()) return;
    tileObjs.erase(it);
    if (tile_Last == tile) tile_Last = nullptr;
    if (tile_Next == tile) tile_Next = nullptr;
    PoolMgr::Instance().Push(tile->GetNode());
}

void ArcadeMgr::Checked(const ArcadeCellList& list) {
    const int payout = Remove_Line(tileDict, list, [](ArcadeTile& tile) { tile.Remove(true); });
    arcade_display::Play(Clips::MATCH);
    if (!app_) return;
    goldRoutines_.push_back(app_->routines.Start(this, kGoldRoutine, CreateGoldCoroutine(this, payout)));
}

ArcadeTile* ArcadeMgr::TakeTile(const glm::vec3& position) {
    platform::Node* node = PoolMgr::Instance().Get(*tilePrefab, position, tilePrefab->localRotation);
    if (!node) return nullptr;
    auto& slot = tileComponents_[node];
    if (!slot) {
        slot = std::make_unique<ArcadeTile>(node, &app_->tweens);
        slot->highlight = data_.tileHighlight;
        // The template's scale is the tile's normal size, whatever a shrink left behind.
        node->localScale = tilePrefab->localScale;
        platform::BodyDesc desc;
        desc.type = platform::BodyType::Kinematic;
        desc.boxes.push_back({glm::vec3(0.0f), data_.tileHalf, nullptr});
        physics_->AddBody(*node, desc);
    }
    node->owner = slot.get();
    return slot.get();
}

glm::vec3 ArcadeMgr::GoldSpawnOffset() {
    // Ingots of payouts running side by side would otherwise appear inside one another, and
    // the physics would blast them out of the machine. Ten places across the depth and in two
    // heights: a place is used again only ten ingots later, when its last ingot has moved on.
    constexpr int kAcross = 5, kPlaces = 10;
    const int i = spawnSlot_++ % kPlaces;
    const float across = (i % kAcross - (kAcross - 1) * 0.5f) * data_.goldSpawnSpacing.z;
    const float up = static_cast<float>(i / kAcross) * data_.goldSpawnSpacing.y;
    return {0.0f, up, across};
}

void ArcadeMgr::SpawnGold(const glm::vec3& force) {
    const glm::vec3 at = goldSpawn->WorldPosition() + machineTurn_ * GoldSpawnOffset();
    platform::Node* node = PoolMgr::Instance().Get(*goldPrefab, at, machineTurn_);
    if (!node) return;
    auto& slot = goldComponents_[node];
    if (!slot) {
        slot = std::make_unique<ArcadeGoldIngot>();
        slot->node = node;
        platform::BodyDesc desc;
        desc.type = platform::BodyType::Dynamic;
        desc.mass = data_.ingotMass;
        desc.friction = data_.ingotFriction;
        desc.restitution = data_.ingotRestitution;
        desc.linearDamping = data_.ingotLinearDamping;
        desc.angularDamping = data_.ingotAngularDamping;
        desc.boxes.push_back({glm::vec3(0.0f), data_.ingotHalf, nullptr});
        slot->rigidbody = physics_->AddBody(*node, desc);
    }
    node->owner = slot.get();
    slot->Init(machineTurn_ * force);
    goldObjs.push_back(node);
}

platform::Routine ArcadeMgr::CreateTileCoroutine(ArcadeMgr* self) {
    self->tileDict.Clear();
    self->tileTypes = self->Get_TileTypes();
    self->tileObjs.clear();
    for (int y = 0; y < ARCADE_ROWS; ++y) {
        for (int x = 0; x < ARCADE_COLUMNS; ++x) {
            const glm::vec2 cell(x, y);
            ArcadeTile* tile = self->TakeTile(self->CellWorldPosition(cell));
            if (!tile) continue;
            tile->Init(cell, self->tileTypes[static_cast<size_t>(ARCADE_COLUMNS * y + x)]);
            self->tileDict.tileDict[cell] = tile;
            self->tileObjs.push_back(tile);
        }
    }
    co_await platform::NextFrame();
}

platform::Routine ArcadeMgr::CreateGoldCoroutine(ArcadeMgr* self) {
    self->goldObjs.clear();
    for (int i = 0; i < self->goldCount; ++i) {
        self->SpawnGold(self->goldForce);
        co_await platform::WaitRealtime(kGoldInterval);
    }
    // Only a round still on screen starts: a flow that has already moved to a level must not
    // be switched to GAME with the pushers running.
    if (GameMgr::Instance && GameMgr::CompareMode(GAME_MODE::ARCADE)) GameMgr::Instance->Arcade_Start();
}

platform::Routine ArcadeMgr::CreateGoldCoroutine(ArcadeMgr* self, int count) {
    for (int i = 0; i < count; ++i) {
        self->SpawnGold(kPayoutForce);
        co_await platform::WaitRealtime(kGoldInterval);
    }
}
