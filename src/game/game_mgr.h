// The session controller: state and mode, every change between loading, menu, deal, play,
// pause, revive offer, level-up and result, the level clock, props, idle hint and haptics.
// MainScene creates it; everything else reaches it through GameMgr::Instance.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/game_state.h"
#include "platform/core/routine.h"

namespace platform {
class App;
class Camera;
class Node;
}  // namespace platform
class ControlTool;
class TransitionItem;
class MultiplierItem;
class LevelItems;
class BatterItem;
class StarsItem;
class ShakeTipItem;

class GameMgr {
public:
    inline static GameMgr* Instance = nullptr;

    // The deal being played pays a reward box when won.
    inline static bool BoxReward = false;
    // Cause of the current revive offer: time-out (true) or a full slot bar (false).
    inline static bool TimeEnd = false;
    // The current deal is laid out on a fixed point pattern.
    inline static bool Matching = false;
    // Prop tiles may now appear on the table.
    inline static bool PropTile = false;

    explicit GameMgr(platform::App& app);
    ~GameMgr();
    GameMgr(const GameMgr&) = delete;
    GameMgr& operator=(const GameMgr&) = delete;

    GAME_STATE state = GAME_STATE::LOADING;
    GAME_MODE mode = GAME_MODE::LEVEL;
    // Scene objects; GameMgr makes minimal ones of its own when the scene supplies none.
    std::vector<ControlTool*> controls;
    TransitionItem* transition = nullptr;
    MultiplierItem* multiplier = nullptr;
    LevelItems* levelItems = nullptr;
    BatterItem* batter = nullptr;
    StarsItem* stars = nullptr;
    platform::Node* camera = nullptr;
    // The lens per mode: the scene supplies the field of view of the table view and of the
    // arcade view (0 keeps whatever the camera has).
    platform::Camera* view = nullptr;
    float fov_Table = 0.0f;
    float fov_Arcade = 0.0f;
    float timer = 0;
    // The stars a won deal booked: those landed and those still flying to the counter.
    int dealStars = 0;
    // The level a won deal was and whether it pays a box, as booked: the box opens after the
    // result, by when a button may have moved DataMgr.Level and BoxReward on.
    int dealLevel = 0;
    bool dealBox = false;
    // The deal was lost because its tiles could form no meld any more (not the clock or the bar).
    bool dealNoMatch = false;
    float propTimer = 30;
    bool shaking = false;
    float shakeInterval = 10;
    float shakeCountdown = 10;
    std::vector<ShakeTipItem*> shakeTips;
    bool debug = true;

    // The haptic device; set only where the platform has one (Android). Each call is one
    // selection pulse followed by one plain vibration.
    std::function<void()> haptics;

    static bool GameDebug();
    static bool CompareState(GAME_STATE s);
    static bool CompareMode(GAME_MODE m);
    // Runs `action` after `delay` seconds of game (scaled) time.
    static void InvokeEvent(float delay, std::function<void()> action);
    // Runs `action` after `delay` seconds of real time.
    void DelayCoroutine(float delay, std::function<void()> action);

    // Scene start: every settings switch, then Game_Load.
    void Start();

    void Game_Load();
    void Game_Menu(bool showGift);
    void Arcade_Goto();
    void Game_Guide();
    void Game_Ready(bool transAni, bool retry, bool rewarded);
    void Game_Start();
    void Game_Retry();
    void Game_LvUp();
    void Game_Select(bool timeEnd);
    void Game_Revive();
    void Game_Result(bool win, bool delay);  // game_result.cpp
    // A deal whose tiles in play can form no meld any more is lost at once, with the reason
    // on a banner and no revive offer (a revive would leave the same tiles). Asked where the
    // tiles change: a meld leaves, a tile lands, a redeal has fallen. True when it ended the deal.
    bool Game_NoMatch();  // game_result.cpp
    void Game_Prop(int index, bool rewarded);
    // Back to play when a popup over the table closes. A deal that has ended (its result
    // booked, or the level-up under way) stays ended.
    void Game_Resume();
    // The deal has ended: result booked or level-up under way.
    bool DealEnded() const { return state == GAME_STATE::RESULT || state == GAME_STATE::LVUP; }
    void Game_Vibration(bool _long);
    void Game_ShakeTip(bool state);
    void Arcade_Ready();
    void Arcade_Start();
    void Arcade_Result(bool win);
    void Change_State(GAME_STATE s) { state = s; }
    void Change_Camera();

    // Stops a running level timer routine and starts a new one.
    void StartTimerCoroutine();
    bool TimerRunning() const;

    platform::App& App() { return app_; }

private:
    static platform::Routine TimerCoroutine(GameMgr* g);
    static platform::Routine RetryCoroutine(GameMgr* g);
    // One tick of the level clock; false when the routine ends.
    bool TimerTick();

    platform::App& app_;
    int challenge_Count = 0;
    int matching_Type = 0;
    // Set by the tutorial deal: the next deal computes its special layout from the level.
    bool freshLayout_ = false;
    platform::RoutineHandle timerRoutine_;

    // Stand-ins for scene objects the scene did not supply.
    std::unique_ptr<TransitionItem> ownTransition_;
    std::unique_ptr<BatterItem> ownBatter_;
    std::unique_ptr<LevelItems> ownLevelItems_;
};
