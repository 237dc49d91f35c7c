// The controller of the screen overlay: five views (exactly one shown), twenty popups (exclusive
// or stacked as one overlay), the info records other code fills in, the loading bar, the menu,
// the display updates, the result, and the two button dispatchers. Called by GameMgr, the
// board, the bar, DataMgr and every button of the layouts (bound by name at start).
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/tile_type.h"
#include "progress/prize.h"
#include "ui/batter_item.h"
#include "ui/canvas_records.h"
#include "ui/effect_item.h"
#include "ui/multiplier_item.h"
#include "ui/result_details.h"
#include "ui/stars_item.h"

class PopupItem;
class UiBinder;
class ParticleItem;

namespace platform {
class App;
}

// The five screens, as indices into the views.
enum class GAME_VIEW : int { LOADING = 0, MENU = 1, CHALLENGE = 2, GAME = 3, ARCADE = 4 };
inline constexpr int kViewCount = 5;

// The twenty popups; NONE closes.
enum class GAME_POPUP : int {
    SETTING = 0, GIFT, GIFT_1, GIFT_2, MISSION, SHOP, RANKING, RULE, PROP, LVUP, SELECTED, RESULT,
    INSTALLED, COMMONUSE, VITALITY, FIRSTGIFT, DAILY, BOX, ARCADERESULT, ARCADEUNLOCK, NONE = 20,
};
inline constexpr int kPopupCount = 20;

const char* GameViewName(GAME_VIEW v);    // "MENU"
const char* GamePopupName(GAME_POPUP p);  // "RESULT"
// The root widget name of each view and popup in data/ui/ ("Menu", "Rules", ...).
const char* ViewRootName(GAME_VIEW v);
const char* PopupRootName(GAME_POPUP p);

class CanvasMgr {
public:
    inline static CanvasMgr* Instance = nullptr;

    // root holds the loaded layouts; both outlive the manager. Bind must run before use.
    CanvasMgr(platform::App& app, platform::Widget& root);
    ~CanvasMgr();
    CanvasMgr(const CanvasMgr&) = delete;
    CanvasMgr& operator=(const CanvasMgr&) = delete;

    // Binds every view, popup and info record by path and every button to its dispatcher.
    // "" when the layout is complete; else one line per file naming every missing widget.
    std::string Bind();

    // The scene references (canvas_records.h), in declaration order.
    std::array<Widget*, kViewCount> views{};
    std::array<Widget*, kPopupCount> popups{};
    Menu_Info menu_Info;
    Loading_Info load_Info;
    Game_Info game_Info;
    Select_Info select_Info;
    Result_Info result_Info;
    std::array<Game_Prop, 4> props;
    ImageWidget* Img_PropFx = nullptr;
    std::array<Widget*, 4> text_Fxs{};
    Installed_Info installed_Info;
    CommonUse_Info commomUse_Info;
    BoxReward_Info boxReward_Info;
    Arcade_Info arcade_Info;
    TextWidget* text_ArcadeGoal = nullptr;  // "/ 60" after the gold count: the round's target
    // The settings' "how to play": the tutorial replays from the menu only.
    Widget* obj_HowToPlay = nullptr;

    // The widgets of the in-game screen (GameMgr.batter / stars point here) and the result dial.
    BatterItem batter;
    StarsItem stars;
    MultiplierItem multiplier;

    // What is on display, kept in step with the widgets (for the flow's tests and automation).
    GAME_VIEW view = GAME_VIEW::LOADING;
    std::vector<GAME_POPUP> open_Popups;  // in GAME_POPUP order

    // Views and popups (canvas_mgr.cpp).
    void Show_GameView(GAME_VIEW v);
    void Show_GamePopup(GAME_POPUP popup, bool single);
    // The settings popup; during play without its tutorial button, which replays from the menu only.
    void Show_Setting(bool inPlay);
    void Show_Loading();
    void Show_Menu();
    // The menu texts that code fills in: the level line and the two one-time rewards.
    void Refresh_MenuTexts();
    void Show_Game(RULE_TYPE rule);
    void Show_Arcade();
    void Show_ArcedeResult(bool win);
    void Updata_Installed();
    void Updata_CommonUse();
    void Set_BoxReward(BoxType type);
    void PlaySound();
    void ChangeState(int state);
    // Waits `delay` seconds of real time, then runs `action` if set.
    void DelayCoroutine(float delay, std::function<void()> action);

