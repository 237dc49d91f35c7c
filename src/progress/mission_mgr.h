// Daily missions and achievements: progress and claims in "MissionReceiveData", the daily
// reset by day key, the rows and the mark. DataMgr's counters (Rewarded_Count,
// Completed_Count) advance them after every write; the rows' claim buttons call the items.
#pragma once
#include <array>

#include <glm/glm.hpp>
#include <string>

#include "platform/core/app.h"
#include "platform/store/prefs.h"
#include "platform/store/record.h"
#include "progress/widget_refs.h"
#include "ui/reward_mgr.h"

struct MissionReceiveInfo {
    std::string daily_Date;
    std::array<int32_t, 3> daily_Desc{1, 0, 0};
    std::array<int32_t, 3> daily_Target{1, 5, 1};
    std::array<int32_t, 3> daily_Data{0, 0, 0};
    std::array<int32_t, 2> achievement_data{1, 1};
};
QUORBEL_RECORD(MissionReceiveInfo, daily_Date, daily_Desc, daily_Target, daily_Data, achievement_data)

// Bar, counter and the two buttons shared by both kinds of row.
struct MissionRowView {
    platform::Widget* root = nullptr;  // the row itself (scaled away when claimed)
    platform::ImageWidget* img_Progress = nullptr;
    platform::TextWidget* text_Progress = nullptr;
    platform::Widget* obj_Receive = nullptr;
    platform::Widget* obj_Disable = nullptr;
    // Returns whether the target is met.
    bool Show(int target, int current);
};

class DailyMissionItem {
public:
    int index = 0;
    platform::ImageWidget* img_Reward = nullptr;
    MissionRowView view;
    Reward_Param param;
    int reward = -1;     // prop kind 0..3 of this run, -1 before the first refresh
    bool shown = true;   // false once hidden (scaled away)

    void Update_Progress(int target, int current, int reward, const std::string& icon);
    void Clicked();
    void Hide();
};

class AchievementItem {
public:
    int index = 0;
    MissionRowView view;

    void Update_Progress(int target, int current);
    void Cliked();
};

class MissionMgr {
public:
    inline static MissionMgr* Instance = nullptr;
    inline static bool Reward_Daily = false;
    inline static bool Reward_Achievement = false;
    static constexpr const char* kKey = "MissionReceiveData";

    MissionReceiveInfo receive_Infos;
    platform::Widget* daily_Null = nullptr;
    std::array<DailyMissionItem, 3> daily_Items;
    std::array<AchievementItem, 2> achievement_Items;
    platform::Widget* obj_Sign = nullptr;
    // Sprites of props 1 to 4, shown as a daily row's reward icon.
    std::array<std::string, 4> reward_Icons{"prop1", "prop2", "prop3", "prop4"};
    // Their colours, as the props wear them on the table and in the shop.
    std::array<glm::vec4, 4> reward_Colors{glm::vec4(0.91f, 0.514f, 0.227f, 1.0f), glm::vec4(0.247f, 0.498f, 0.749f, 1.0f),
                                           glm::vec4(0.235f, 0.604f, 0.373f, 1.0f), glm::vec4(0.557f, 0.361f, 0.761f, 1.0f)};
    platform::Widget* obj_Daily = nullptr;
    platform::Widget* obj_Achievement = nullptr;
    // The two tab buttons; the one whose page is shown looks selected.
    platform::ButtonWidget* tab_Daily = nullptr;
    platform::ButtonWidget* tab_Achievement = nullptr;
    std::string today_Date;

    MissionMgr(platform::Prefs& prefs, platform::App& app);
    ~MissionMgr();
    MissionMgr(const MissionMgr&) = delete;
    MissionMgr& operator=(const MissionMgr&) = delete;

    void Start();
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();

    void Get_ReceiveInfos();
    void Set_ReceiveInfos();
    void Update_DailyMission();
    void Update_Achievement();
    void Update_SignState();
    // One step of progress on daily mission `index` (0..2).
    void Set_DailyMissionProgress(int index);
    // Record a claim; false (nothing written) when the row is not claimable now.
    bool Receive_DailyMission(int index);
    bool Receive_Achievement(int index);
    // The tabs of the popup.
    void Show_Daily(bool daily);

    platform::App& App() { return app_; }

private:
    platform::DateTime Now() const { return app_.wall.Now(app_.clock.RealTime()); }

    platform::Prefs& prefs_;
    platform::App& app_;
};
