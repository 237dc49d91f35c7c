// GameMgr: creation, the static queries and delays, the camera, loading, the menu and the
// arcade entry points. Deals are in game_play.cpp, the clock and props in game_timer.cpp.
#include "game/game_mgr.h"

#include "arcade/arcade_mgr.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/level_items.h"
#include "platform/core/app.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/widgets/widget.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "ui/batter_item.h"
#include "ui/canvas_mgr.h"
#include "ui/control_tool.h"
#include "ui/guide_mgr.h"
#include "ui/shake_tip_item.h"
#include "ui/sound_mgr.h"
#include "ui/transition_item.h"

// Holds the session's state and mode and moves the game between loading, the menu and the arcade.
// Each change sets the state first, then gives the transition two callbacks: one that swaps the
// tables and screens, and one that carries on from there with a popup or the arcade's ready step.
// Other code asks for the state through static queries on the one Instance. Delayed work is
// registered under this object, so it can be cancelled with it.
GameMgr::GameMgr(platform::App& app)
    : app_(app), ownTransition_(std::make_unique<TransitionItem>()), ownBatter_(std::make_unique<BatterItem>()),
      ownLevelItems_(std::make_unique<LevelItems>()) {
    Instance = this;
    BoxReward = TimeEnd = Matching = PropTile = false;
    // The scene may later point these at its own objects. The transition must never be set to
    // null, because the menu and arcade changes call it unchecked.
    transition = ownTransition_.get();
    batter = ownBatter_.get();
    levelItems = ownLevelItems_.get();
    platform::Log::SetDebugEnabled(debug);
}

GameMgr::~GameMgr() {
    // Waiting routines and tweens hold this pointer, so they have to go before the object does.
    app_.routines.StopAll(this);
    app_.tweens.Kill(this);
    // A newer GameMgr may already have taken over Instance, which must then stay as it is.
    if (Instance == this) Instance = nullptr;
}

// All three queries answer false when no GameMgr exists, so callers need no check of their own.
bool GameMgr::GameDebug() { return Instance && Instance->debug; }
bool GameMgr::CompareState(GAME_STATE s) { return Instance && Instance->state == s; }
bool GameMgr::CompareMode(GAME_MODE m) { return Instance && Instance->mode == m; }

void GameMgr::InvokeEvent(float delay, std::function<void()> action) {
    if (!Instance) return;
    // Owned by Instance, so the Kill in the destructor also drops actions that have not run yet.
    Instance->app_.tweens.Wait(delay).Owner(Instance).OnComplete([action = std::move(action)] {
        if (action) action();
    });
}

void GameMgr::DelayCoroutine(float delay, std::function<void()> action) {
    // Every delay shares this one name: stopping it in Game_Menu cancels all those pending on this
    // object, not just one.
    app_.routines.Start(this, "DelayCoroutine", platform::CallAfterRealtime(delay, std::move(action)));
}

void GameMgr::Start() {
    // Applied again because the constructor saw only the default of debug, which the scene can
    // change before Start.
    platform::Log::SetDebugEnabled(debug);
    for (ControlTool* c : controls)
        if (c) c->Init();
    Game_Load();
}

void GameMgr::Change_Camera() {
    // Without a camera node the field of view is left alone too.
    if (!camera) return;
    if (mode == GAME_MODE::ARCADE) camera->SetLocalEuler({0.0f, 0.0f, 0.0f});
    else camera->SetLocalEuler({90.0f, 0.0f, 0.0f});
    const float fov = mode == GAME_MODE::ARCADE ? fov_Arcade : fov_Table;
    if (view && fov > 0.0f) view->fieldOfView = fov;
}

void GameMgr::Game_Load() {
    Change_Camera();
    state = GAME_STATE::LOADING;
    SoundMgr::PlayBgm(Clips::BGM);
    if (ChallengeMgr::Instance) ChallengeMgr::Instance->Init();
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Loading();
}

