// The meld check of a landing tile: the four bar finders, the meld's flight out of the bar,
// its booking, and the end of the board (win, or the level-up after the tutorial board).
#include <algorithm>
#include <cmath>

#include "bar/meld_finders.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/node.h"
#include "progress/data_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"

// Settles what a landing tile does: without partners it joins the resting tiles, and with them the
// whole meld flies out and leaves both bar and board. The finders answer with indices into the
// faces listed here, which follow the order of tiles, so tiles must not change between the search
// and the lookup. Check_Matching leads to TileMatch, which calls End_Board once the board holds no
// more tiles.
std::vector<TILE_TYPE> TileBar::RestingFaces() const {
    std::vector<TILE_TYPE> faces;
    faces.reserve(tiles.size());
    for (const TileItem* t : tiles) faces.push_back(t->type);
    return faces;
}

namespace {
// The static empty table gives the reference something lasting to point at when there is no
// TileMgr. CHI and PENG then find nothing, while GANG and KEZI, which need no table, still work.
const Group_Rules& Rules() {
    static const Group_Rules kNone;
    return TileMgr::Instance ? TileMgr::Instance->tile_Groups.rules : kNone;
}
}  // namespace

TileItem* TileBar::TileChi(TILE_TYPE face) const {
    int i = melds::TileChi(RestingFaces(), face, Rules());
    return i < 0 ? nullptr : tiles[static_cast<size_t>(i)];
}

TileItem* TileBar::TilePeng(TILE_TYPE face) const {
    int i = melds::TilePeng(RestingFaces(), face, Rules());
    return i < 0 ? nullptr : tiles[static_cast<size_t>(i)];
}

TileItem* TileBar::TileGang(TILE_TYPE face) const {
    int i = melds::TileGang(RestingFaces(), face);
    return i < 0 ? nullptr : tiles[static_cast<size_t>(i)];
}

std::vector<TileItem*> TileBar::TileKezi(TILE_TYPE face) const {
    std::vector<TileItem*> out;
    for (int i : melds::TileKezi(RestingFaces(), face)) out.push_back(tiles[static_cast<size_t>(i)]);
    return out;
}

void TileBar::Check_Matching(TileItem* tile) {
    melds::Meld m = melds::Find_BarMeld(RestingFaces(), tile->type, Rules());
    if (!m.found) {
        tiles.push_back(tile);
        Set_TilesPosition();
        // A bar that can never clear again ends the deal before a revive could be offered.
        GameMgr* g = GameMgr::Instance;
        if (g && !g->Game_NoMatch() && Full()) g->Game_Select(false);
        CheckSlotHand();
        return;
    }
    std::vector<TileItem*> items;
    for (int i : m.partners) items.push_back(tiles[static_cast<size_t>(i)]);
    items.push_back(tile);
    TileMatch(items);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_MatchFX(melds::MatchFX_Type(m.type), true);
    // The board ends after the meld has paid its stars, so that a win books them with it.
    if (TileMgr::Instance && TileMgr::Instance->tiles_All.empty()) End_Board();
    CheckSlotHand();
}

std::vector<glm::vec3> TileBar::SlotPoints(const std::vector<TileItem*>& items, bool restingOnly) const {
    std::vector<glm::vec3> out;
    const float half = tile_Slots.size() > 1 ? std::abs(tile_Slots[1].x - tile_Slots[0].x) * 0.5f : 0.0f;
    for (const TileItem* t : items) {
        if (!t || !t->node) continue;
        if (restingOnly && std::find(tiles.begin(), tiles.end(), t) == tiles.end()) continue;
        const glm::vec3 p = t->node->WorldPosition();
        if (t->length == TILE_LENGTH::DOUBLE) {
            out.push_back(p - glm::vec3(half, 0.0f, 0.0f));
            out.push_back(p + glm::vec3(half, 0.0f, 0.0f));
        } else {
            out.push_back(p);
        }
    }
    return out;
}

void TileBar::TileMatch(const std::vector<TileItem*>& items) {
    if (items.empty()) return;
    // The slots glow as the meld lifts out; its burst waits for the flight's end (0.2 s + 0.5 s).
    if (CanvasMgr::Instance) CanvasMgr::Instance->effects.MeldLeaves(SlotPoints(items, false), center_Pos, 0.7f);
    // The flights first: left, (centre), right, by the length of each end.
    TileItem* first = items.front();
    first->Matching(first->length == TILE_LENGTH::DOUBLE ? match_Left_Double : match_Left_Single);
    if (items.size() == 3) items[1]->Matching(center_Pos);
    if (items.size() > 1) {
        TileItem* last = items.back();
        last->Matching(last->length == TILE_LENGTH::DOUBLE ? match_Right_Double : match_Right_Single);
    }
    for (TileItem* t : items) {
        auto it = std::find(tiles.begin(), tiles.end(), t);
        if (it != tiles.end()) tiles.erase(it);
        slots -= static_cast<int>(t->length);
        if (TileMgr::Instance) TileMgr::Instance->Remove_Tile(t);
    }
    Set_TilesPosition();
    if (GameMgr::Instance) GameMgr::Instance->Game_Vibration(false);
    TileMgr* board = TileMgr::Instance;
    if (!board || board->tiles_All.empty()) return;
    // A loss comes before any prop tile could offer itself over the result.
    if (GameMgr::Instance && GameMgr::Instance->Game_NoMatch()) return;
    if (!GuideMgr::Guiding && GameMgr::PropTile) board->Create_PropTile(false);
}

// Level 1 reports a result, level 0 hides a running guide before levelling up, and any other level
// goes straight to the removal of the prop tile, which happens in every case.
void TileBar::End_Board() {
    GameMgr* g = GameMgr::Instance;
    if (DataMgr::Level_Lv == 1) {
        if (g) g->Game_Result(true, true);
    } else if (DataMgr::Level_Lv == 0) {
        if (GuideMgr::Guiding && GuideMgr::Instance) GuideMgr::Instance->HideGuide();
        if (g) g->Game_LvUp();
    }
    if (TileMgr::Instance) TileMgr::Instance->Remove_PropTile(false);
}
