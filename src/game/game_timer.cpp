// GameMgr's clock and helpers of play: the level timer routine (ticks of exactly 0.1 s in
// 32-bit floats, at least 0.1 s of real time apart), the props, the revive, the idle hint and
// the haptic pulse.
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "progress/data_mgr.h"
#include "ui/batter_item.h"
#include "ui/canvas_mgr.h"
#include "ui/shake_tip_item.h"

namespace {
constexpr const char* kTimerRoutine = "TimerCoroutine";
}

bool GameMgr::TimerTick() {
    if (mode == GAME_MODE::ARCADE) {
        if (timer <= 0) {
            Arcade_Result(false);
            return false;
        }
        if (state == GAME_STATE::GAME) {
            timer -= 0.1f;
            if (CanvasMgr::Instance) CanvasMgr::Instance->Update_Timer();
        }
        return true;
    }
    if (timer <= 0) {
        // With the full-bar offer open the time-out waits for it: after that revive the clock
        // is still out. A deal that has ended has nothing left to time.
        if (state == GAME_STATE::SELECTED) return true;
        if (!DealEnded()) Game_Select(true);
        return false;
    }
    if (state == GAME_STATE::GAME) {
        timer -= 0.1f;
        if (propTimer > 0) propTimer -= 0.1f;
        else PropTile = true;
        if (CanvasMgr::Instance) CanvasMgr::Instance->Update_Timer();
        if (shakeCountdown > 0) shakeCountdown -= 0.1f;
        else if (!shaking) Game_ShakeTip(true);
    }
    return true;
}

platform::Routine GameMgr::TimerCoroutine(GameMgr* g) {
    if (g->mode != GAME_MODE::ARCADE) TimeEnd = false;
    while (g->TimerTick()) co_await platform::WaitRealtime(0.1);
}

void GameMgr::StartTimerCoroutine() {
    app_.routines.Stop(timerRoutine_);
    timerRoutine_ = app_.routines.Start(this, kTimerRoutine, TimerCoroutine(this));
}

bool GameMgr::TimerRunning() const { return app_.routines.IsRunning(timerRoutine_); }

void GameMgr::Game_Prop(int index, bool rewarded) {
    platform::Log::Debug("使用道具：" + std::to_string(index));
    // Back to the table before the effect: an auto-match that ends the deal opens the result
    // over it, and no closing may follow.
    Game_ShakeTip(false);
    Game_Resume();
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::NONE, true);
    switch (index) {
        case 1:
            if (TileMgr::Instance) TileMgr::Instance->Match_Tiles(2);
            if (!rewarded) DataMgr::Prop1_Count(DataMgr::Prop1_Count() - 1);
            break;
        case 2:
            if (TileMgr::Instance) TileMgr::Instance->Redeal_Tiles();
            if (!rewarded) DataMgr::Prop2_Count(DataMgr::Prop2_Count() - 1);
            break;
        case 3:
            if (!rewarded) DataMgr::Prop3_Count(DataMgr::Prop3_Count() - 1);
            if (CanvasMgr::Instance) CanvasMgr::Instance->Show_PropFX(2, [this] { timer += 60; });
            break;
        case 4:
            if (!rewarded) DataMgr::Prop4_Count(DataMgr::Prop4_Count() - 1);
            if (CanvasMgr::Instance)
                CanvasMgr::Instance->Show_PropFX(3, [this] {
                    if (batter) batter->SetBatterState(true);
                });
            break;
        default: break;
    }
}

void GameMgr::Game_Resume() {
    // A revive offer is left only by its own buttons (Game_Revive, or the loss).
    if (!DealEnded() && state != GAME_STATE::SELECTED) state = GAME_STATE::GAME;
}

void GameMgr::Game_Revive() {
    platform::Log::Debug("复活，继续游戏");
    if (TimeEnd) {
        timer += 60;
        StartTimerCoroutine();
    } else if (TileBar::Instance) {
        TileBar::Instance->Remove_Slots();
    }
    if (!DealEnded()) state = GAME_STATE::GAME;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::NONE, true);
    // A tile that filled the bar while the time-out offer was open found that offer taken:
    // the full bar is offered now, or the player could pick nothing more.
    TileBar* bar = TileBar::Instance;
    if (state == GAME_STATE::GAME && bar && bar->Full()) Game_Select(false);
}

void GameMgr::Game_ShakeTip(bool on) {
    shaking = on;
    shakeCountdown = on ? 0.0f : shakeInterval;
    for (ShakeTipItem* s : shakeTips)
        if (s) s->ShakeTip(on);
}

void GameMgr::Game_Vibration(bool /*_long*/) {
    // Only a device with haptics (the Android build sets `haptics`) pulses.
    if (DataMgr::Vibration() && haptics) haptics();
}
