// TileMgr: templates, the "TileGroups" load, the deal, the three spawning routines, clearing
// and the redeal. Picking is in tile_picker.cpp, the auto-match in tile_match.cpp.
#include "board/tile_mgr.h"

#include <algorithm>
#include <cmath>

#include "bar/tile_bar.h"
#include "board/pool_mgr.h"
#include "game/game_mgr.h"
#include "game/level_mgr.h"
#include "board/tile_look.h"
#include "platform/core/app.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "progress/data_mgr.h"
#include "ui/sound_mgr.h"

namespace {
// The names are the keys for StopNamed. All falling tiles run under the first one, so a new deal
// replaces an old one; the pause before a redeal has its own name, so StartSpawn, called from
// within that pause, does not stop the routine it is running in.
constexpr const char* kSpawnRoutine = "CreateTiles";
constexpr const char* kRedealRoutine = "Redeal";
}

TileMgr::TileMgr(platform::App& app, platform::PhysicsWorld& physics, platform::Camera& camera,
                 platform::Input& input, const TileBodySizes& sizes, std::vector<glm::vec3> guideAnchors)
    : tile_Trans(std::move(guideAnchors)), app_(app), physics_(physics), camera_(camera), input_(input),
      sizes_(sizes) {
    Instance = this;
    // Tiles sleep one by one as they come to rest, not only once the whole heap is still.
    physics_.SetTuning(platform::PhysicsWorld::Tuning::ForTileHeap());
    tile_Single = BuildTemplate("Tile_Single", sizes.single, tile_look::kMeshTileSingle, TILE_LENGTH::SINGLE);
    tile_Double = BuildTemplate("Tile_Double", sizes.dbl, tile_look::kMeshTileDouble, TILE_LENGTH::DOUBLE);
    tile_Prop = BuildTemplate("Tile_Prop", sizes.prop, tile_look::kMeshTileProp, TILE_LENGTH::SINGLE);
}

// The routines hold a raw pointer to this manager and the tweens are keyed by the items, so both
// are stopped before the members are destroyed. Instance is cleared only if it still points here,
// which leaves a newer manager in place.
TileMgr::~TileMgr() {
    app_.routines.StopAll(this);
    for (auto& item : items_) app_.tweens.Kill(item.get());
    if (Instance == this) Instance = nullptr;
}

// A template is only a node tree, with no body in the physics world; Take adds body and trigger to
// the copies. Take also finds the children by the names "Collider" and "Trigger" and reads the
// length back from the root's tag, so these strings must stay in step.
std::unique_ptr<platform::Node> TileMgr::BuildTemplate(const std::string& name, glm::vec3 size, int meshKind,
                                                       TILE_LENGTH length) {
    auto root = std::make_unique<platform::Node>(name);
    root->meshKind = meshKind;
    // The body's length travels with the template through its copies.
    root->meshVariant = 0;
    root->tag = length == TILE_LENGTH::DOUBLE ? "Double" : "Single";
    platform::Node* collider = root->CreateChild("Collider");
    collider->layer = kTileLayer;
    collider->tag = "Tile";
    platform::Node* trigger = root->CreateChild("Trigger");
    // Puts the trigger just above the top face: for a height of 0.7 its centre lies 0.35 + 0.15 =
    // 0.5 above the centre of the body.
    trigger->localPosition = {0.0f, size.y * 0.5f + 0.15f, 0.0f};
    return root;
}

bool TileMgr::Load_Groups(const std::string& text, std::string& error) {
    layerMask = 1u << kTileLayer;
    // Parsing goes into a local, so a text that fails leaves the groups loaded earlier untouched.
    Tile_Groups parsed;
    if (!Parse_TileGroups(text, parsed, error)) return false;
    tile_Groups = std::move(parsed);
    platform::Log::Debug("麻将组合数据加载完成");
    return true;
}

const platform::Node& TileMgr::BodyFor(TILE_TYPE t) const {
    return Get_BodyLength(t) == TILE_LENGTH::SINGLE ? *tile_Single : *tile_Double;
}

