// The slot bar: 6 slots plus up to 2 bought ones, slots reserved for tiles in flight, the
// layout, the full-bar stop, the revive push-back and the meld check of a landing tile.
// MainScene creates it; tiles, TileMgr and GameMgr reach it through TileBar::Instance.
#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "board/tile_item.h"

class UITileBar;

class TileBar {
public:
    inline static TileBar* Instance = nullptr;
    static constexpr int kBaseSlots = 6;

    // `anchors`: at least 8 slot positions, left to right, evenly spaced along x.
    TileBar(std::vector<glm::vec3> anchors, UITileBar* ui);
    ~TileBar();
    TileBar(const TileBar&) = delete;
    TileBar& operator=(const TileBar&) = delete;

    std::vector<glm::vec3> tile_Slots;
    int slots = 0;
    std::vector<TileItem*> tiles;
    std::vector<TileItem*> suspends;
    int slot_Extra = 0;
    UITileBar* slot_TileBar = nullptr;
    glm::vec3 center_Pos{0.0f};
    glm::vec3 match_Left_Single{0.0f}, match_Left_Double{0.0f};
    glm::vec3 match_Right_Single{0.0f}, match_Right_Double{0.0f};

    int Capacity() const { return kBaseSlots + slot_Extra; }
    // Every slot taken by a resting tile and nothing in flight: no pick can fit.
    bool Full() const { return suspends.empty() && slots >= Capacity(); }
    bool Containable(TILE_LENGTH length) const;
    glm::vec3 Get_SlotPosition(TileItem* tile);
    glm::vec3 Get_MatchPosition(TILE_LENGTH length, int index) const;
    glm::vec3 Get_CenterPosition() const { return center_Pos; }
    void Set_TilesPosition();
    void Clear_Tile(TileItem* tile);
    void Clear_Tiles();
    void Remove_Slots();
    void Set_SlotReward();
    void CheckSlotHand();

    // Melds (tile_bar_match.cpp).
    void Check_Matching(TileItem* tile);
    TileItem* TileChi(TILE_TYPE face) const;
    TileItem* TilePeng(TILE_TYPE face) const;
    TileItem* TileGang(TILE_TYPE face) const;
    std::vector<TileItem*> TileKezi(TILE_TYPE face) const;
    void TileMatch(const std::vector<TileItem*>& items);
    // Where the given tiles stand in the bar, one point per slot they take (a double tile gives
    // two); with restingOnly, tiles not resting in the bar give none. For the meld's glow.
    std::vector<glm::vec3> SlotPoints(const std::vector<TileItem*>& items, bool restingOnly) const;

    // What the end of a board does (shared with the auto-match).
    static void End_Board();

private:
    glm::vec3 SlotTarget(int cursor, TILE_LENGTH length) const;
    std::vector<TILE_TYPE> RestingFaces() const;
    std::unique_ptr<UITileBar> ownUi_;
};
