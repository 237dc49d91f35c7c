// The panel's entries in panel order, each behind its state guard, and the two keys.
#include "debug/cheat_mgr.h"

#include "arcade/arcade_mgr.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "progress/box_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/batter_item.h"
#include "ui/reward_mgr.h"

namespace {
// Entries that test InPlay() dereference Game() straight away without a null check, so they rely
// on the GAME state being reported only while a GameMgr exists.
bool InPlay() { return GameMgr::CompareState(GAME_STATE::GAME); }
bool InMenu() { return GameMgr::CompareState(GAME_STATE::MENU); }
GameMgr* Game() { return GameMgr::Instance; }

void Refresh_Menu() {
    if (Game()) Game()->Game_Menu(false);
}

// The sign-in calendar's test hook: called when the build has the calendar, skipped otherwise.
template <class T>
void Call_TestDailyReward(T* daily) {
    // The test has to sit in a template: with T dependent, a missing TestDailyReward makes the
    // condition false and the call is discarded, where in a plain function it would be a compile
    // error.
    if constexpr (requires { daily->TestDailyReward(); }) {
        if (daily) daily->TestDailyReward();
    }
}

Reward_Param TestReward(int a, int b, const char* confirmLog) {
    Reward_Param p;
    p.items = {a, b, 0, 0};
    // The callback runs after this function has returned, so it captures its own string copy, not
    // the caller's pointer.
    const std::string line = confirmLog;
    p.callback_Confirm = [line] { platform::Log::Debug(line); };
    return p;
}
}  // namespace

// Panel and template both start hidden; either may be null, which leaves the entries without
// buttons. The newest instance takes over Instance.
CheatMgr::CheatMgr(platform::Input& input, platform::Prefs& prefs, platform::Widget* panel,
                   platform::ButtonWidget* templateButton)
    : cheats(panel), button(templateButton), input_(input), prefs_(prefs) {
    Instance = this;
    if (cheats) cheats->SetActive(false);
    if (button) button->SetActive(false);
}

CheatMgr::~CheatMgr() {
    // When a replacement was constructed before this one is destroyed, Instance already points to
    // it and must stay.
    if (Instance == this) Instance = nullptr;
}

void CheatMgr::AddEvent(const std::string& name, std::function<void()> action) {
    events.push_back({name, std::move(action)});
}

// Call it once: SetEvents starts its list afresh, but the buttons added to the panel are not
// removed, so a second call would stack another set on top. Without a panel or template the events
// list is still filled.
void CheatMgr::Init() {
    SetEvents();
    if (!cheats || !button) return;
    const glm::vec2 cell = button->size + glm::vec2(kGap);
    for (size_t i = 0; i < events.size(); ++i) {
        std::unique_ptr<platform::Widget> copy = button->Clone();
        copy->name = events[i].name;
        if (platform::Widget* label = copy->FindDeep("Label"))
            if (auto* t = label->As<platform::TextWidget>()) t->text = events[i].name;
        // Fills row by row from the template's own position. With 3 columns, entry 4 lands in
        // column 1, row 1, and the last of the 29 entries (index 28) in column 1, row 9.
        copy->position = button->position + glm::vec2(static_cast<float>(i % kColumns) * cell.x,
                                                      static_cast<float>(i / kColumns) * cell.y);
        // The cast holds because the copy is cloned from a ButtonWidget; the panel owns it from
        // here on.
        auto* b = static_cast<platform::ButtonWidget*>(cheats->AddChild(std::move(copy)));
        b->AddListener(events[i].action);
        // The constructor deactivated the template, so each copy is switched on explicitly.
        b->SetActive(true);
    }
}

void CheatMgr::Cheat_Click() {
    if (cheats) cheats->SetActive(!cheats->ActiveSelf());
}

void CheatMgr::Update() {
    if (input_.KeyPressed(platform::Key::Escape)) Cheat_Click();
    // Works whether or not the panel is shown, and asks for no confirmation. DataMgr keeps values
    // in memory as well, so its cache has to go along with the stored ones.
    if (input_.KeyPressed(platform::Key::Delete)) {
        prefs_.DeleteAll();
        DataMgr::DropCache();
        platform::Log::Debug("删除所有存档");
    }
}