    // The display (canvas_display.cpp).
    void Update_Timer();
    void Update_Prop();
    void Update_PropInfo();
    void Update_TileInfo(bool init);
    void Set_LevelInfo(RULE_TYPE rule);
    void Update_Vitality();
    void Set_StarsText(const std::string& text);
    void Show_MatchFX(int type, bool showFx);
    // The table was won and the result waits `waitSeconds`: the celebration over the table.
    void Show_WinFX(float waitSeconds);
    void Update_ArcadeFill(int count);
    void Update_ArcadeLevel();
    void Show_Selected(bool timeEnd);
    void Show_PropFX(int index, std::function<void()> action);
    void Set_PropContent(int index);
    // The clock text of t seconds ("12:00", "09:59", "00:00" below zero).
    static std::string TimerText(float t);

    // The rules page and the prize rows (canvas_pages.cpp). The shortcut and common-use
    // rewards pay kHomePrize; the rules popup lists the meld kinds (chi, peng, gang, kezi) of
    // the deal, or the arcade's page in arcade mode.
    static constexpr Prize kHomePrize{2, 2, 0, 0};
    struct Rule_Info {
        std::array<Widget*, 4> rows{};
        std::array<float, 4> rowY{};
        std::array<bool, 4> kinds{true, true, true, true};
        Widget* arcadePage = nullptr;
        TextWidget* title = nullptr;
        Widget* doubleNote = nullptr;  // how a double tile sits in the bar: shown with double tiles
        Widget* panel = nullptr;       // sized to the rows it shows
        Widget* close = nullptr;
    } rule_Info;
    struct Prize_Rows {
        Widget *gift = nullptr, *first = nullptr, *installed = nullptr, *commonUse = nullptr;
    } prize_Rows;
    void Set_RuleKinds(const std::array<bool, 4>& kinds);
    void Show_RulePage();
    // Shows the rows "Reward1".."Reward4" of the prizes paid, each with its count ("x2").
    static void Show_PrizeRows(Widget* rows, const Prize& prize);
    static void Show_PrizeRows(const std::array<Widget*, 4>& rows, const Prize& prize);

    // The result (canvas_result.cpp).
    void Show_Result(bool win);
    // The loss pages' progress, the arcade prize's name, the box popup's contents.
    ResultDetails details;
    // The star multiplier after its video: the deal's stars count currentBase times.
    void MultiplierReward();

    // The button dispatchers (canvas_buttons.cpp). A name not in the table only clicks.
    void Button_Click(const std::string& name);
    void Prop_Click(const std::string& name);
    bool KnowsButton(const std::string& name) const;

    // The caption's timing, the meld's burst, the combo banner, the win celebration.
    EffectItem effects;

    platform::App& App() { return app_; }
    platform::Widget& Root() { return root_; }

private:
    void BuildButtonTable();
    void Bind_Pages(UiBinder& b);
    void BindButtons(platform::Widget& w);
    void Pulse(Widget* w);
    // The stars a won deal booked, as the result shows them.
    static int DealStars();
    void BonusGiftDraw();
    // The reward box of the won level `level` over the result page.
    void OpenResultBox(int level);
    void HoldResultButtons(bool hold);
    void GrantArcadeReward();
    void TitleVitality();

    platform::App& app_;
    platform::Widget& root_;
    GAME_POPUP popup_Single = GAME_POPUP::NONE;
    int propFxFlying_ = 0;
    int tilesDealt_ = 0;  // the most tiles the deal's count showed: what a loss page counts against
    int min = 0, sec = 0;
    std::string str_Min, str_Sec;
    glm::vec3 Vec3_Scale{1.5f, 1.5f, 1.0f};
    std::map<std::string, std::function<void()>> buttons_;
    std::vector<std::unique_ptr<Widget>> standIns_;
    std::array<std::unique_ptr<PopupItem>, kPopupCount> popupItems_;
    std::unique_ptr<ParticleItem> celebration_;
    TextWidget* vitality_Title = nullptr;
};