// Gets a node from the pool and reuses the TileItem found in its owner; a node without one gets
// its body, trigger and item here. items_ keeps the items until the manager goes, so the raw
// pointers in the tile lists stay valid after a tile is recycled.
TileItem* TileMgr::Take(const platform::Node& prefab, glm::vec3 pos, const glm::quat* rot) {
    platform::Node* n = rot ? PoolMgr::Instance().Get(prefab, pos, *rot) : PoolMgr::Instance().Get(prefab, pos);
    auto* item = static_cast<TileItem*>(n->owner);
    if (!item) {
        const glm::vec3 size = &prefab == tile_Double.get() ? sizes_.dbl
                               : &prefab == tile_Prop.get() ? sizes_.prop
                                                            : sizes_.single;
        platform::BodyDesc desc;
        desc.mass = 1.0f;
        // A grippy tile: what reaches the felt stops there instead of skating to the walls.
        desc.friction = 0.9f;
        // Heavy air drag: the spiral's outward push spreads the heap a couple of tiles wide
        // instead of throwing its outer ring against the walls; the tumbling dies out as it lands.
        desc.linearDamping = 0.998f;
        desc.angularDamping = 0.9f;
        // The box takes half extents, and it is tied to the Collider child because that node
        // carries the layer the picking rays are masked to.
        desc.boxes.push_back({glm::vec3(0.0f), size * 0.5f, n->Find("Collider")});
        platform::RigidBody* body = physics_.AddBody(*n, desc);
        platform::TriggerVolume* trigger = nullptr;
        if (platform::Node* t = n->Find("Trigger"))
            trigger = physics_.AddTrigger(*t, {glm::vec3(0.0f), {size.x * 0.45f, 0.12f, size.z * 0.45f}, nullptr});
        TILE_LENGTH len = prefab.tag == "Double" ? TILE_LENGTH::DOUBLE : TILE_LENGTH::SINGLE;
        items_.push_back(std::make_unique<TileItem>(n, body, trigger, len));
        item = items_.back().get();
    }
    // Each take gives a new id, even to a reused item, so an id kept from an earlier deal does not
    // find the tile that now uses the same body.
    item->id = nextId_++;
    return item;
}

void TileMgr::StartSpawn(const std::string& name, platform::Routine r) {
    // Two deals must never fall at once.
    app_.routines.StopNamed(this, name);
    spawning_ = true;
    app_.routines.Start(this, name, std::move(r));
}

// Resets the board state, generates the faces and starts the routine that drops them. Counts of
// zero or less return before anything is touched; if the generator fails, nothing is spawned.
void TileMgr::Create_Tiles(int kinds, int groups, int inverses, int rule_type, int matchType) {
    if (kinds <= 0 || groups <= 0) return;
    tile_PropProb = 5;
    tiles_All.clear();
    tile_PropItem = nullptr;
    tile_Lasted = nullptr;
    tile_Selected = nullptr;
    if (!deal.Create_Tiles(tile_Groups.groups, kinds, groups, inverses, rule_type, matchType, DataMgr::Level()))
        return;
    // The routines take the faces by value, so they walk their own copy and tiles leaving
    // deal.temp_Tiles meanwhile cannot shift their index.
    if (deal.IsMatchingDeal())
        StartSpawn(kSpawnRoutine, CreateMatchCoroutine(this, deal.temp_Tiles, matchType, true));
    else
        StartSpawn(kSpawnRoutine, CreateTileCoroutine(this, deal.temp_Tiles, true));
}

TileItem* TileMgr::Spawn_Tile(TILE_TYPE face, glm::vec3 pos) {
    const glm::quat upright{1.0f, 0.0f, 0.0f, 0.0f};
    TileItem* tile = Take(BodyFor(face), pos, &upright);
    if (GameMgr::Matching) tile->Init_Matching(face, pos);
    else tile->Init(face, glm::vec3(0.0f));
    tiles_All.push_back(tile);
    // The face is added to the deal as well, so that a redeal brings this tile back. The spawning
    // routines skip this step because their faces come from temp_Tiles in the first place.
    deal.temp_Tiles.push_back(face);
    return tile;
}

void TileMgr::Create_GuideTiles() {
    tiles_Guide.clear();
    StartSpawn(kSpawnRoutine, CreateGuideCoroutine(this, Guide_Tiles(tile_Groups.groups)));
}

