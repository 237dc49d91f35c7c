// The stored properties of DataMgr: caches with their not-loaded marks, clamps and the
// notifications after each write. Keys and defaults come from the key register.
#include "progress/data_mgr.h"

#include <string>

#include "platform/core/log.h"
#include "progress/key_register.h"
#include "progress/mission_mgr.h"
#include "progress/rank_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/localization_manager.h"
#include "ui/message_mgr.h"
#include "ui/sound_mgr.h"

namespace {

// Null until Bind. Without a store, reads of unloaded values give the key's default and writes
// reach only the cache.
platform::Prefs* g_prefs = nullptr;
DataMgr::Listener g_listener;
std::function<void()> g_reload;
// Stars of the running game, held in memory only; Bind sets them to zero.
int g_gameStars = 0;

// A cached integer: `mark` is the not-loaded value; levels treat anything below it as not loaded.
struct Cached {
    const PrefKey& key;
    int32_t mark;
    bool belowMarkReloads;
    int32_t value;

    // With mark -1 a cached 0 is a real value. With mark 1 and belowMarkReloads, a 0 means "not
    // loaded" and the next Get reads the store.
    bool Loaded() const { return belowMarkReloads ? value >= mark : value != mark; }
    void Reset() { value = belowMarkReloads ? 0 : mark; }
};

Cached c_prop1{RegisteredKey("Prop1_Count"), -1, false, -1};
Cached c_prop2{RegisteredKey("Prop2_Count"), -1, false, -1};
Cached c_prop3{RegisteredKey("Prop3_Count"), -1, false, -1};
Cached c_prop4{RegisteredKey("Prop4_Count"), -1, false, -1};
Cached c_gift{RegisteredKey("GiftReceived"), -1, false, -1};
Cached c_stars{RegisteredKey("TotalStars"), -1, false, -1};
Cached c_unlocks{RegisteredKey("LevelUnlocks"), 1, true, 0};
Cached c_level{RegisteredKey("Level"), 1, true, 0};
Cached c_rewarded{RegisteredKey("RewardedCount"), -1, false, -1};
Cached c_completed{RegisteredKey("CompletedCount"), -1, false, -1};
Cached c_first{RegisteredKey("FirstReceived"), -1, false, -1};
Cached c_arcadeUnlock{RegisteredKey("ArcadeUnlock"), -1, false, -1};
Cached c_arcadeLevel{RegisteredKey("ArcadeLevel"), -1, false, -1};

// Bind and DropCache walk this list. A cache left out of it would keep its old value after a
// failed write or a change of store.
Cached* const kCaches[] = {&c_prop1,   &c_prop2,    &c_prop3,     &c_prop4,         &c_gift,
                           &c_stars,   &c_unlocks,  &c_level,     &c_rewarded,      &c_completed,
                           &c_first,   &c_arcadeUnlock, &c_arcadeLevel};

void Notify(std::string_view what) {
    if (g_listener) g_listener(what);
}

// A stored value outside its key's range is damaged (a hand-edited or corrupted save): the
// default stands in for it, so no counter starts near overflow or below its floor.
int32_t ReadInt(const PrefKey& key) {
    // Both limits belong to the valid range. The default is only returned, not written back, so
    // the damaged value stays in the store until the next write of that key.
    if (!g_prefs) return key.def;
    const int32_t v = g_prefs->GetInt(std::string(key.key), key.def);
    if (v < key.lo || v > key.hi) {
        platform::Log::Always("存档值超出范围，使用默认值: " + std::string(key.key) + "=" + std::to_string(v));
        return key.def;
    }
    return v;
}

void WriteInt(const PrefKey& key, int32_t value) {
    // Clamped here as well as in Set, because the flags and the guide step write directly without
    // a cache.
    value = value < key.lo ? key.lo : value > key.hi ? key.hi : value;
    if (!g_prefs) {
        platform::Log::Debug("存档未绑定，未写入: " + std::string(key.key));
        return;
    }
    g_prefs->SetInt(std::string(key.key), value);
}

int32_t Get(Cached& c) {
    if (!c.Loaded()) {
        // The default is returned without being cached, so the value still counts as not loaded.
        if (!g_prefs) return c.key.def;
        c.value = ReadInt(c.key);
    }
    return c.value;
}

void Set(Cached& c, int32_t value) {
    // The cache is filled before the write. If the write fails and StoreFailed drops the caches
    // during it, filling them afterwards would bring the lost value back.
    c.value = value < c.key.lo ? c.key.lo : value > c.key.hi ? c.key.hi : value;
    WriteInt(c.key, c.value);
}

int32_t NonNegative(int v) { return v < 0 ? 0 : v; }
int32_t AtLeastOne(int v) { return v < 1 ? 1 : v; }

void PropsChanged() {
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_Prop();
    Notify("CanvasMgr.Update_Prop");
}

// Callers store the new count first, so achievements that read it see the new value. The index
// picks the daily mission: 1 for completed games, 2 for rewarded ones.
void CounterChanged(int missionIndex) {
    if (MissionMgr::Instance) MissionMgr::Instance->Update_Achievement();
    Notify("MissionMgr.Update_Achievement");
    if (MissionMgr::Instance) MissionMgr::Instance->Set_DailyMissionProgress(missionIndex);
    Notify("MissionMgr.Set_DailyMissionProgress(" + std::to_string(missionIndex) + ")");
}

// Only a stored 1 is true; any other value in range reads as false.
bool ReadFlag(const PrefKey& key) { return ReadInt(key) == 1; }

// These keys have no cache: each read goes to the store, so a rollback needs nothing dropped for
// them.
const PrefKey& k_installed = RegisteredKey("Installed");
const PrefKey& k_commonUse = RegisteredKey("CommonUse");
const PrefKey& k_guide = RegisteredKey("GameGuide");
const PrefKey& k_music = RegisteredKey("Music");
const PrefKey& k_sound = RegisteredKey("Sound");
const PrefKey& k_vibration = RegisteredKey("Vibration");

// One stored number serves all five steps: the last step done. With 2 stored, only step 3 is
// pending. Clearing step 3 writes 3 and so makes step 4 pending, while setting it pending again
// writes 2. Two steps can't be pending at once.
bool GuidePending(int step) { return ReadInt(k_guide) == step - 1; }
void GuideSet(int step, bool pending) { WriteInt(k_guide, pending ? step - 1 : step); }

// The store could not keep a write and holds what it held before: the caches follow it, and
// the player hears of it once per failed action.
void StoreFailed(const std::string& why) {
    static bool reloading = false;
    if (reloading) return;  // a write failing while the managers reload is the same failure
    reloading = true;
    // The order matters: the caches go first, so that managers reloading through DataMgr read the
    // store and not the lost values, and the prop display is redrawn after that.
    DataMgr::DropCache();
    if (g_reload) g_reload();
    PropsChanged();
    Notify("DataMgr.StoreFailed(" + why + ")");
    MessageMgr::ShowMessage(TrFormat("msg_save_failed", {why}));
    reloading = false;
}

}  // namespace

