// Widget paths of the sign-in, missions, gifts, boxes, ranking, calendar and level map.
// Called by MainScene after the overlay is built and before the managers start.
#include "progress/retention_bind.h"

#include "game/game_mgr.h"
#include "game/level_items.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_loader.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "progress/rank_mgr.h"

using platform::ButtonWidget;
using platform::ImageWidget;
using platform::TextWidget;
using platform::Widget;

namespace {

// The button answers to its own object only: no Button_Click besides (so no second sound).
void OnClick(ButtonWidget* b, std::function<void()> fn) {
    if (!b) return;
    // Clearing first also means that binding a second time replaces the action instead of running
    // it twice per click.
    b->RemoveAllListeners();
    b->AddListener(std::move(fn));
}

void BindDaily(platform::WidgetBinder& bind, DailyMgr& d) {
    // Array slots count from 0 but the layout's days from 1: rewardItems[0] belongs to Day1.
    for (int i = 0; i < DailyMgr::kCycleDays; ++i) {
        const std::string cell = "Daily/Panel/Day" + std::to_string(i + 1);
        bind.Bind(d.rewardItems[i].mask, cell);
        bind.Bind(d.rewardItems[i].received, cell + "/Done");
    }
    Widget *plain = nullptr, *doubled = nullptr;
    bind.Bind(plain, "Daily/Panel/DailyReward");
    bind.Bind(doubled, "Daily/Panel/DailyDouble");
    d.buttons = {plain, doubled};
    bind.Bind(d.sign, "Menu/Side/Daily/Sign");
    // Comes last, once the cells, buttons and sign have been bound.
    d.UpdateDailyReward();
}

// Shared by daily and achievement rows. The receive button's name differs per row, so the caller
// passes it in and gets the button back through the reference to attach its own click action.
void BindMissionRow(platform::WidgetBinder& bind, MissionRowView& v, const std::string& row, const std::string& receive,
                    ButtonWidget*& button) {
    bind.Bind(v.root, row);
    bind.Bind(v.img_Progress, row + "/Bar");
    bind.Bind(v.text_Progress, row + "/Progress");
    bind.Bind(v.obj_Disable, row + "/Disable");
    bind.Bind(button, row + "/" + receive);
    // The view keeps the same button as obj_Receive, so the path is looked up, and reported if
    // missing, only once.
    v.obj_Receive = button;
}

void BindMissions(platform::WidgetBinder& bind, MissionMgr& m) {
    const std::string list = "Mission/Panel/List/Content/";
    bind.Bind(m.obj_Daily, list + "Daily");
    bind.Bind(m.obj_Achievement, list + "Achievement");
    bind.Bind(m.daily_Null, "Mission/Panel/AllDone");
    bind.Bind(m.obj_Sign, "Menu/Side/Mission/Sign");
    for (int j = 0; j < 3; ++j) {
        DailyMissionItem& item = m.daily_Items[j];
        const std::string row = list + "Daily/Row" + std::to_string(j);
        ButtonWidget* receive = nullptr;
        BindMissionRow(bind, item.view, row, "MissionReceive_" + std::to_string(j), receive);
        bind.Bind(item.img_Reward, row + "/Reward");
        // Captures the manager's own element by reference, not a copy, so MissionMgr must outlive
        // these buttons and daily_Items must not move its elements after binding. The achievement
        // rows below follow the same rule.
        OnClick(receive, [&item] { item.Clicked(); });
    }
    for (int i = 0; i < 2; ++i) {
        AchievementItem& item = m.achievement_Items[i];
        ButtonWidget* receive = nullptr;
        BindMissionRow(bind, item.view, list + "Achievement/Row" + std::to_string(i), "AchieveReceive_" + std::to_string(i),
                       receive);
        OnClick(receive, [&item] { item.Cliked(); });
    }
    // Bound through button locals because OnClick needs a ButtonWidget; the manager's tab fields
    // receive the same widgets afterwards.
    ButtonWidget *tabDaily = nullptr, *tabAchieve = nullptr;
    bind.Bind(tabDaily, "Mission/Panel/TabDaily");
    bind.Bind(tabAchieve, "Mission/Panel/TabAchieve");
    m.tab_Daily = tabDaily;
    m.tab_Achievement = tabAchieve;
    MissionMgr* mgr = &m;
    OnClick(tabDaily, [mgr] { mgr->Show_Daily(true); });
    OnClick(tabAchieve, [mgr] { mgr->Show_Daily(false); });
}

void BindGifts(platform::WidgetBinder& bind, GiftMgr& g) {
    TextWidget *menuTimer = nullptr, *popupTimer = nullptr;
    bind.Bind(g.obj_Gift, "Menu/Side/Gift");
    bind.Bind(menuTimer, "Menu/Side/Gift/Timer");
    bind.Bind(popupTimer, "Gift/Panel/Timer");
    // One countdown is shown in two places, the side menu and the gift popup, so both texts go
    // into one list.
    g.text_Timer = {menuTimer, popupTimer};
    bind.Bind(g.obj_firstGift, "Menu/Side/First");
    for (int i = 0; i < 4; ++i) {
        bind.Bind(g.rewards_G1[i], "Gift1/Panel/Rewards/Reward" + std::to_string(i + 1));
        bind.Bind(g.rewards_G2[i], "Gift2/Panel/Rewards/Reward" + std::to_string(i + 1));
    }
}

void BindBoxes(platform::WidgetBinder& bind, BoxMgr& b) {
    bind.Bind(b.levelFill, "Menu/Side/LevelBox/Fill");
    bind.Bind(b.levelProgress, "Menu/Side/LevelBox/Progress");
    bind.Bind(b.starFill, "Menu/Side/StarBox/Fill");
    bind.Bind(b.starProgress, "Menu/Side/StarBox/Progress");
    // Fills the bars as soon as they are bound; Retention::Start calls this again.
    b.UpdateBox();
}

void BindRanking(platform::WidgetBinder& bind, Widget& root, RankMgr& r) {
    // Drops the default unbound rows, since the layout decides how many there are. Set_RankList
    // generates at most items.size() rows, so it has to run after this for the board to match and
    // be drawn.
    r.items.clear();
    Widget* content = root.Find("Ranking/Panel/List/Content");
    // Probes Row0, Row1 and so on, stopping at the first gap: with Row0 to Row6 and Row8 present,
    // seven rows are bound and Row8 is ignored. A missing Content ends the loop at once.
    for (int i = 0; content && content->Child("Row" + std::to_string(i)); ++i) {
        const std::string row = "Ranking/Panel/List/Content/Row" + std::to_string(i);
        RankItem item;
        bind.Bind(item.img_Mask, row);
        bind.Bind(item.text_Rank, row + "/Rank");
        bind.Bind(item.text_Name, row + "/Name");
        bind.Bind(item.text_Stars, row + "/Stars");
        // The player's mark is optional: a row without one is only tinted.
        item.obj_Mine = root.Find(row + "/Mine");
        item.obj_MineIcon = root.Find(row + "/MineIcon");
        r.items.push_back(item);
    }
    // The loop above reports nothing when it finds no row, so Row0 is requested through the binder
    // purely to get its path into the error text. The pointer is not used afterwards.
    if (r.items.empty()) bind.Bind(content, "Ranking/Panel/List/Content/Row0");
    bind.Bind(r.text_Mine, "Ranking/Panel/Mine");
}

void BindChallenge(platform::WidgetBinder& bind, ChallengeMgr& c) {
    bind.Bind(c.text_Date, "Challenge/Month");
    bind.Bind(c.day_Content, "Challenge/Days");
    bind.Bind(c.obj_NextMonth, "Challenge/NextMonth");
    bind.Bind(c.obj_FreeBtn, "Challenge/ChallengeFree");
    bind.Bind(c.obj_Completed, "Challenge/Completed");
    bind.Bind(c.obj_RewardBtn, "Challenge/ChallengeReward");
    // Unlike the ranking, the number of cells comes from the manager, so the layout must offer
    // Day0 up to size - 1. These names count from 0, whereas the sign-in's days start at 1.
    for (int i = 0; i < static_cast<int>(c.day_Items.size()); ++i) {
        DayItem& cell = c.day_Items[i];
        const std::string path = "Challenge/Days/Day" + std::to_string(i);
        bind.Bind(cell.com_Button, path);
        bind.Bind(cell.text_Day, path + "/Label");
        bind.Bind(cell.obj_Selected, path + "/Selected");
        bind.Bind(cell.obj_Completed, path + "/Completed");
        // Refers to the element inside day_Items, so that container must not be resized or
        // reallocated once the cells are bound.
        OnClick(cell.com_Button, [&cell] { cell.Clicked(); });
    }
    ButtonWidget *prev = nullptr, *next = nullptr;
    bind.Bind(prev, "Challenge/PrevMonth");
    // The same path as obj_NextMonth above, bound again as a button so that it can take a click
    // action.
    bind.Bind(next, "Challenge/NextMonth");
    ChallengeMgr* mgr = &c;
    OnClick(prev, [mgr] { mgr->LastMonth(); });
    OnClick(next, [mgr] { mgr->NextMonth(); });
}

}  // namespace