void TileMgr::Spawn_Completed(bool deal) {
    // Cleared first, so whatever the calls below reach already sees Spawning() as false.
    spawning_ = false;
    if (deal) Create_Completed();
    // A redeal keeps the faces in play; whether they still meld is asked once they all lie there.
    else if (GameMgr::Instance) GameMgr::Instance->Game_NoMatch();
}

void TileMgr::Create_Completed() {
    clicked = false;
    if (GameMgr::Instance) GameMgr::Instance->Game_Start();
}

// Drops the heap along an inward spiral, one tile every 0.015 s, cycling through L + 1 heights.
// With 90 faces L is 3 and the angle step 45 - 24 = 21 degrees; the heights run 3.5, 2.5, 1.5,
// 0.5, and after each such round the radius shrinks by 0.075, down to 2.4 at the least. From 180
// faces on the step would fall below zero, so it is held at 4.
platform::Routine TileMgr::CreateTileCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces, bool completion) {
    const int n = static_cast<int>(faces.size());
    float a = 0.0f, r = 4.0f, f = 3.0f, v = 0.0f;
    const glm::vec3 c{0.0f, 0.0f, -2.0f};
    const int L = std::clamp(n / 30, 0, 10);
    const int s = std::clamp(45 - 8 * L, 4, 45);
    int k = L;
    // At most one tile in twenty lies face down, and never more than the deal allows: 90 faces
    // with temp_Inverses at 3 give min(4, 3) = 3.
    int d = std::clamp(n / 20, 0, std::max(0, m->deal.temp_Inverses));
    SoundMgr::PlayLong(Clips::CREATE);
    // Gravity is weak while tiles are being added, so they float down slowly; the full pull
    // returns after the last one.
    m->physics_.SetGravity({0.0f, -1.0f, 0.0f});
    for (int i = 0; i < n; ++i) {
        glm::vec3 p{c.x + r * std::cos(a * 3.14f / 180.0f), static_cast<float>(k) + 0.5f,
                    c.z + r * std::sin(a * 3.14f / 180.0f)};
        // The push points away from the spiral's centre and grows with the radius: at r = 4 and f
        // = 3 its length is 12.
        glm::vec3 push{(p.x - c.x) * f, 0.0f, (p.z - c.z) * f};
        glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        // Turns tiles over at random, but once the quota left equals the tiles left, every
        // remaining one is turned. With d = 3 and three tiles to go all three are, so the quota is
        // always used up.
        if (d > 0 && (d >= n - i || platform::Random::Range(0, 5) == 0)) {
            rot = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f));
            --d;
        }
        TileItem* tile = m->Take(m->BodyFor(faces[static_cast<size_t>(i)]), p, &rot);
        tile->Init(faces[static_cast<size_t>(i)], {push.x, 1.5f, push.z});
        m->tiles_All.push_back(tile);
        a += static_cast<float>(s);
        if (k <= 0) {
            k = L;
            r = std::clamp(r - 0.075f, 2.4f, 99.0f);
            f = std::clamp(f - 0.08f, 1.0f, 99.0f);
        } else {
            --k;
        }
        // Spaces out the vibration: after a pulse v runs 0.035, 0.02, 0.005, -0.01 over the next
        // four tiles, so every fifth tile pulses.
        if (v <= 0.0f) {
            v = 0.05f;
            if (GameMgr::Instance) GameMgr::Instance->Game_Vibration(true);
        } else {
            v -= 0.015f;
        }
        co_await platform::WaitRealtime(0.015);
    }
    // A routine stopped midway never gets here, which is why Clear_Tiles restores gravity and
    // stops the sound as well.
    m->physics_.SetGravity({0.0f, -10.0f, 0.0f});
    SoundMgr::StopLong();
    m->Spawn_Completed(completion);
}