void GameMgr::Game_Menu(bool showGift) {
    // Home cancels every deal still pending: a retry waiting for the table to clear, the deal
    // after the level-up, the rules of a deal; the curtain below replaces one about to deal.
    app_.routines.StopNamed(this, "RetryCoroutine");
    app_.routines.StopNamed(this, "DelayCoroutine");
    // Game_Start runs no clock while Guiding is set, so a tutorial left midway must not leave it
    // on.
    GuideMgr::Guiding = false;
    state = GAME_STATE::MENU;
    if (GiftMgr::Instance) {
        GiftMgr::Instance->CheckGiftState();
        GiftMgr::Instance->CheckFirstState();
    }
    // Going home drops a replayed older level: the selection returns to the highest one unlocked.
    DataMgr::Level(DataMgr::Level_Unlocks());
    transition->Show(
        [this] {
            if (levelItems) levelItems->Update_State();
            if (CanvasMgr::Instance) CanvasMgr::Instance->Show_Menu();
            if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
            if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
            if (BoxMgr::Instance) BoxMgr::Instance->UpdateBox();
            if (ArcadeMgr::Instance) ArcadeMgr::Instance->RemoveAll();
        },
        [showGift] {
            CanvasMgr* canvas = CanvasMgr::Instance;
            if (!canvas) return;
            const bool arcadeNews = !DataMgr::ArcadeUnlock() && DataMgr::Level_Unlocks() >= 2;
            // The arcade's novelty mark comes with its popup (Show_Menu hid it on the way in).
            auto showArcadeNews = [canvas] {
                if (Widget* sign = canvas->arcade_Info.obj_Sign) sign->SetActive(true);
                canvas->Show_GamePopup(GAME_POPUP::ARCADEUNLOCK, true);
            };
            // At most one branch runs. Without showGift the daily reward comes before the arcade
            // news; with it the order is arcade news, first gift, then ShowGift_1.
            if (!showGift) {
                if (DailyMgr::Instance && DailyMgr::Instance->DailyReward())
                    canvas->Show_GamePopup(GAME_POPUP::DAILY, true);
                else if (arcadeNews)
                    showArcadeNews();
            } else if (arcadeNews) {
                showArcadeNews();
            } else if (!DataMgr::FirstReceived()) {
                canvas->Show_GamePopup(GAME_POPUP::FIRSTGIFT, true);
            } else if (GiftMgr::Instance) {
                GiftMgr::Instance->ShowGift_1();
            }
        });
}

void GameMgr::Arcade_Goto() {
    GuideMgr::Guiding = false;
    state = GAME_STATE::READY;
    mode = GAME_MODE::ARCADE;
    if (ArcadeMgr::Instance) ArcadeMgr::Instance->RemoveAll();
    DataMgr::Level(DataMgr::Level_Unlocks());
    transition->Show(
        [this] {
            if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
            if (TileBar::Instance) TileBar::Instance->Clear_Tiles();
            // Turned only in this callback, though mode is already ARCADE, so the view changes
            // together with the screen.
            Change_Camera();
            if (ArcadeMgr::Instance) {
                ArcadeMgr::Instance->Init();
                // The countdown in TimerTick lowers this copy, not ArcadeMgr's own value.
                timer = ArcadeMgr::Instance->timer;
            }
            if (CanvasMgr::Instance) {
                CanvasMgr::Instance->Show_Arcade();
                CanvasMgr::Instance->Update_Timer();
            }
        },
        [] {
            if (ArcadeMgr::Instance) ArcadeMgr::Instance->Ready();
        });
}

// Replays the arcade for Game_Retry. It does not set mode, which must already be ARCADE.
void GameMgr::Arcade_Ready() {
    state = GAME_STATE::READY;
    if (ArcadeMgr::Instance) ArcadeMgr::Instance->RemoveAll();
    transition->Show(
        [this] {
            Change_Camera();
            if (ArcadeMgr::Instance) {
                timer = ArcadeMgr::Instance->timer;
                ArcadeMgr::Instance->Init();
            }
            if (CanvasMgr::Instance) {
                CanvasMgr::Instance->Show_Arcade();
                CanvasMgr::Instance->Update_Timer();
            }
        },
        [] {
            if (ArcadeMgr::Instance) ArcadeMgr::Instance->Ready();
        });
}

void GameMgr::Arcade_Start() {
    state = GAME_STATE::GAME;
    StartTimerCoroutine();
    if (ArcadeMgr::Instance) ArcadeMgr::Instance->Started();
}

void GameMgr::Arcade_Result(bool win) {
    // The first result stands. In the arcade TimerTick tests the time before the state, so a clock
    // at 0 reports a loss even after a win, and this line discards it.
    if (state == GAME_STATE::RESULT) return;
    state = GAME_STATE::RESULT;
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_ArcedeResult(win);
}
