// The tile board: loads "TileGroups", deals (heap, point pattern, tutorial), clears and
// redeals, picks tiles by touch, drops prop tiles and runs the auto-match prop. MainScene
// creates it; GameMgr, the bar and the tiles reach it through TileMgr::Instance.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/deal_generator.h"
#include "board/tile_groups.h"
#include "bar/meld_finders.h"
#include "board/tile_item.h"
#include "platform/core/camera.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace platform {
class App;
class Input;
class PhysicsWorld;
}  // namespace platform

// Sizes of the three template bodies (x, y, z); scene data.
struct TileBodySizes {
    glm::vec3 single{1.0f, 0.7f, 1.4f};
    glm::vec3 dbl{2.0f, 0.7f, 1.4f};
    glm::vec3 prop{1.0f, 0.7f, 1.4f};
};

class TileMgr {
public:
    inline static TileMgr* Instance = nullptr;
    static constexpr int kTileLayer = 8;

    TileMgr(platform::App& app, platform::PhysicsWorld& physics, platform::Camera& camera,
            platform::Input& input, const TileBodySizes& sizes, std::vector<glm::vec3> guideAnchors);
    ~TileMgr();
    TileMgr(const TileMgr&) = delete;
    TileMgr& operator=(const TileMgr&) = delete;

    // Start-up: the ray mask and the "TileGroups" text. False (and `error` says why) when the
    // text cannot be used.
    bool Load_Groups(const std::string& tileGroupsText, std::string& error);

    // Templates (tile_Single, tile_Double, tile_Prop).
    std::unique_ptr<platform::Node> tile_Single, tile_Double, tile_Prop;
    Tile_Groups tile_Groups;
    TileDeal deal;  // the deal state (types_*, temp_*)
    std::vector<TileItem*> tiles_All;
    std::vector<TileItem*> tiles_Guide;
    std::vector<glm::vec3> tile_Trans;
    TileItem* tile_PropItem = nullptr;
    int tile_PropProb = 1;
    uint32_t layerMask = 0;
    bool clicked = false;
    TileItem* tile_Selected = nullptr;
    TileItem* tile_Lasted = nullptr;
    bool first_Tips = true;

    // Deal generation and spawning.
    void Create_Tiles(int kinds, int groups, int inverses, int rule_type, int matchType);
    void Create_GuideTiles();
    int Get_TileKinds() const { return deal.Get_TileKinds(); }
    void Create_Completed();
    void Clear_Tiles();
    void Redeal_Tiles();
    // A deal or redeal is still falling: not every face of it is in play yet.
    bool Spawning() const { return spawning_; }
    // One tile of `face` put into play at `pos`, at rest (the cheat panel and tests set up
    // boards with it).
    TileItem* Spawn_Tile(TILE_TYPE face, glm::vec3 pos);

    // Picking, once per frame unless the mode is ARCADE.
    void Click_Tile();
    void Create_PropTile(bool pushing);
    void Remove_PropTile(bool used);

    // Melds.
    void Remove_Tile(TileItem* tile);
    void Match_Tiles(int groups);
    void Match_Tile(TileItem* tile, bool showFx);
    void Matching(const std::vector<TileItem*>& items);
    // The tiles in play (table, bar, flights) can still form a meld between them.
    bool MeldPossible() const;

    // Frame upkeep: face-down marks follow the bodies.
    void Update_Looks();

    // A point of `tile` whose camera ray really hits it (the face towards the camera first).
    std::optional<glm::vec2> Find_HitPoint(TileItem* tile) const;
    TileItem* FindById(int id) const;

    platform::App& App() { return app_; }
    platform::PhysicsWorld& Physics() { return physics_; }
    platform::Camera& Camera() { return camera_; }

private:
    static platform::Routine CreateTileCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces, bool completion);
    static platform::Routine CreateMatchCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces, int matchType,
                                                  bool completion);
    static platform::Routine CreateGuideCoroutine(TileMgr* m, std::vector<TILE_TYPE> faces);

    std::unique_ptr<platform::Node> BuildTemplate(const std::string& name, glm::vec3 size, int meshKind,
                                                  TILE_LENGTH length);
    // Takes a body from the pool and makes sure it has its TileItem.
    TileItem* Take(const platform::Node& prefab, glm::vec3 pos, const glm::quat* rot);
    const platform::Node& BodyFor(TILE_TYPE t) const;
    std::optional<melds::Meld> FindTableMeld(TileItem* target) const;
    void StartSpawn(const std::string& name, platform::Routine r);
    // The end of a spawning routine: a deal starts play, a redeal asks whether melds are left.
    void Spawn_Completed(bool deal);

    platform::App& app_;
    platform::PhysicsWorld& physics_;
    platform::Camera& camera_;
    platform::Input& input_;
    TileBodySizes sizes_;
    std::vector<std::unique_ptr<TileItem>> items_;
    int nextId_ = 1;
    bool spawning_ = false;
};
