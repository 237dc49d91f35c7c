// GameMgr's deals: the tutorial deal, a level or challenge deal, its start, the retry, the
// level-up interlude and the revive offer.
#include "arcade/arcade_mgr.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "game/level_mgr.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/batter_item.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/transition_item.h"

void GameMgr::Game_Guide() {
    platform::Log::Debug("首次进入，开始教程");
    // Whatever was played before (a level, a challenge, the arcade round), the tutorial is a
    // level deal on a clean table, under the table's camera and with no older clock running.
    mode = GAME_MODE::LEVEL;
    Change_Camera();
    app_.routines.Stop(timerRoutine_);
    app_.routines.StopNamed(this, "RetryCoroutine");
    if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
    if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
    if (ArcadeMgr::Instance) ArcadeMgr::Instance->RemoveAll();
    // The level proper after it is laid out for the level the player is on.
    freshLayout_ = true;
    state = GAME_STATE::READY;
    GuideMgr::Guiding = true;
    DataMgr::Game_Stars(0);
    DataMgr::Level_Lv = 0;
    if (TileBar::Instance) TileBar::Instance->Set_SlotReward();
    if (TileMgr::Instance) TileMgr::Instance->Create_GuideTiles();
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Game(RULE_TYPE::CHI_PENG_GANG_KEZI);
}

void GameMgr::Game_Ready(bool transAni, bool retry, bool rewarded) {
    Change_Camera();
    state = GAME_STATE::READY;
    dealNoMatch = false;
    DataMgr::Game_Stars(0);
    DataMgr::Level_Lv = 1;
    Matching = false;
    PropTile = false;
    propTimer = 30;
    if (!retry && TileMgr::Instance) TileMgr::Instance->first_Tips = true;
    if (TileBar::Instance) TileBar::Instance->Set_SlotReward();

    // A retry keeps the special layout it replays, unless a tutorial came in between.
    const bool keepLayout = retry && !freshLayout_;
    freshLayout_ = false;
    Deal_Params p;
    if (LevelMgr::Instance)
        p = LevelMgr::Instance->Get_DealParams(static_cast<int>(mode), DataMgr::Level(), challenge_Count, keepLayout,
                                               matching_Type);
    timer = p.timer;
    BoxReward = p.BoxReward;
    Matching = p.Matching;
    matching_Type = p.matching_Type;
    challenge_Count = p.challenge_Count;
    const RULE_TYPE rule = p.rule_type;
    auto deal = [p] {
        if (TileMgr::Instance)
            TileMgr::Instance->Create_Tiles(p.kinds, p.groups, p.inverses, static_cast<int>(p.rule_type),
                                            p.matching_Type);
    };

    if (transAni) {
        if (!rewarded && VitalityMgr::Instance) VitalityMgr::Instance->UseVitality(1);
        transition->Show(
            [rule] {
                if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Game(rule);
            },
            deal);
    } else {
        deal();
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Game(rule);
    }
}

void GameMgr::Game_Start() {
    // Every deal opens under the rules popup: play stands from the start, so that neither the
    // clock nor a tap moves in the quarter second before the popup shows.
    const bool rules = GuideMgr::Guiding || DataMgr::Level_Lv == 1;
    state = rules ? GAME_STATE::PAUSED : GAME_STATE::GAME;
    if (batter) batter->Init();
    Game_ShakeTip(false);
    if (GiftMgr::Instance) GiftMgr::Instance->SetTimerState(false);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_TileInfo(true);
    if (!GuideMgr::Guiding) StartTimerCoroutine();
    if (!rules) return;
    DelayCoroutine(0.25f, [this] {
        // Left for the menu (or another deal) in the meantime: no rules over it.
        if (state != GAME_STATE::PAUSED) return;
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::RULE, true);
    });
}

platform::Routine GameMgr::RetryCoroutine(GameMgr* g) {
    for (;;) {
        const size_t before = TileMgr::Instance ? TileMgr::Instance->tiles_All.size() : 0;
        co_await platform::WaitRealtime(0.1);
        if (before == 0) break;
    }
    co_await platform::WaitRealtime(0.1);
    g->Game_Ready(true, true, false);
}

void GameMgr::Game_Retry() {
    if (mode == GAME_MODE::ARCADE) {
        Arcade_Ready();
        return;
    }
    if (VitalityMgr::Vitality() <= 0) {
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::VITALITY, false);
        return;
    }
    Game_ShakeTip(false);
    if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
    if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
    // A second press while the first retry waits must not deal (and charge) twice.
    app_.routines.StopNamed(this, "RetryCoroutine");
    app_.routines.Start(this, "RetryCoroutine", RetryCoroutine(this));
}

void GameMgr::Game_LvUp() {
    if (state == GAME_STATE::LVUP) return;
    platform::Log::Debug("难度升级");
    state = GAME_STATE::LVUP;
    DelayCoroutine(1.0f, [] {
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::LVUP, true);
    });
    DelayCoroutine(3.5f, [this] {
        DataMgr::Level_Lv = 1;
        Game_Ready(false, true, false);
    });
}

void GameMgr::Game_Select(bool timeEnd) {
    platform::Log::Debug(timeEnd ? "时间耗尽" : "空槽已满");
    if (state == GAME_STATE::SELECTED) return;
    // A tile landing in a full bar after the table was cleared (or the clock of a won deal)
    // must not reopen a deal that has ended.
    if (DealEnded()) return;
    TimeEnd = timeEnd;
    state = GAME_STATE::SELECTED;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Selected(timeEnd);
}
