// The few calls of the minimal screen controller that reach back into the game flow.
// Replaced by the real controller; the prop buttons follow the rules of the prop popup.
#include "game/game_mgr.h"
#include "progress/data_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/sound_mgr.h"
#include "bridge/constant.h"

void CanvasMgr::Show_Loading() {
    Show_GameView(GAME_VIEW::LOADING);
    Show_GamePopup(GAME_POPUP::NONE, true);
    GameMgr::InvokeEvent(1.0f, [] {
        if (!GameMgr::Instance) return;
        if (DataMgr::GameGuide_1()) {
            GameMgr::Instance->Arcade_Goto();
            DataMgr::GameGuide_1(false);
        } else {
            GameMgr::Instance->Game_Menu(false);
        }
    });
}

void CanvasMgr::Show_PropFX(int /*index*/, std::function<void()> action) {
    // 0.35 s before the flight and 0.5 s of flight.
    GameMgr::InvokeEvent(0.85f, std::move(action));
}

void CanvasMgr::Prop_Click(const std::string& name) {
    SoundMgr::PlayOneShot(Clips::CLICK);
    GameMgr* g = GameMgr::Instance;
    if (!g) return;
    auto indexAfter = [&](const std::string& prefix) -> int {
        if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return 0;
        char c = name.back();
        return (c >= '1' && c <= '4') ? c - '0' : 0;
    };
    if (int i = indexAfter("Prop_")) {
        if (!GameMgr::CompareState(GAME_STATE::GAME)) return;
        Set_PropContent(i - 1);
        g->state = GAME_STATE::PAUSED;
        Show_GamePopup(GAME_POPUP::PROP, true);
    } else if (int u = indexAfter("UseProp_")) {
        g->Game_Prop(u, false);
    } else if (int v = indexAfter("GetProp_")) {
        Constant::instance().openVideo([v] {
            DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
            if (GameMgr::Instance) GameMgr::Instance->Game_Prop(v, true);
        });
    } else if (name == "PropClose") {
        g->state = GAME_STATE::GAME;
        Show_GamePopup(GAME_POPUP::NONE, true);
    }
}
