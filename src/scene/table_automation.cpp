// "state" fields of the session, the bar and the tiles; "tap" through the real picker at a
// point the camera ray really hits; "video" outcomes of the desktop host; "host" events.
#include "scene/table_automation.h"

#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "bridge/constant.h"
#include "bridge/desktop_host.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "scene/main_scene.h"
#include "ui/message_mgr.h"
#include "ui/reward_mgr.h"

namespace {
using Json = Automation::Json;

// "screen" is the tile's node position on the canvas, even when another tile covers it; "visible"
// tells whether Find_HitPoint finds a point, the same search "tap" makes. `t` must not be null.
Json TileJson(TileMgr& board, TileItem* t) {
    Json j;
    j["id"] = t->id;
    j["face"] = std::string(TileTypeName(t->type));
    j["state"] = std::string(TileStateName(t->state));
    platform::ScreenPoint sp = board.Camera().WorldToScreen(t->node->WorldPosition());
    j["screen"] = {sp.canvas.x, sp.canvas.y};
    j["face_down"] = t->FaceDown();
    j["visible"] = board.Find_HitPoint(t).has_value();
    return j;
}
}  // namespace

void RegisterTableAutomation(MainScene& scene) {
    Automation& a = scene.automation;

    // Without a GameMgr nothing is added, the bar and tiles included. The singletons are looked up
    // at each call, so the fields follow whatever exists then; a missing bar or board leaves its
    // keys out.
    a.AddStateContributor([](Json& s) {
        GameMgr* g = GameMgr::Instance;
        if (!g) return;
        s["state"] = std::string(GameStateName(g->state));
        s["mode"] = std::string(GameModeName(g->mode));
        s["timer"] = g->timer;
        s["level"] = DataMgr::Level();
        s["level_unlocks"] = DataMgr::Level_Unlocks();
        s["level_lv"] = DataMgr::Level_Lv;
        s["game_stars"] = DataMgr::Game_Stars();
        s["total_stars"] = DataMgr::TotalStars();
        s["vitality"] = VitalityMgr::Vitality();
        s["props"] = {DataMgr::Prop1_Count(), DataMgr::Prop2_Count(), DataMgr::Prop3_Count(), DataMgr::Prop4_Count()};
        if (TileBar* bar = TileBar::Instance) {
            Json tiles = Json::array();
            for (TileItem* t : bar->tiles) tiles.push_back({{"id", t->id}, {"face", std::string(TileTypeName(t->type))}});
            s["bar"] = {{"slots", bar->slots}, {"capacity", bar->Capacity()}, {"tiles", tiles}};
        }
        if (TileMgr* board = TileMgr::Instance) {
            Json tiles = Json::array();
            for (TileItem* t : board->tiles_All) tiles.push_back(TileJson(*board, t));
            s["tiles"] = tiles;
            // Null means a board without a prop tile; with no board the key is absent.
            s["prop_tile"] = board->tile_PropItem ? TileJson(*board, board->tile_PropItem) : Json();
        }
    });

    // Queues a press and a release at a point Find_HitPoint gives, runs two frames so the game
    // handles them, then judges the outcome from the tile's state. An unknown id or a tile that
    // cannot be hit fails before any input is pushed. A tap that picks nothing is still a normal
    // answer, with "picked" null and a "reason".
    a.AddCommand("tap", [&scene](const Json& req) -> Json {
        long long id = 0;
        Json error;
        if (!Automation::RequireInt(req, "tile", id, error)) return error;
        TileMgr* board = TileMgr::Instance;
        TileItem* tile = board ? board->FindById(static_cast<int>(id)) : nullptr;
        if (!tile) return Automation::Fail("There is no tile " + std::to_string(id) + " in play.");
        std::optional<glm::vec2> at = board->Find_HitPoint(tile);
        if (!at) {
            Json out = Automation::Fail("No part of the tile " + std::to_string(id) + " can be hit: it is covered or off the screen.");
            out["picked"] = nullptr;
            return out;
        }
        // Counted first so that a message shown during this tap can be told from older ones: 3
        // before and 4 after makes the last one the reason.
        const size_t messagesBefore = MessageMgr::Instance ? MessageMgr::Instance->shown.size() : 0;
        scene.input.Push(platform::PointerDown{at->x, at->y});
        scene.input.Push(platform::PointerUp{at->x, at->y});
        scene.app.Frame();
        scene.app.Frame();
        // A picked tile is in MOVEMENT or SUSPEND by now; a prop tile also counts as picked once
        // the reward manager has propShown set.
        const bool left = tile->CompareState(TILE_STATE::MOVEMENT) || tile->CompareState(TILE_STATE::SUSPEND) ||
                          (tile->CompareProp() && RewardMgr::Instance && RewardMgr::Instance->propShown);
        Json out;
        out["picked"] = left ? Json(id) : Json();
        if (!left) {
            std::string why = "the tile was not picked";
            // The game state goes before a new message, so outside GAME the reason names the state
            // even if a message appeared.
            if (!GameMgr::CompareState(GAME_STATE::GAME))
                why = "the table takes no taps in state " + std::string(GameStateName(GameMgr::Instance->state));
            else if (MessageMgr::Instance && MessageMgr::Instance->shown.size() > messagesBefore)
                why = MessageMgr::Instance->shown.back();
            out["reason"] = why;
        }
        return out;
    });

    a.AddCommand("video", [&scene](const Json& req) -> Json {
        std::string outcome;
        Json error;
        if (!Automation::RequireString(req, "outcome", outcome, error)) return error;
        // Checked here because the assignment below takes anything but "watched" as skipped, and a
        // misspelt outcome would go unnoticed.
        if (outcome != "watched" && outcome != "skipped")
            return Automation::Fail("The field \"outcome\" must be \"watched\" or \"skipped\".");
        if (scene.host) scene.host->videosWatched = outcome == "watched";
        return Json::object();
    });

    a.AddEventSource("host", [] { return Constant::instance().DrainHostCalls(); });
}