// Managers are found through their Instance, so they must be created before this call; one that is
// absent is skipped without an error. All of them share one binder, so their missing widgets end
// up in a single message.
std::string BindRetention(Widget& root, platform::Tweens* tweens) {
    platform::WidgetBinder bind(root, "data/ui (retention)");
    if (DailyMgr::Instance) BindDaily(bind, *DailyMgr::Instance);
    if (MissionMgr::Instance) BindMissions(bind, *MissionMgr::Instance);
    if (GiftMgr::Instance) BindGifts(bind, *GiftMgr::Instance);
    if (BoxMgr::Instance) BindBoxes(bind, *BoxMgr::Instance);
    if (RankMgr::Instance) BindRanking(bind, root, *RankMgr::Instance);
    if (ChallengeMgr::Instance) BindChallenge(bind, *ChallengeMgr::Instance);
    std::string error = bind.Ok() ? "" : bind.Error();
    // The level map belongs to the game, not to a retention manager, and is skipped when there is
    // no GameMgr or it has no levelItems.
    if (GameMgr::Instance && GameMgr::Instance->levelItems) {
        platform::ScrollWidget* map = nullptr;
        // A separate binder, so that a missing map is reported against menu.json and not mixed
        // into the retention message.
        platform::WidgetBinder mapBind(root, "data/ui/menu.json");
        mapBind.Bind(map, "Menu/Center/LevelMap");
        // With the map found, levelItems binds its contents and returns its own error text;
        // otherwise the binder's error for the map's path is used.
        std::string missing = map ? GameMgr::Instance->levelItems->Bind(*map, tweens) : mapBind.Error();
        if (!missing.empty()) {
            // The line break is added only when a retention error precedes, so a map error alone
            // starts directly with "level map: ".
            if (!error.empty()) error += "\n";
            error += "level map: ";
            error += missing;
        }
    }
    return error;
}
