// GameMgr.Game_Result: the booking of a finished deal (next level, counters, challenge day)
// and the result popup, after 2 s of real time when the last meld is still flying.
#include "game/game_mgr.h"
#include "platform/log.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/data_mgr.h"
#include "ui/canvas_mgr.h"

void GameMgr::Game_Result(bool win, bool delay) {
    platform::Log::Debug("游戏结束，结算数据");
    state = GAME_STATE::RESULT;
    if (win) {
        if (mode == GAME_MODE::CHALLENGE) {
            if (ChallengeMgr::Instance) ChallengeMgr::Instance->AddChallengeData();
        } else if (mode == GAME_MODE::LEVEL) {
            if (DataMgr::Level() == DataMgr::Level_Unlocks()) DataMgr::Level_Unlocks(DataMgr::Level_Unlocks() + 1);
            DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
            BoxMgr::LevelCount += 1;
        }
    }
    auto show = [win] {
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Result(win);
    };
    if (delay) DelayCoroutine(2.0f, show);
    else show();
}