// Starts over with the given store, or with none if null. Listener and reload callback are cleared
// too, so SetListener and OnReload must be called after Bind. Nobody is notified of the changed
// values.
void DataMgr::Bind(platform::Prefs* prefs) {
    g_prefs = prefs;
    if (prefs) prefs->OnWriteFailed(StoreFailed);
    for (Cached* c : kCaches) c->Reset();
    g_listener = nullptr;
    g_reload = nullptr;
    g_gameStars = 0;
    Level_Lv = 0;
}

platform::Prefs* DataMgr::Store() { return g_prefs; }

// Adds in 64 bits, where two ints can't overflow, then cuts to the int range: 2147483647 + 1 stays
// 2147483647 instead of turning negative.
int DataMgr::SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum);
}

void DataMgr::DropCache() {
    for (Cached* c : kCaches) c->Reset();
}

// Holds one callback, replaced by each call; StoreFailed runs it once the caches are dropped.
void DataMgr::OnReload(std::function<void()> reload) { g_reload = std::move(reload); }

// Opens a batch for the lifetime of the object, so the end is reached on early returns too. The
// store is remembered at the start: begin and end go to the same one even if Bind changes it in
// between. Without a store both do nothing.
DataMgr::Transaction::Transaction() : prefs_(g_prefs) {
    if (prefs_) prefs_->BeginBatch();
}
DataMgr::Transaction::~Transaction() {
    if (prefs_) prefs_->EndBatch();
}
void DataMgr::SetListener(Listener listener) { g_listener = std::move(listener); }

int DataMgr::Prop1_Count() { return Get(c_prop1); }
// A negative count is stored as 0, so spending more than is held can't leave a debt. The display
// is refreshed even when the count is unchanged; the other three props work the same way.
void DataMgr::Prop1_Count(int v) { Set(c_prop1, NonNegative(v)); PropsChanged(); }
int DataMgr::Prop2_Count() { return Get(c_prop2); }
void DataMgr::Prop2_Count(int v) { Set(c_prop2, NonNegative(v)); PropsChanged(); }
int DataMgr::Prop3_Count() { return Get(c_prop3); }
void DataMgr::Prop3_Count(int v) { Set(c_prop3, NonNegative(v)); PropsChanged(); }
int DataMgr::Prop4_Count() { return Get(c_prop4); }
void DataMgr::Prop4_Count(int v) { Set(c_prop4, NonNegative(v)); PropsChanged(); }

int DataMgr::Prop_Count(int prop) {
    switch (prop) {
        case 1: return Prop1_Count();
        case 2: return Prop2_Count();
        case 3: return Prop3_Count();
        case 4: return Prop4_Count();
        default: return 0;
    }
}