platform::Routine TileMgr::CreateMatchCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces, int matchType,
                                                bool completion) {
    SoundMgr::PlayLong(Clips::CREATE);
    const glm::vec3 o{0.0f, 0.0f, -1.8f};
    const std::vector<glm::vec3>* points = nullptr;
    // Without a LevelMgr, or with a matchType outside its table, points stays null and the loop
    // ends at its first check.
    if (LevelMgr::Instance && matchType >= 0 &&
        matchType < static_cast<int>(LevelMgr::Instance->matching_Data.types.size()))
        points = &LevelMgr::Instance->matching_Data.types[static_cast<size_t>(matchType)].points;
    const glm::quat upright{1.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < faces.size(); ++i) {
        // The level check guarantees enough points; a short layout stops the deal where it runs out.
        if (!points || i >= points->size()) {
            platform::Log::Always("特殊关卡点位不足：" + std::to_string(matchType));
            break;
        }
        glm::vec3 t = (*points)[i] + o;
        // The tile starts at height 20 straight above its place; Init_Matching receives the place
        // itself.
        TileItem* tile = m->Take(m->BodyFor(faces[i]), {t.x, 20.0f, t.z}, &upright);
        tile->Init_Matching(faces[i], t);
        m->tiles_All.push_back(tile);
        co_await platform::WaitRealtime(0.01);
    }
    SoundMgr::StopLong();
    m->Spawn_Completed(completion);
}

platform::Routine TileMgr::CreateGuideCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces) {
    // Stops at the shorter of the two lists. tiles_Guide keeps the order of the tutorial steps,
    // which Click_Tile relies on to tell the expected tile.
    for (size_t i = 0; i < faces.size() && i < m->tile_Trans.size(); ++i) {
        TileItem* tile = m->Take(m->BodyFor(faces[i]), m->tile_Trans[i], nullptr);
        tile->Init(faces[i], glm::vec3(0.0f));
        m->tiles_Guide.push_back(tile);
        m->tiles_All.push_back(tile);
        co_await platform::WaitRealtime(0.01);
    }
    m->Spawn_Completed(true);
}

void TileMgr::Clear_Tiles() {
    // A deal still falling, or a redeal about to fall, must not add tiles to a cleared board.
    app_.routines.StopNamed(this, kSpawnRoutine);
    app_.routines.StopNamed(this, kRedealRoutine);
    spawning_ = false;
    if (!tiles_All.empty()) {
        // Tiles are recycled while the list still names them. deal.temp_Tiles is left alone, since
        // Redeal_Tiles spawns from it after this call.
        for (TileItem* t : tiles_All) t->Recycling();
        tiles_All.clear();
    }
    tiles_Guide.clear();
    tile_Selected = nullptr;
    tile_Lasted = nullptr;
    // Passing false keeps the prop's chance as it is, because the prop was cleared away and not
    // used.
    Remove_PropTile(false);
    physics_.SetGravity({0.0f, -10.0f, 0.0f});
    SoundMgr::StopLong();
}

// Clears table and bar, then drops the faces still held in deal.temp_Tiles after 0.1 s. The
// routines get false for completion, so the end of a redeal checks for melds and does not start
// the game again.
void TileMgr::Redeal_Tiles() {
    if (tiles_All.empty()) return;
    Clear_Tiles();
    if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
    app_.routines.Start(this, kRedealRoutine, platform::CallAfterRealtime(0.1, [this] {
        if (GameMgr::Matching)
            StartSpawn(kSpawnRoutine, CreateMatchCoroutine(this, deal.temp_Tiles, deal.temp_MatchType, false));
        else
            StartSpawn(kSpawnRoutine, CreateTileCoroutine(this, deal.temp_Tiles, false));
    }));
}

// Changes only the face-down bit, so the other look flags on the node survive.
void TileMgr::Update_Looks() {
    for (TileItem* t : tiles_All) {
        if (t->FaceDown()) t->node->meshFlags |= tile_look::kFlagFaceDown;
        else t->node->meshFlags &= ~static_cast<uint32_t>(tile_look::kFlagFaceDown);
    }
}

TileItem* TileMgr::FindById(int id) const {
    for (TileItem* t : tiles_All)
        if (t->id == id) return t;
    // The prop tile is never put into tiles_All, so it needs its own test.
    if (tile_PropItem && tile_PropItem->id == id) return tile_PropItem;
    return nullptr;
}
