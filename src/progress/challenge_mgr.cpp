// Calendar grid, month navigation, selection and won days of the daily challenge. Called by
// the scene, GameMgr and the calendar's buttons.
#include "progress/challenge_mgr.h"

#include "platform/widgets/widget.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.h"
#include "progress/day_key.h"

// Zeroing the time makes two moments of one day compare equal. The selection and the past or
// future tests in this file rely on it.
platform::DateTime DateOnly(const platform::DateTime& t) { return {t.year, t.month, t.day, 0, 0, 0}; }

platform::DateTime AddDays(const platform::DateTime& t, int n) {
    return platform::DateTime::FromSeconds(t.ToSeconds() + int64_t(n) * 86400);
}

// Counts months from year 0, so a year change needs no special case: January 2024 less one is
// 24288 - 1 = 24287, which gives year 2023 and remainder 11, December. The time of day is kept.
platform::DateTime AddMonths(const platform::DateTime& t, int months) {
    platform::DateTime r = t;
    int m = t.year * 12 + (t.month - 1) + months;
    r.year = m / 12;
    r.month = m % 12 + 1;
    // 31 January 2024 plus one month becomes 29 February. Month navigation stores the result, so
    // the next step starts from day 29, not 31.
    r.day = std::min(t.day, platform::DateTime::DaysInMonth(r.year, r.month));
    return r;
}

void DayItem::Init(const platform::DateTime& date, bool show) {
    dateTime = DateOnly(date);
    IsShow = show;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", dateTime.day);
    dayText = buf;
    if (text_Day) text_Day->text = dayText;
    Update_State();
}

void DayItem::Update_State() {
    ChallengeMgr* mgr = ChallengeMgr::Instance;
    // Without a manager the cell takes its own date as today, so a shown cell comes out as
    // enabled, neither future, selected nor completed.
    const platform::DateTime today = mgr ? mgr->Today() : dateTime;
    future = dateTime.ToSeconds() > today.ToSeconds();
    if (!IsShow) {
        dayShown = enabled = selected = completed = false;
    } else if (future) {
        dayShown = true;
        enabled = selected = completed = false;
        if (text_Day) text_Day->color = color_Disable;
    } else {
        dayShown = true;
        // A won day can't be clicked again, but it still shows the selection mark if it is the
        // selected day.
        completed = mgr && mgr->CompletedDate(dateTime);
        enabled = !completed;
        selected = mgr && mgr->SelectedDate(dateTime);
        if (text_Day) text_Day->color = color_Normal;
    }
    if (text_Day) text_Day->SetActive(dayShown);
    if (com_Button) com_Button->interactable = enabled;
    if (obj_Selected) obj_Selected->SetActive(selected);
    if (obj_Completed) obj_Completed->SetActive(completed);
}

void DayItem::Clicked() {
    if (ChallengeMgr::Instance) ChallengeMgr::Instance->SelectDate(dateTime);
}

ChallengeMgr::ChallengeMgr(platform::Prefs& prefs, platform::App& app) : prefs_(prefs), app_(app) {
    Instance = this;
    // Gives selection and shown date a valid day before Init runs; the won days are not read here.
    nowTime = Today();
    now = nowTime;
}

ChallengeMgr::~ChallengeMgr() {
    // If a newer manager has already registered itself, it stays registered.
    if (Instance == this) Instance = nullptr;
}

// Read from the clock at each call, so "today" moves on when midnight passes during a run.
platform::DateTime ChallengeMgr::Today() const { return DateOnly(app_.wall.Now(app_.clock.RealTime())); }

void ChallengeMgr::Init() {
    // The record must be read before the grid is filled, because each past or present cell asks
    // CompletedDate for its mark.
    GetChallengeData();
    InitDate(app_.wall.Now(app_.clock.RealTime()));
}

void ChallengeMgr::GetChallengeData() {
    challenges = platform::ReadRecord<Challenge_Data>(prefs_, kKey);
    platform::Log::Debug("挑战数据加载完成：" + platform::RecordToJson(challenges));
}

void ChallengeMgr::Reload() {
    GetChallengeData();
    UpdateButtons();
}

