// The daily challenge calendar: the shown month, the 42 day cells (weeks from Sunday), the
// selected day's free and video buttons, and the won days in "ChallengeData". Created by the
// scene; GameMgr.Game_Load (Init), Game_Result (AddChallengeData) and the cells call it.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/app.h"
#include "platform/store/prefs.h"
#include "platform/store/record.h"
#include "progress/widget_refs.h"

struct Challenge_Data {
    std::vector<std::string> datas;  // won days, in the order they were won
};
QUORBEL_RECORD(Challenge_Data, datas)

class DayItem {
public:
    platform::TextWidget* text_Day = nullptr;
    platform::Widget* obj_Selected = nullptr;
    platform::Widget* obj_Completed = nullptr;
    platform::ButtonWidget* com_Button = nullptr;
    glm::vec4 color_Normal{0.29f, 0.196f, 0.133f, 1.0f};
    glm::vec4 color_Disable{0.725f, 0.667f, 0.58f, 1.0f};
    platform::DateTime dateTime;
    bool IsShow = true;

    // What the cell shows, kept for a layout-less read.
    std::string dayText;
    bool dayShown = false, enabled = false, selected = false, completed = false;
    bool future = false;

    void Init(const platform::DateTime& date, bool show);
    void Update_State();
    void Clicked();
};

class ChallengeMgr {
public:
    inline static ChallengeMgr* Instance = nullptr;
    static constexpr int kCells = 42;
    static constexpr const char* kKey = "ChallengeData";

    platform::TextWidget* text_Date = nullptr;
    platform::Widget* day_Content = nullptr;
    platform::Widget* obj_NextMonth = nullptr;
    platform::Widget* obj_FreeBtn = nullptr;
    platform::Widget* obj_Completed = nullptr;
    platform::Widget* obj_RewardBtn = nullptr;
    std::vector<DayItem> day_Items = std::vector<DayItem>(kCells);
    Challenge_Data challenges;
    int Year = 2024, Month = 1;
    platform::DateTime now;
    int days = 31;
    platform::DateTime nowTime;
    int lastMonthEmptyDays = 0;
    platform::DateTime monthFirstDay;

    // What the action area shows, kept for a layout-less read.
    bool nextMonthShown = false, freeShown = false, completedShown = false, rewardShown = false;
    std::string dateText;

    ChallengeMgr(platform::Prefs& prefs, platform::App& app);
    ~ChallengeMgr();
    ChallengeMgr(const ChallengeMgr&) = delete;
    ChallengeMgr& operator=(const ChallengeMgr&) = delete;

    void Init();
    void GetChallengeData();
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();
    void SetChallengeData();
    void AddChallengeData();
    void InitDate(const platform::DateTime& date);
    void LastMonth();
    void NextMonth();
    void SelectDate(const platform::DateTime& date);
    bool SelectedDate(const platform::DateTime& date) const;
    bool CompletedDate(const platform::DateTime& date) const;
    void UpdateButtons();

    // Today at midnight, from the wall clock.
    platform::DateTime Today() const;

private:
    void FillGrid();

    platform::Prefs& prefs_;
    platform::App& app_;
};

// Midnight of t's day, and t moved by whole days or calendar months (the day clamped to the
// month's length).
platform::DateTime DateOnly(const platform::DateTime& t);
platform::DateTime AddDays(const platform::DateTime& t, int days);
platform::DateTime AddMonths(const platform::DateTime& t, int months);
