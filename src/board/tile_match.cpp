// The board's side of the melds: a cleared tile leaves play, the auto-match prop finds melds
// around the first bar tile (or the first tile in play) with the table finders, and whether
// the tiles in play can still meld at all.
#include <algorithm>

#include "bar/meld_finders.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/log.h"
#include "ui/canvas_mgr.h"

// Takes a cleared tile out of both records of play: tiles_All, and the deal's own list, whose
// temp_Tiles a redeal lays out again. A tile that is no longer in tiles_All skips the erase.
void TileMgr::Remove_Tile(TileItem* tile) {
    auto it = std::find(tiles_All.begin(), tiles_All.end(), tile);
    if (it != tiles_All.end()) tiles_All.erase(it);
    if (tile) deal.Remove_TempTile(tile->type);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_TileInfo(false);
}

void TileMgr::Match_Tiles(int groups) {
    if (groups < 1) return;
    // The pass count is fixed before the loop, because every meld made inside it shrinks
    // tiles_All.
    const int n = melds::Match_PassCount(groups, static_cast<int>(tiles_All.size()));
    for (int i = 0; i < n; ++i) {
        // The target is chosen afresh on each pass, since the meld before may have taken the old
        // one out of play.
        TileItem* target = nullptr;
        TileBar* bar = TileBar::Instance;
        if (bar && !bar->tiles.empty()) {
            target = bar->tiles.front();
        } else {
            for (TileItem* t : tiles_All)
                if (!t->CompareState(TILE_STATE::MOVEMENT)) {
                    target = t;
                    break;
                }
        }
        if (!target) continue;
        // Only the last pass asks for the effect: with n = 3, passes 0 and 1 hand over false and
        // pass 2 hands over true.
        Match_Tile(target, i == n - 1);
    }
}

// Builds a view with one entry per tile in tiles_All, in the same order, so the partner indices of
// the meld can be used on tiles_All directly. Gives nullopt when the target is not in play or no
// meld is found.
std::optional<melds::Meld> TileMgr::FindTableMeld(TileItem* target) const {
    auto at = std::find(tiles_All.begin(), tiles_All.end(), target);
    if (at == tiles_All.end()) return std::nullopt;
    std::vector<melds::TableTile> view;
    view.reserve(tiles_All.size());
    for (TileItem* t : tiles_All)
        view.push_back({t->type, t->CompareState(TILE_STATE::NORMAL), t->CompareState(TILE_STATE::MOVEMENT)});
    melds::Meld m = melds::Find_TableMeld(view, static_cast<int>(at - tiles_All.begin()), tile_Groups.rules);
    if (!m.found) return std::nullopt;
    return m;
}

void TileMgr::Match_Tile(TileItem* tile, bool showFx) {
    std::optional<melds::Meld> m = FindTableMeld(tile);
    if (!m) {
        platform::Log::Debug("未找到匹配麻将对象");
        return;
    }
    // The indices become pointers before Matching runs, because Remove_Tile erases from tiles_All
    // and shifts every later index.
    std::vector<TileItem*> items;
    for (int idx : m->partners) items.push_back(tiles_All[static_cast<size_t>(idx)]);
    items.push_back(tile);
    Matching(items);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_MatchFX(melds::MatchFX_Type(m->type), showFx);
}

void TileMgr::Matching(const std::vector<TileItem*>& items) {
    // The bar slots it empties glow; the burst comes where the tiles vanish, after their 0.5 s.
    if (TileBar* bar = TileBar::Instance; bar && CanvasMgr::Instance)
        CanvasMgr::Instance->effects.MeldLeaves(bar->SlotPoints(items, true), bar->Get_CenterPosition(), 0.5f);
    for (TileItem* t : items) {
        if (TileBar::Instance) TileBar::Instance->Clear_Tile(t);
        Remove_Tile(t);
        t->Matching();
    }
    if (GameMgr::Instance) GameMgr::Instance->Game_Vibration(false);
    // Asked only after the whole meld has left tiles_All: an empty list ends the board, otherwise
    // the remaining tiles are checked for a possible meld.
    if (tiles_All.empty()) TileBar::End_Board();
    else if (GameMgr::Instance) GameMgr::Instance->Game_NoMatch();
}

bool TileMgr::MeldPossible() const {
    std::vector<TILE_TYPE> faces;
    faces.reserve(tiles_All.size());
    for (const TileItem* t : tiles_All) faces.push_back(t->type);
    return melds::MeldPossible(faces, tile_Groups.rules);
}