// The order of the AddEvent calls is the order of the buttons. The actions look up the managers
// when clicked and hold no pointers to them, so they stay valid when a manager is replaced.
void CheatMgr::SetEvents() {
    events.clear();
    AddEvent("槽位占满", [] {
        if (InPlay()) Game()->Game_Select(false);
    });
    AddEvent("时间耗尽", [] {
        if (InPlay()) Game()->timer = 0.3f;
    });
    AddEvent("清空槽位", [] {
        if (InPlay() && TileBar::Instance) TileBar::Instance->Remove_Slots();
    });
    AddEvent("连击效果", [] {
        if (InPlay() && Game()->batter) Game()->batter->Battering();
    });
    // Four entries, for props 1 to 4; prop is captured by value because the loop variable is gone
    // by the time a button is clicked.
    for (int prop = 1; prop <= 4; ++prop)
        AddEvent("使用道具" + std::to_string(prop), [prop] {
            if (InPlay()) Game()->Game_Prop(prop, true);
        });
    AddEvent("通用奖励", [] {
        // Wider than InMenu(): every state except GAME passes.
        if (!InPlay() && Game() && RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(TestReward(1, 1, "通用激励测试"));
    });
    AddEvent("宝箱奖励", [] {
        if (!InPlay() && Game() && RewardMgr::Instance) RewardMgr::Instance->ShowBoxReward(TestReward(3, 3, "宝箱激励测试"));
    });
    AddEvent("难度提升", [] {
        // Always clears the table, so stray tiles can be swept from the menu too.
        if (TileMgr::Instance) TileMgr::Instance->Clear_Tiles();
        if (InPlay() && DataMgr::Level_Lv == 0) Game()->Game_LvUp();
    });
    AddEvent("闯关成功", [] {
        // Arcade rounds end through Arcade_Result instead, which has its own two entries below.
        if (InPlay() && !GameMgr::CompareMode(GAME_MODE::ARCADE)) Game()->Game_Result(true, false);
    });
    AddEvent("上一关", [] {
        // Level 1 is the floor: from level 2 this restarts at 1, from level 1 it does nothing.
        if (!InPlay() || DataMgr::Level() <= 1) return;
        // Reset before Game_Retry, so that the restart does not carry over the Level_Lv of the
        // level being left.
        DataMgr::Level_Lv = 0;
        DataMgr::Level(DataMgr::Level() - 1);
        Game()->Game_Retry();
    });
    AddEvent("下一关", [] {
        if (!InPlay()) return;
        DataMgr::Level_Lv = 0;
        DataMgr::Level(DataMgr::Level() + 1);
        Game()->Game_Retry();
    });
    AddEvent("解锁下阶段", [] {
        if (!InMenu()) return;
        DataMgr::Level_Unlocks(DataMgr::Level_Unlocks() + 5);
        // Reads the unlock count after it was raised, so the selected level follows it: 7 unlocked
        // becomes 12, and level 12 is selected.
        DataMgr::Level(DataMgr::Level_Unlocks());
        Refresh_Menu();
    });
    AddEvent("解锁下一关", [] {
        if (!InMenu()) return;
        DataMgr::Level_Unlocks(DataMgr::Level_Unlocks() + 1);
        DataMgr::Level(DataMgr::Level_Unlocks());
        Refresh_Menu();
    });
    AddEvent("星星数量+100", [] {
        if (!InMenu()) return;
        DataMgr::TotalStars(DataMgr::TotalStars() + 100);
        Refresh_Menu();
    });
    AddEvent("星星数量+10000", [] {
        if (!InMenu()) return;
        DataMgr::TotalStars(DataMgr::TotalStars() + 10000);
        Refresh_Menu();
    });
    AddEvent("广告次数+1", [] {
        if (InMenu()) DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
    });
    AddEvent("通关次数+1", [] {
        if (InMenu()) DataMgr::Completed_Count(DataMgr::Completed_Count() + 1);
    });
    AddEvent("签到下一天", [] {
        if (InMenu()) Call_TestDailyReward(DailyMgr::Instance);
    });
    AddEvent("关卡宝箱+1", [] {
        if (InMenu()) BoxMgr::LevelCount += 1;
    });
    AddEvent("星星宝箱+50", [] {
        if (InMenu()) BoxMgr::StarCount += 50;
    });
    AddEvent("清除星星进度", [] {
        if (InMenu()) BoxMgr::StarCount = 0;
    });
    AddEvent("体力值-1", [] {
        if (InMenu()) VitalityMgr::Vitality(VitalityMgr::Vitality() - 1);
    });
    AddEvent("体力值+1", [] {
        if (InMenu()) VitalityMgr::Vitality(VitalityMgr::Vitality() + 1);
    });
    AddEvent("娱乐模式胜利", [] {
        if (InPlay() && GameMgr::CompareMode(GAME_MODE::ARCADE)) Game()->Arcade_Result(true);
    });
    AddEvent("娱乐模式失败", [] {
        if (InPlay() && GameMgr::CompareMode(GAME_MODE::ARCADE)) Game()->Arcade_Result(false);
    });
    // The one entry with no guard at all: it acts in any state and leaves a running round alone.
    AddEvent("娱乐关卡重置", [] { DataMgr::ArcadeLevel(1); });
}
