// The info records of the screen controller: references to the widgets other code fills in,
// bound by path from the layouts in data/ui/ when the scene starts (canvas_bind.cpp).
#pragma once
#include <array>
#include <string>

namespace platform {
class Widget;
class TextWidget;
class ImageWidget;
class ButtonWidget;
}  // namespace platform

using platform::ButtonWidget;
using platform::ImageWidget;
using platform::TextWidget;
using platform::Widget;

struct Loading_Info {
    ImageWidget* img_Fill = nullptr;
    TextWidget* text_Version = nullptr;
};

struct Menu_Info {
    TextWidget* text_MenuLevel = nullptr;
    Widget* obj_SettingBtns = nullptr;
    TextWidget* text_PropCount1 = nullptr;
    TextWidget* text_PropCount2 = nullptr;
    TextWidget* text_PropCount3 = nullptr;
    TextWidget* text_PropCount4 = nullptr;
    TextWidget* text_Vitality = nullptr;
    Widget* obj_Challenge = nullptr;
    Widget* obj_ChallengeLocked = nullptr;
    Widget* obj_ArcadeMode = nullptr;
};

struct Game_Info {
    TextWidget* text_Timer = nullptr;
    TextWidget* text_Level = nullptr;
    TextWidget* text_Total = nullptr;
    TextWidget* text_Remain = nullptr;
    TextWidget* text_Stars = nullptr;
    Widget* obj_TileBar = nullptr;
    std::array<Widget*, 2> objs_Lv{};
    Widget* obj_RuleChi = nullptr;
    Widget* obj_RulePeng = nullptr;
    Widget* obj_RuleGang = nullptr;
    Widget* obj_RuleKezi = nullptr;
};

struct Select_Info {
    TextWidget* text_Titles = nullptr;
    TextWidget* text_Stars = nullptr;
};

struct Result_Info {
    Widget* obj_Win = nullptr;
    Widget* obj_Fail = nullptr;
    Widget* obj_LevelBtns = nullptr;
    Widget* obj_ChallengeBtns = nullptr;
    // The level row of the loss page: Home and Retry, no Next (a loss must not offer a
    // level the player has not unlocked).
    Widget* obj_LevelFailBtns = nullptr;
    Widget* obj_LevelReward = nullptr;
    Widget* obj_ChallengeReward = nullptr;
    TextWidget* text_WinTitles = nullptr;
    TextWidget* text_FailTitles = nullptr;
    TextWidget* text_Stars = nullptr;
};

struct Game_Prop {
    std::string name;
    TextWidget* text_Count = nullptr;
    Widget* obj_Content = nullptr;
    Widget* obj_Get = nullptr;
    Widget* obj_Use = nullptr;
    ImageWidget* icon_Prop = nullptr;
    Widget* trans_Target = nullptr;
};

struct Installed_Info {
    Widget* sign = nullptr;
    TextWidget* receiveText = nullptr;
    ButtonWidget* receiveBtn = nullptr;
};
using CommonUse_Info = Installed_Info;

enum class BoxType : int { LevelBox = 0, StarBox = 1 };

struct BoxReward_Info {
    Widget* levelReward = nullptr;
    Widget* starReward = nullptr;
    Widget* completedText = nullptr;
    Widget* unCompletedText = nullptr;
    Widget* buttons = nullptr;
    BoxType type = BoxType::LevelBox;
    // The box's own title and the same progress the menu shows for it.
    TextWidget* text_Title = nullptr;
    ImageWidget* img_Fill = nullptr;
    TextWidget* text_Progress = nullptr;
    // While the box fills, the way to fill it: a level ("LevelMode").
    Widget* obj_GoPlay = nullptr;
};

struct Arcade_Info {
    TextWidget* text_Level = nullptr;
    TextWidget* text_Timer = nullptr;
    ImageWidget* img_Fill = nullptr;
    TextWidget* text_Fill = nullptr;
    Widget* Obj_Flag = nullptr;
    Widget* obj_Sign = nullptr;
    Widget* obj_Win = nullptr;
    Widget* obj_Fail = nullptr;
    Widget* obj_Double = nullptr;
    std::array<Widget*, 4> obj_Rewards{};
    TextWidget* text_RewardDesc = nullptr;
    int reward = 0;
};