// Goes through the single setters to get their clamping and redraw. An unknown number is logged
// and changes nothing, and reading one gives 0.
void DataMgr::Prop_Count(int prop, int value) {
    switch (prop) {
        case 1: Prop1_Count(value); break;
        case 2: Prop2_Count(value); break;
        case 3: Prop3_Count(value); break;
        case 4: Prop4_Count(value); break;
        default: platform::Log::Debug("道具编号无效: " + std::to_string(prop)); break;
    }
}

bool DataMgr::InstalledReward() { return ReadFlag(k_installed); }
void DataMgr::InstalledReward(bool v) { WriteInt(k_installed, v ? 1 : 0); }
bool DataMgr::CommonUseReward() { return ReadFlag(k_commonUse); }
void DataMgr::CommonUseReward(bool v) { WriteInt(k_commonUse, v ? 1 : 0); }

// True means this step is the one waiting to be shown, not that it has been done.
bool DataMgr::GameGuide_1() { return GuidePending(1); }
void DataMgr::GameGuide_1(bool v) { GuideSet(1, v); }
bool DataMgr::GameGuide_2() { return GuidePending(2); }
void DataMgr::GameGuide_2(bool v) { GuideSet(2, v); }
bool DataMgr::GameGuide_3() { return GuidePending(3); }
void DataMgr::GameGuide_3(bool v) { GuideSet(3, v); }
bool DataMgr::GameGuide_4() { return GuidePending(4); }
void DataMgr::GameGuide_4(bool v) { GuideSet(4, v); }
bool DataMgr::GameGuide_5() { return GuidePending(5); }
void DataMgr::GameGuide_5(bool v) { GuideSet(5, v); }

bool DataMgr::Music() { return ReadFlag(k_music); }
void DataMgr::Music(bool v) {
    WriteInt(k_music, v ? 1 : 0);
    // The switch is "music on", the call is "mute", hence the negation.
    SoundMgr::Mute(!v);
    Notify(v ? "SoundMgr.Mute(false)" : "SoundMgr.Mute(true)");
}
// Sound and haptics read their switches at each use, so nobody is told.
bool DataMgr::Sound() { return ReadFlag(k_sound); }
void DataMgr::Sound(bool v) { WriteInt(k_sound, v ? 1 : 0); }
bool DataMgr::Vibration() { return ReadFlag(k_vibration); }
void DataMgr::Vibration(bool v) { WriteInt(k_vibration, v ? 1 : 0); }

bool DataMgr::GiftReceived() { return Get(c_gift) == 1; }
void DataMgr::GiftReceived(bool v) { Set(c_gift, v ? 1 : 0); }

int DataMgr::TotalStars() { return Get(c_stars); }
void DataMgr::TotalStars(int v) {
    // Stored before the board is rebuilt, so a board that reads the total gets the new one.
    Set(c_stars, NonNegative(v));
    // The board is regenerated on every write, changed or not.
    if (RankMgr::Instance) RankMgr::Instance->Set_RankList();
    Notify("RankMgr.Set_RankList");
}

int DataMgr::Level_Unlocks() { return Get(c_unlocks); }
// The floor of 1 matches the cache's mark: a cached 0 would count as not loaded and be read again
// at each Get.
void DataMgr::Level_Unlocks(int v) { Set(c_unlocks, AtLeastOne(v)); }
int DataMgr::Level() { return Get(c_level); }
void DataMgr::Level(int v) { Set(c_level, AtLeastOne(v)); }

// One mission step per write, whatever the size of the change.
int DataMgr::Rewarded_Count() { return Get(c_rewarded); }
void DataMgr::Rewarded_Count(int v) { Set(c_rewarded, NonNegative(v)); CounterChanged(2); }
int DataMgr::Completed_Count() { return Get(c_completed); }
void DataMgr::Completed_Count(int v) { Set(c_completed, NonNegative(v)); CounterChanged(1); }

bool DataMgr::FirstReceived() { return Get(c_first) == 1; }
void DataMgr::FirstReceived(bool v) { Set(c_first, v ? 1 : 0); }
bool DataMgr::ArcadeUnlock() { return Get(c_arcadeUnlock) == 1; }
void DataMgr::ArcadeUnlock(bool v) { Set(c_arcadeUnlock, v ? 1 : 0); }
int DataMgr::ArcadeLevel() { return Get(c_arcadeLevel); }
// Has no floor of its own, unlike the other counters; only the key's range limits it.
void DataMgr::ArcadeLevel(int v) { Set(c_arcadeLevel, v); }

int DataMgr::Game_Stars() { return g_gameStars; }
void DataMgr::Game_Stars(int v) {
    // Neither clamped nor saved: the number is shown exactly as given, and a failed write doesn't
    // affect it.
    g_gameStars = v;
    std::string text = std::to_string(v);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Set_StarsText(text);
    Notify("CanvasMgr.Set_StarsText(" + text + ")");
}
