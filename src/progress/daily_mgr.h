// The seven-day sign-in: the claimed days of the current cycle ("DailyData"), today's reward,
// its plain and doubled payment and the seven cells. Created by the scene; the button dispatch
// and GameMgr.Game_Menu call it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/app.h"
#include "platform/store/prefs.h"
#include "platform/store/record.h"
#include "progress/widget_refs.h"
#include "progress/prize.h"
#include "ui/reward_mgr.h"

struct DailyData {
    std::vector<std::string> dates;  // day keys claimed in the current cycle, oldest first
};
QUORBEL_RECORD(DailyData, dates)

enum class DailyRewardState : int32_t { Before = 0, Now = 1, After = 2 };

// One cell of the popup.
struct DailyRewardItem {
    platform::ImageWidget* mask = nullptr;
    platform::Widget* received = nullptr;
    // What the cell shows, kept so the look can be read without a layout.
    DailyRewardState state = DailyRewardState::After;
    glm::vec4 color{1.0f};
    bool refreshed = false;  // set by the first UpdateState

    void UpdateState(DailyRewardState s, const glm::vec4& tint);
};

class DailyMgr {
public:
    inline static DailyMgr* Instance = nullptr;
    static constexpr int kCycleDays = 7;
    static const std::array<Prize, kCycleDays> kPlain;
    static const std::array<Prize, kCycleDays> kDoubled;

    std::array<DailyRewardItem, kCycleDays> rewardItems;
    // The layout's cell colour, and a warm gold for the current day.
    std::array<glm::vec4, 2> colors{glm::vec4(0.969f, 0.902f, 0.784f, 1.0f), glm::vec4(1.0f, 0.835f, 0.29f, 1.0f)};
    DailyData data;
    platform::Widget* sign = nullptr;
    std::vector<platform::Widget*> buttons;  // the claim buttons (plain and doubled)
    Reward_Param rewardParam;
    Reward_Param doubleParam;
    std::string todayDate;
    int cycleDay = 0;  // today's position in the cycle, 1..7; 0 once claimed

    DailyMgr(platform::Prefs& prefs, platform::App& app);
    ~DailyMgr();
    DailyMgr(const DailyMgr&) = delete;
    DailyMgr& operator=(const DailyMgr&) = delete;

    // Start-up: today's key (fixed for the run), the record, today's reward.
    void Start();
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();

    // Today's reward is still unclaimed.
    static bool DailyReward();
    void GetDailyReward(bool doubled);
    void SetDailyReward();
    void UpdateDailyReward();
    // Debug: pretend the day after the last claim has come. Needs one claim at least.
    void TestDailyReward();

private:
    // Today is claimed, or cannot be (a day at or before the last claimed one).
    bool ClaimedToday() const;
    platform::DateTime Now() const { return app_.wall.Now(app_.clock.RealTime()); }
    void Save();

    platform::Prefs& prefs_;
    platform::App& app_;
};
