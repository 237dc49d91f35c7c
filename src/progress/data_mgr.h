// Player progress and settings as static properties over the preference store: prop stocks,
// levels, stars, counters, one-time flags, tutorial step, switches. Read by every subsystem.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/store/prefs.h"

// Each property is a getter and a setter of the same name. A setter clamps, updates the cache,
// writes the store (before it returns) and then notifies whoever shows or counts the value.
class DataMgr {
public:
    // The scene binds its store; every cache goes back to not-loaded and the in-memory values
    // (Level_Lv, Game_Stars) to 0, so scenes can be built and torn down in one process.
    static void Bind(platform::Prefs* prefs);
    static platform::Prefs* Store();
    // The store was erased under the properties (the cheat panel's Delete): every stored
    // value is read again, so nothing from before is written back.
    static void DropCache();
    // What the managers hold from the store is read again (set by the scene once they exist).
    // Runs when a commit fails: the store has rolled back, and every cache drops what it
    // changed, so nothing unsaved is written back or paid twice later.
    static void OnReload(std::function<void()> reload);

    // a + b, held at the ends of int's range instead of overflowing.
    static int SaturatingAdd(int a, int b);

    // A player action that pays something: every store write made while one is alive (by
    // DataMgr's setters or a manager's record) is committed together when the outermost scope
    // ends, so a kill at any instant keeps the payment and its record both or neither. When
    // the commit fails, all of it is dropped, the player is told and the next action retries.
    // Scopes nest; an inner one joins the outer.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        platform::Prefs* prefs_;
    };

    // Sees every notification a setter sends, after it is sent, e.g. "MissionMgr.Set_DailyMissionProgress(1)".
    // For the automation event log and tests; cleared by Bind.
    using Listener = std::function<void(std::string_view)>;
    static void SetListener(Listener listener);

    static int Prop1_Count();
    static void Prop1_Count(int value);
    static int Prop2_Count();
    static void Prop2_Count(int value);
    static int Prop3_Count();
    static void Prop3_Count(int value);
    static int Prop4_Count();
    static void Prop4_Count(int value);
    // Props 1 to 4 by number, for prize vectors; 0 and no write for any other number.
    static int Prop_Count(int prop);
    static void Prop_Count(int prop, int value);

    static bool InstalledReward();
    static void InstalledReward(bool value);
    static bool CommonUseReward();
    static void CommonUseReward(bool value);

    // Views of the tutorial step counter "GameGuide": step N reads true while pending;
    // setting it false (finished) stores N.
    static bool GameGuide_1();
    static void GameGuide_1(bool value);
    static bool GameGuide_2();
    static void GameGuide_2(bool value);
    static bool GameGuide_3();
    static void GameGuide_3(bool value);
    static bool GameGuide_4();
    static void GameGuide_4(bool value);
    static bool GameGuide_5();
    static void GameGuide_5(bool value);

    static bool Music();
    static void Music(bool value);
    static bool Sound();
    static void Sound(bool value);
    static bool Vibration();
    static void Vibration(bool value);

    static bool GiftReceived();
    static void GiftReceived(bool value);
    static int TotalStars();
    static void TotalStars(int value);
    static int Level_Unlocks();
    static void Level_Unlocks(int value);
    static int Level();
    static void Level(int value);
    static int Rewarded_Count();
    static void Rewarded_Count(int value);
    static int Completed_Count();
    static void Completed_Count(int value);
    static bool FirstReceived();
    static void FirstReceived(bool value);
    static bool ArcadeUnlock();
    static void ArcadeUnlock(bool value);
    static int ArcadeLevel();
    static void ArcadeLevel(int value);

    // Stars of the deal being played; memory only. The setter writes the HUD star counter.
    static int Game_Stars();
    static void Game_Stars(int value);

    static constexpr const char* GameVersion = "1.5.0";
    // Stage of the current deal: 0 = tutorial warm-up, 1 = the level proper. Not stored.
    inline static int Level_Lv = 0;
};
