// TileBar: capacity, slot reservation, layout, clearing, the revive push-back and the hand.
// The meld check of a landing tile is in tile_bar_match.cpp.
#include "bar/tile_bar.h"

#include <algorithm>
#include <cmath>

#include "bar/ui_tile_bar.h"

// Keeps the count of taken slots and turns it into positions along the anchors. Get_SlotPosition
// reserves slots for a tile before it rests, so slots can exceed what the entries of tiles add up
// to, and the clearing methods give slots back. The constructor publishes the bar as Instance,
// makes its own UITileBar when none is passed, and derives the points where melds meet from the
// first and last two anchors.
TileBar::TileBar(std::vector<glm::vec3> anchors, UITileBar* ui) : tile_Slots(std::move(anchors)), slot_TileBar(ui) {
    Instance = this;
    if (!slot_TileBar) {
        ownUi_ = std::make_unique<UITileBar>();
        slot_TileBar = ownUi_.get();
    }
    // With fewer than two anchors there is no spacing to measure, and the meeting points stay at
    // zero.
    if (tile_Slots.size() >= 2) {
        const glm::vec3 p0 = tile_Slots[0], p1 = tile_Slots[1];
        const glm::vec3 pL = tile_Slots.back(), pK = tile_Slots[tile_Slots.size() - 2];
        const float h = std::abs(p0.x - p1.x) * 0.5f;
        center_Pos = {0.0f, p0.y + 1.0f, p0.z};
        match_Left_Single = p0 + glm::vec3(0, 1, 0);
        match_Right_Single = pL + glm::vec3(0, 1, 0);
        match_Left_Double = p0 + glm::vec3(h, 1, 0);
        // Half a spacing to the right of the last but one anchor is the middle of the last two.
        match_Right_Double = pK + glm::vec3(h, 1, 0);
    }
}

// The test keeps a bar created later, which has already taken over Instance, from being
// unpublished.
TileBar::~TileBar() {
    if (Instance == this) Instance = nullptr;
}

// Since slots includes reservations, tiles in flight count too. With no extra slots and slots at
// 5, a length of 1 fits (6 >= 6) and a length of 2 does not (6 >= 7).
bool TileBar::Containable(TILE_LENGTH length) const {
    return slot_Extra + kBaseSlots >= static_cast<int>(length) + slots;
}

// The cursor is clamped to the anchors at both ends. A double sits midway between two anchors, so
// x 2 and 3 give 2.5; on the last anchor it has no neighbour and stays there.
glm::vec3 TileBar::SlotTarget(int cursor, TILE_LENGTH length) const {
    if (tile_Slots.empty()) return glm::vec3(0.0f);
    const size_t last = tile_Slots.size() - 1;
    const size_t c = std::min(static_cast<size_t>(std::max(cursor, 0)), last);
    glm::vec3 anchor = tile_Slots[c];
    if (length == TILE_LENGTH::DOUBLE) {
        const glm::vec3 next = tile_Slots[std::min(c + 1, last)];
        anchor.x += (next.x - anchor.x) * 0.5f;
    }
    return anchor;
}

// This changes state: each call reserves the tile's length again, so call it once per pick. The
// position is taken before slots grows, or the tile would land beyond its own place.
glm::vec3 TileBar::Get_SlotPosition(TileItem* tile) {
    glm::vec3 pos = tile_Slots.empty() ? glm::vec3(0.0f) : tile_Slots[0];
    if (tile->length == TILE_LENGTH::SINGLE || tile->length == TILE_LENGTH::DOUBLE) pos = SlotTarget(slots, tile->length);
    slots += static_cast<int>(tile->length);
    return pos;
}

glm::vec3 TileBar::Get_MatchPosition(TILE_LENGTH length, int index) const {
    if (length == TILE_LENGTH::DOUBLE) return index != 0 ? match_Right_Double : match_Left_Double;
    if (length == TILE_LENGTH::SINGLE && index != 0) return match_Right_Single;
    return match_Left_Single;
}

// The cursor restarts at 0 and follows the order of tiles, which closes gaps: lengths 1, 2, 1
// start at 0, 1 and 3.
void TileBar::Set_TilesPosition() {
    if (tiles.empty()) return;
    int c = 0;
    for (TileItem* t : tiles) {
        t->Movement(SlotTarget(c, t->length));
        c += static_cast<int>(t->length);
    }
}

void TileBar::Clear_Tile(TileItem* tile) {
    auto it = std::find(tiles.begin(), tiles.end(), tile);
    if (it != tiles.end()) {
        tiles.erase(it);
        // Slots are given back only when the tile was resting here, so clearing it twice does not
        // subtract twice.
        slots -= static_cast<int>(tile->length);
    }
    CheckSlotHand();
    Set_TilesPosition();
}

void TileBar::Clear_Tiles() {
    tiles.clear();
    suspends.clear();
    slots = 0;
    CheckSlotHand();
}

void TileBar::Remove_Slots() {
    if (tiles.empty()) return;
    for (TileItem* t : tiles) {
        t->Pushing();
        // Subtracting tile by tile leaves reservations of tiles not yet resting in the count,
        // where Clear_Tiles sets it to zero.
        slots -= static_cast<int>(t->length);
    }
    tiles.clear();
    suspends.clear();
    CheckSlotHand();
}

void TileBar::Set_SlotReward() {
    slot_Extra = 0;
    if (slot_TileBar) slot_TileBar->Init();
}

void TileBar::CheckSlotHand() {
    if (!slot_TileBar) return;
    // This is exactly one slot short of Capacity(), so the hand goes away again when the bar fills
    // up.
    if (slots == 5 + slot_Extra) slot_TileBar->ShowSlotHand();
    else slot_TileBar->HideSlotHand();
}
