// GameMgr.Game_Result: books the end of a deal (next level unlocked, completed and level-box
// counters, the challenge day, the deal's stars) in one commit and opens the result popup, after
// 2 s of real time for a win so that the last meld's animation plays first. A loss books nothing.
// Game_NoMatch ends a deal that can no longer be won.
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/log.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/data_mgr.h"
#include "ui/stars_item.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/message_mgr.h"

void GameMgr::Game_Result(bool win, bool delay) {
    // A deal ends once: declining a revive offer that is still on screen after the last meld
    // cleared the table must not turn the booked win into a loss.
    if (state == GAME_STATE::RESULT) return;
    platform::Log::Debug("游戏结束，结算数据");
    state = GAME_STATE::RESULT;
    if (win) {
        DataMgr::Transaction booked;  // a win's counters commit together
        if (mode == GAME_MODE::CHALLENGE) {
            if (ChallengeMgr::Instance) ChallengeMgr::Instance->AddChallengeData();
        } else if (mode == GAME_MODE::LEVEL) {
            // Replaying an older level unlocks nothing but still counts as a win.
            if (DataMgr::Level() == DataMgr::Level_Unlocks()) DataMgr::Level_Unlocks(DataMgr::Level_Unlocks() + 1);
            DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
            BoxMgr::LevelCount += 1;
        }
        // The stars still flying land before the result shows; they are the deal's already, so
        // quitting while the result waits keeps them.
        dealLevel = DataMgr::Level();
        dealBox = BoxReward;
        dealStars = DataMgr::Game_Stars() + (stars ? stars->Owed() : 0);
        BoxMgr::StarCount += dealStars;
        DataMgr::TotalStars(DataMgr::TotalStars() + dealStars);
    }
    CanvasMgr* c = CanvasMgr::Instance;
    if (!c) return;
    if (delay && win) c->Show_WinFX(2.0f);
    if (delay)
        c->DelayCoroutine(2.0f, [win] {
            if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Result(win);
        });
    else
        c->Show_Result(win);
}

bool GameMgr::Game_NoMatch() {
    TileMgr* board = TileMgr::Instance;
    if (!board || mode == GAME_MODE::ARCADE || GuideMgr::Guiding || DataMgr::Level_Lv != 1) return false;
    // Only a deal in play (or paused, or offering a revive) can end here.
    if (state != GAME_STATE::GAME && state != GAME_STATE::PAUSED && state != GAME_STATE::SELECTED) return false;
    if (board->Spawning() || board->tiles_All.empty() || board->MeldPossible()) return false;
    platform::Log::Debug("没有可以消除的麻将了");
    MessageMgr::ShowMessageKey("msg_no_match");
    dealNoMatch = true;
    Game_Result(false, false);
    return true;
}
