// The minimal prop offer: pauses play and keeps the offer until it is taken or declined.
// Replaced by the real reward popups.
#include "game/game_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/reward_mgr.h"

void RewardMgr::ShowPropReward(const Reward_Param& param) {
    reward_Param = param;
    propShown = true;
    if (GameMgr::Instance) GameMgr::Instance->state = GAME_STATE::PAUSED;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::BOX, true);
}