void ChallengeMgr::SetChallengeData() {
    // With no won days nothing is written, and the stored record stays as it is.
    if (challenges.datas.empty()) return;
    platform::WriteRecord(prefs_, kKey, challenges);
    platform::Log::Debug("挑战数据存储完成：" + platform::RecordToJson(challenges));
}

void ChallengeMgr::AddChallengeData() {
    // The win counts for the selected day, which may be a past one, not necessarily for today. A
    // day already listed returns early, so the list holds no duplicate from here.
    const std::string key = DayKey(nowTime);
    if (std::find(challenges.datas.begin(), challenges.datas.end(), key) != challenges.datas.end()) return;
    challenges.datas.push_back(key);
    SetChallengeData();
    UpdateButtons();
}

void ChallengeMgr::InitDate(const platform::DateTime& date) {
    // The selection goes back to today, whichever month the given date shows.
    nowTime = Today();
    now = date;
    Year = now.year;
    Month = now.month;
    days = platform::DateTime::DaysInMonth(Year, Month);
    FillGrid();
}

void ChallengeMgr::LastMonth() {
    now = AddMonths(now, -1);
    Year = now.year;
    Month = now.month;
    days = platform::DateTime::DaysInMonth(Year, Month);
    FillGrid();
}

void ChallengeMgr::NextMonth() {
    now = AddMonths(now, 1);
    Year = now.year;
    Month = now.month;
    days = platform::DateTime::DaysInMonth(Year, Month);
    FillGrid();
}

void ChallengeMgr::FillGrid() {
    dateText = std::to_string(Month) + "/" + std::to_string(Year);
    if (text_Date) text_Date->text = dateText;
    monthFirstDay = {Year, Month, 1, 0, 0, 0};
    // The weekday of the 1st is the number of blank cells before it. February 2024 begins on a
    // Thursday: 4 hidden cells for 28 to 31 January, 29 shown days, then 9 hidden cells to reach
    // 42.
    lastMonthEmptyDays = monthFirstDay.Weekday();
    const int cells = static_cast<int>(day_Items.size());
    int i = 0;
    for (; i < lastMonthEmptyDays && i < cells; ++i) day_Items[i].Init(AddDays(monthFirstDay, i - lastMonthEmptyDays), false);
    for (int d = 0; d < days && i < cells; ++d, ++i) day_Items[i].Init(AddDays(monthFirstDay, d), true);
    for (int d = days; i < cells; ++d, ++i) day_Items[i].Init(AddDays(monthFirstDay, d), false);
    UpdateButtons();
}

void ChallengeMgr::SelectDate(const platform::DateTime& date) {
    // Set before the cells refresh, since they compare themselves with it; all are refreshed so
    // that the former selection loses its mark.
    nowTime = DateOnly(date);
    for (DayItem& cell : day_Items) cell.Update_State();
    UpdateButtons();
}

bool ChallengeMgr::SelectedDate(const platform::DateTime& date) const { return DateOnly(date) == nowTime; }

bool ChallengeMgr::CompletedDate(const platform::DateTime& date) const {
    const std::string key = DayKey(date);
    return std::find(challenges.datas.begin(), challenges.datas.end(), key) != challenges.datas.end();
}

void ChallengeMgr::UpdateButtons() {
    const platform::DateTime today = Today();
    // The year test covers December 2023 seen from January 2024, where 12 < 1 alone would hide the
    // button.
    nextMonthShown = Month < today.month || Year < today.year;
    const bool completed = CompletedDate(nowTime);
    // An unfinished past day offers the reward button, an unfinished today the free one; a
    // completed day shows only the completed mark.
    if (nowTime.ToSeconds() < today.ToSeconds()) {
        freeShown = false;
        completedShown = completed;
        rewardShown = !completed;
    } else {
        rewardShown = false;
        freeShown = !completed;
        completedShown = completed;
    }
    if (obj_NextMonth) obj_NextMonth->SetActive(nextMonthShown);
    if (obj_FreeBtn) obj_FreeBtn->SetActive(freeShown);
    if (obj_Completed) obj_Completed->SetActive(completedShown);
    if (obj_RewardBtn) obj_RewardBtn->SetActive(rewardShown);
}
