// CanvasMgr: binding the layouts, views and popups with their bridge codes, the loading bar,
// the menu, the start of a deal and of the arcade, the arcade result, the menu's one-time
// rewards and the box popup.
#include "ui/canvas_mgr.h"

#include "arcade/arcade_mgr.h"
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/widgets/widget.h"
#include "progress/box_mgr.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/localization_manager.h"
#include "ui/message_mgr.h"
#include "ui/popup_item.h"
#include "ui/sound_mgr.h"
#include "ui/ui_binder.h"

namespace {
// Connects the layout's widgets to CanvasMgr's fields and decides which of them are on screen.
// Bind has to run before the Show_ methods, as it fills the views, popups and popup items they
// switch. Show_GameView keeps one view active and Show_GamePopup opens and closes popups over it;
// Show_Menu, Show_Game and Show_Arcade change the view first and then close what lies on top. Both
// switches report to the bridge through Constant. Levels, counts and flags are read from DataMgr
// when a screen is written, so a change made while it is open needs its own refresh.
constexpr const char* kViewNames[kViewCount] = {"LOADING", "MENU", "CHALLENGE", "GAME", "ARCADE"};
// Views are looked up by enum value in both tables, so their order must follow GAME_VIEW and each
// other.
constexpr const char* kViewRoots[kViewCount] = {"Loading", "Menu", "Challenge", "Game", "Arcade"};
constexpr const char* kPopupNames[kPopupCount] = {
    "SETTING", "GIFT", "GIFT_1", "GIFT_2", "MISSION", "SHOP", "RANKING", "RULE", "PROP", "LVUP",
    "SELECTED", "RESULT", "INSTALLED", "COMMONUSE", "VITALITY", "FIRSTGIFT", "DAILY", "BOX",
    "ARCADERESULT", "ARCADEUNLOCK"};
// A root cannot be derived from its popup's name: RULE lives under "Rules" and GIFT_1 under
// "Gift1". A new popup needs an entry at the same place in both tables.
constexpr const char* kPopupRoots[kPopupCount] = {
    "Setting", "Gift", "Gift1", "Gift2", "Mission", "Shop", "Ranking", "Rules", "Prop", "LvUp",
    "Selected", "Result", "Installed", "CommonUse", "Vitality", "FirstGift", "Daily", "Box",
    "ArcadeResult", "ArcadeUnlock"};

// The screen codes the advertising bridge is told when a popup opens; 0 sends nothing.
int PopupCode(GAME_POPUP p) {
    // Popups may share a code, as the two result popups share 3. Those not listed, PROP and LVUP
    // among them, open without a report.
    switch (p) {
        case GAME_POPUP::RESULT: case GAME_POPUP::ARCADERESULT: return 3;
        case GAME_POPUP::SETTING: return 4;
        case GAME_POPUP::RULE: return 6;
        case GAME_POPUP::SELECTED: return 8;
        case GAME_POPUP::SHOP: return 9;
        case GAME_POPUP::GIFT: return 10;
        case GAME_POPUP::RANKING: return 11;
        case GAME_POPUP::MISSION: return 12;
        case GAME_POPUP::GIFT_1: case GAME_POPUP::ARCADEUNLOCK: return 13;
        default: return 0;
    }
}

void Show(Widget* w, bool on) {
    if (w) w->SetActive(on);
}
}  // namespace

const char* GameViewName(GAME_VIEW v) {
    // The value is checked before it is used as an index, so one outside the table gives the
    // fallback instead of a read past the array.
    const int i = static_cast<int>(v);
    return i >= 0 && i < kViewCount ? kViewNames[i] : "NONE";
}
const char* GamePopupName(GAME_POPUP p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < kPopupCount ? kPopupNames[i] : "NONE";
}
const char* ViewRootName(GAME_VIEW v) {
    const int i = static_cast<int>(v);
    return i >= 0 && i < kViewCount ? kViewRoots[i] : "";
}
const char* PopupRootName(GAME_POPUP p) {
    const int i = static_cast<int>(p);
    return i >= 0 && i < kPopupCount ? kPopupRoots[i] : "";
}

// No widget is looked up yet: the fields are filled later by Bind, which needs the button table
// built here.
CanvasMgr::CanvasMgr(platform::App& app, platform::Widget& root) : app_(app), root_(root) {
    Instance = this;
    BuildButtonTable();
}

CanvasMgr::~CanvasMgr() {
    // Routines and tweens started under this object may hold callbacks that use it, so they are
    // stopped before its members go.
    app_.routines.StopAll(this);
    app_.tweens.Kill(this);
    // Cleared only if it still points here; a manager created later may have taken the place
    // already.
    if (Instance == this) Instance = nullptr;
}

// Returns an empty string on success and the binder's error otherwise. A failed path does not stop
// the run: the remaining widgets are still bound, the popups hidden and the buttons connected.
std::string CanvasMgr::Bind() {
    UiBinder b(root_, "data/ui");
    for (int i = 0; i < kViewCount; ++i) b.Bind(views[i], kViewRoots[i]);
    for (int i = 0; i < kPopupCount; ++i) b.Bind(popups[i], kPopupRoots[i]);

    b.Bind(menu_Info.text_MenuLevel, "Menu/Center/LevelText");
    b.Bind(menu_Info.obj_SettingBtns, "PlayButtons");
    // Pointers to the fields let one loop fill four separate members; field 1 gets
    // "Shop/Panel/Row1/Count".
    TextWidget** counts[4] = {&menu_Info.text_PropCount1, &menu_Info.text_PropCount2,
                              &menu_Info.text_PropCount3, &menu_Info.text_PropCount4};
    for (int i = 0; i < 4; ++i) b.Bind(*counts[i], "Shop/Panel/Row" + std::to_string(i + 1) + "/Count");
    b.Bind(menu_Info.text_Vitality, "Menu/Top/VitalityBox/Count");
    b.Bind(menu_Info.obj_Challenge, "Menu/Center/Challenge");
    b.Bind(menu_Info.obj_ChallengeLocked, "Menu/Center/ChallengeLocked");
    b.Bind(menu_Info.obj_ArcadeMode, "Menu/Center/ArcadeEntry");

    b.Bind(load_Info.img_Fill, "Loading/BarBack/Fill");
    b.Bind(load_Info.text_Version, "Loading/Version");

    b.Bind(game_Info.text_Timer, "Game/Hud/TimerBox/Timer");
    b.Bind(game_Info.text_Level, "Game/Hud/Level");
    b.Bind(game_Info.text_Total, "Game/Hud/TileCount/Total");
    b.Bind(game_Info.text_Remain, "Game/Hud/TileCount/Remain");
    b.Bind(game_Info.text_Stars, "Game/Hud/StarBox/Stars");
    b.Bind(game_Info.obj_TileBar, "Game/Hud/TileBar");
    b.Bind(game_Info.objs_Lv[0], "Game/Hud/Lv/Lv0");
    b.Bind(game_Info.objs_Lv[1], "Game/Hud/Lv/Lv1");
    b.Bind(game_Info.obj_RuleChi, "Game/Hud/Rules/RuleChi");
    b.Bind(game_Info.obj_RulePeng, "Game/Hud/Rules/RulePeng");
    b.Bind(game_Info.obj_RuleGang, "Game/Hud/Rules/RuleGang");
    b.Bind(game_Info.obj_RuleKezi, "Game/Hud/Rules/RuleKezi");

    b.Bind(obj_HowToPlay, "Setting/Panel/HowToPlay");
    b.Bind(select_Info.text_Titles, "Selected/Panel/Title");
    b.Bind(select_Info.text_Stars, "Selected/Panel/Stars");

    b.Bind(result_Info.obj_Win, "Result/Panel/Win");
    b.Bind(result_Info.obj_Fail, "Result/Panel/Fail");
    b.Bind(result_Info.obj_LevelBtns, "Result/Panel/LevelButtons");
    b.Bind(result_Info.obj_ChallengeBtns, "Result/Panel/ChallengeButtons");
    b.Bind(result_Info.obj_LevelFailBtns, "Result/Panel/LevelFailButtons");
    b.Bind(result_Info.obj_LevelReward, "Result/Panel/Win/LevelReward");
    b.Bind(result_Info.obj_ChallengeReward, "Result/Panel/Win/ChallengeReward");
    b.Bind(result_Info.text_WinTitles, "Result/Panel/Win/WinTitle");
    b.Bind(result_Info.text_FailTitles, "Result/Panel/Fail/FailTitle");
    b.Bind(result_Info.text_Stars, "Result/Panel/Win/Stars");
    details.Bind(b);

    static const char* kPropNames[4] = {"自动消除", "重新洗牌", "增加时间", "连击冻结"};
    for (int i = 0; i < 4; ++i) {
        // The layout numbers props from 1 while the array starts at 0, so props[0] is bound to
        // "Prop_1" and "Content1". The meld captions below use the plain index: text_Fxs[0] is
        // "Fx0".
        const std::string n = std::to_string(i + 1);
        Game_Prop& p = props[i];
        p.name = kPropNames[i];
        b.Bind(p.text_Count, "Game/Props/Prop_" + n + "/Badge/Count");
        b.Bind(p.obj_Content, "Prop/Panel/Content" + n);
        b.Bind(p.obj_Get, "Prop/Panel/Content" + n + "/Get");
        b.Bind(p.obj_Use, "Prop/Panel/Content" + n + "/Use");
        b.Bind(p.icon_Prop, "Prop/Panel/Content" + n + "/Icon");
        // The prop's own button in the HUD, where Show_PropFX lets the flying icon land.
        b.Bind(p.trans_Target, "Game/Props/Prop_" + n);
        b.Bind(text_Fxs[i], "Game/Hud/MatchFx/Fx" + std::to_string(i));
    }
    b.Bind(Img_PropFx, "Game/PropFx");

    b.Bind(installed_Info.sign, "Menu/Side/InstallReward/Sign");
    b.Bind(installed_Info.receiveText, "Installed/Panel/GetInstallReward/Label");
    b.Bind(installed_Info.receiveBtn, "Installed/Panel/GetInstallReward");
    b.Bind(commomUse_Info.sign, "Menu/Side/CommonUse/Sign");
    b.Bind(commomUse_Info.receiveText, "CommonUse/Panel/GetCommonUse/Label");
    b.Bind(commomUse_Info.receiveBtn, "CommonUse/Panel/GetCommonUse");

    b.Bind(boxReward_Info.levelReward, "Box/Panel/LevelReward");
    b.Bind(boxReward_Info.starReward, "Box/Panel/StarReward");
    b.Bind(boxReward_Info.completedText, "Box/Panel/Completed");
    b.Bind(boxReward_Info.unCompletedText, "Box/Panel/UnCompleted");
    b.Bind(boxReward_Info.buttons, "Box/Panel/Buttons");
    b.Bind(boxReward_Info.text_Title, "Box/Panel/Title");
    b.Bind(boxReward_Info.img_Fill, "Box/Panel/Progress/Back/Fill");
    b.Bind(boxReward_Info.text_Progress, "Box/Panel/Progress/Text");
    b.Bind(boxReward_Info.obj_GoPlay, "Box/Panel/GoPlay");
    b.Bind(vitality_Title, "Vitality/Panel/Title");

    b.Bind(arcade_Info.text_Level, "Arcade/Level");
    b.Bind(arcade_Info.text_Timer, "Arcade/TimerBox/Timer");
    b.Bind(arcade_Info.img_Fill, "Arcade/FillBack/Fill");
    b.Bind(arcade_Info.text_Fill, "Arcade/FillText");
    b.Bind(arcade_Info.Obj_Flag, "Arcade/FillBack/Flag");
    b.Bind(text_ArcadeGoal, "Arcade/Goal");
    b.Bind(arcade_Info.obj_Sign, "Menu/Center/ArcadeEntry/ArcadeMode/Sign");
    b.Bind(arcade_Info.obj_Win, "ArcadeResult/Panel/Win");
    b.Bind(arcade_Info.obj_Fail, "ArcadeResult/Panel/Fail");
    b.Bind(arcade_Info.obj_Double, "ArcadeResult/Panel/Win/Double");
    // Numbered from 0 like the array, so the index drawn in Show_ArcedeResult picks the widget
    // directly.
    for (int i = 0; i < 4; ++i) b.Bind(arcade_Info.obj_Rewards[i], "ArcadeResult/Panel/Win/Reward" + std::to_string(i));
    b.Bind(arcade_Info.text_RewardDesc, "ArcadeResult/Panel/Win/RewardDesc");

    // These pointers are only passed on to batter, which drives the combo display, so CanvasMgr
    // has no fields for them.
    ImageWidget* batterFill = nullptr;
    TextWidget* batterText = nullptr;
    b.Bind(batterFill, "Game/Hud/Batter/Back/Fill");
    b.Bind(batterText, "Game/Hud/Batter/Count");
    batter.Setup(&app_, batterFill, batterText);

    std::vector<Widget*> sprites;
    for (int k = 0; k < 20; ++k) {
        Widget* s = nullptr;
        b.Bind(s, "Game/Hud/StarsFx/Star" + std::to_string(k));
        sprites.push_back(s);
    }
    Widget* starTarget = nullptr;
    b.Bind(starTarget, "Game/Hud/StarBox/Star");
    stars.Setup(&app_, std::move(sprites), starTarget);

    Widget *needle = nullptr, *dial = nullptr;
    TextWidget *levelLabel = nullptr, *challengeLabel = nullptr;
    b.Bind(dial, "Result/Panel/Win/Multiplier");
    b.Bind(needle, "Result/Panel/Win/Multiplier/Pointer");
    b.Bind(levelLabel, "Result/Panel/Win/LevelReward/Multiple");
    b.Bind(challengeLabel, "Result/Panel/Win/ChallengeReward/Multiple");
    multiplier.Setup(&app_, needle, levelLabel, challengeLabel, dial);

    std::vector<Widget*> sparks;
    // Searched directly instead of through the binder: a layout without this node gives an empty
    // spark list, not a binding error.
    if (Widget* c = root_.Find("LvUp/Celebrate"))
        for (auto& s : c->Children()) sparks.push_back(s.get());
    celebration_ = std::make_unique<ParticleItem>(&app_, std::move(sparks));

    Bind_Pages(b);
    // Read after Bind_Pages, which uses the same binder, so failures among the pages count as
    // well.
    const bool ok = b.Ok();
    const std::string error = b.Error();
    // The binder is local and ends with this method, so what it holds is taken over into a member.
    standIns_ = b.TakeStandIns();
    for (int i = 0; i < kPopupCount; ++i) {
        popupItems_[i] = std::make_unique<PopupItem>(&app_, popups[i]);
        // Hidden directly, not through Show_GamePopup, so startup runs no OnDisable and sends
        // nothing to the bridge.
        popups[i]->SetActive(false);
    }
    for (int i = 0; i < kViewCount; ++i) views[i]->SetActive(i == static_cast<int>(view));
    BindButtons(root_);
    return ok ? "" : error;
}

void CanvasMgr::Show_GameView(GAME_VIEW v) {
    view = v;
    // Every view is set on each call, so exactly the one whose index matches stays active and the
    // earlier one needs no remembering.
    for (int i = 0; i < kViewCount; ++i) Show(views[i], i == static_cast<int>(v));
    switch (v) {
        case GAME_VIEW::MENU:
            // The menu reports its code and then shares the hiding below with LOADING, which
            // reports nothing.
            Constant::instance().changeState(1);
            [[fallthrough]];
        case GAME_VIEW::LOADING:
            Show(game_Info.obj_TileBar, false);
            Show(menu_Info.obj_SettingBtns, false);
            break;
        case GAME_VIEW::CHALLENGE:
            Constant::instance().changeState(5);
            break;
        case GAME_VIEW::GAME:
            // The effect sits inside the game view, so one left visible by an earlier deal would
            // reappear with it.
            Show(Img_PropFx, false);
            Show(game_Info.obj_TileBar, true);
            Show(menu_Info.obj_SettingBtns, true);
            break;
        case GAME_VIEW::ARCADE:
            Show(menu_Info.obj_SettingBtns, true);
            break;
    }
}

// Opens popup, or closes when it is NONE: with single all popups go, without it only the overlay
// last opened. The bridge is told of an opening even if that popup was already showing.
void CanvasMgr::Show_GamePopup(GAME_POPUP popup, bool single) {
    auto set = [this](int i, bool on) {
        Widget* w = popups[i];
        // A popup already in the wanted state is left alone, so its hooks run once per real change
        // and asking for an open popup again does not restart it.
        if (!w || w->ActiveSelf() == on) return;
        w->SetActive(on);
        if (on) {
            if (popupItems_[i]) popupItems_[i]->OnEnable();
            // The title depends on the vitality at this moment, so it is chosen at each opening.
            if (i == static_cast<int>(GAME_POPUP::VITALITY)) TitleVitality();
            if (i == static_cast<int>(GAME_POPUP::LVUP) && celebration_) celebration_->OnEnable();
            if (i == static_cast<int>(GAME_POPUP::RULE)) Show_RulePage();
        } else {
            if (popupItems_[i]) popupItems_[i]->OnDisable();
            if (i == static_cast<int>(GAME_POPUP::LVUP) && celebration_) celebration_->OnDisable();
            // The dial sweeps only while it can be seen.
            if (i == static_cast<int>(GAME_POPUP::RESULT)) multiplier.SetMultiplier(false);
        }
    };
    const int target = static_cast<int>(popup);
    if (popup != GAME_POPUP::NONE && target >= 0 && target < kPopupCount) {
        if (single)
            for (int i = 0; i < kPopupCount; ++i) set(i, i == target);
        else {
            set(target, true);
            // Lets a later NONE without single know which popup to take away. It is not reset on
            // closing, which is harmless because set ignores a popup that is already hidden.
            popup_Single = popup;
        }
        if (int code = PopupCode(popup)) Constant::instance().changeState(code);
    } else if (popup == GAME_POPUP::NONE) {
        // Closing never takes away an open revive offer: only its own buttons leave it.
        const int kept = GameMgr::CompareState(GAME_STATE::SELECTED) ? static_cast<int>(GAME_POPUP::SELECTED) : -1;
        // Without a pending offer kept is -1, which no index equals, so everything closes. With
        // one it is 10, the place of SELECTED in the tables, and that popup is skipped. Whoever
        // ends the offer must therefore leave the SELECTED state before closing.
        if (single) {
            for (int i = 0; i < kPopupCount; ++i)
                if (i != kept) set(i, false);
        } else if (popup_Single != GAME_POPUP::NONE && static_cast<int>(popup_Single) != kept) {
            set(static_cast<int>(popup_Single), false);
        }
        // The banner goes only when play continues, which is why a handler returning to a deal
        // restores GAME before it closes its popup.
        if (GameMgr::CompareState(GAME_STATE::GAME)) Constant::instance().destroyBanner();
    }
    // Rebuilt from the widgets themselves, so it cannot drift from the screen. The entries stand
    // in enum order, not in the order of opening.
    open_Popups.clear();
    for (int i = 0; i < kPopupCount; ++i)
        if (popups[i] && popups[i]->ActiveSelf()) open_Popups.push_back(static_cast<GAME_POPUP>(i));
}

void CanvasMgr::Show_Setting(bool inPlay) {
    // Set before the popup opens, so it appears with the right content. The entry is offered from
    // the menu and hidden during a deal.
    if (obj_HowToPlay) obj_HowToPlay->SetActive(!inPlay);
    Show_GamePopup(GAME_POPUP::SETTING, true);
}

void CanvasMgr::Show_Loading() {
    Show_GameView(GAME_VIEW::LOADING);
    Show_GamePopup(GAME_POPUP::NONE, true);
    ImageWidget* fill = load_Info.img_Fill;
    fill->SetFill(0);
    SetKeyText(load_Info.text_Version, "loading_version", {DataMgr::GameVersion});
    // Owned by this object, so the destructor's Kill ends it. The completion captures nothing and
    // looks GameMgr up when the bar is full.
    app_.tweens.Fill([fill] { return fill->fillAmount; }, [fill](float v) { fill->SetFill(v); }, 1.0f, 1.0f)
        .Owner(this)
        .OnComplete([] {
            GameMgr* g = GameMgr::Instance;
            if (!g) return;
            // While the flag is set, loading leads into the arcade instead of the menu. It is
            // cleared after Arcade_Goto, which can thus still read it as set; the next loading
            // goes to the menu.
            if (DataMgr::GameGuide_1()) {
                g->Arcade_Goto();
                DataMgr::GameGuide_1(false);
            } else {
                g->Game_Menu(false);
            }
        });
}

// Rewrites the menu's texts and one-time reward signs without touching the view or its popups.
void CanvasMgr::Refresh_MenuTexts() {
    Updata_Installed();
    Updata_CommonUse();
    if (menu_Info.text_MenuLevel)
        SetKeyText(menu_Info.text_MenuLevel, "menu_level", {std::to_string(DataMgr::Level())});
}

void CanvasMgr::Show_Menu() {
    Show_GameView(GAME_VIEW::MENU);
    Show_GamePopup(GAME_POPUP::NONE, true);
    MessageMgr::HideTips();
    Update_Vitality();
    Show(arcade_Info.obj_Sign, false);
    Refresh_MenuTexts();
    // With 0 unlocks only the locked challenge shows; from 1 to 9 the arcade entry joins it; from
    // 10 on the real challenge replaces the lock. The tests > 9 and < 10 are complements, so one
    // of the two challenge widgets is always shown.
    const int unlocks = DataMgr::Level_Unlocks();
    Show(menu_Info.obj_ArcadeMode, unlocks > 0);
    Show(menu_Info.obj_Challenge, unlocks > 9);
    Show(menu_Info.obj_ChallengeLocked, unlocks < 10);
    // Captions of a deal that was left midway are hidden, so they do not greet the player in the
    // next one.
    for (Widget* fx : text_Fxs) Show(fx, false);
    effects.Clear();
}

// The texts are written before the view is switched, so it does not open on the last deal's
// values. Set_LevelInfo puts dashes in the tile counts, which stay until Update_TileInfo has real
// numbers.
void CanvasMgr::Show_Game(RULE_TYPE rule) {
    Update_Prop();
    Update_Timer();
    Update_PropInfo();
    Set_LevelInfo(rule);
    effects.Clear();
    Show_GameView(GAME_VIEW::GAME);
    Show_GamePopup(GAME_POPUP::NONE, true);
}

void CanvasMgr::Show_Arcade() {
    effects.Clear();
    Show_GameView(GAME_VIEW::ARCADE);
    Show_GamePopup(GAME_POPUP::NONE, true);
}

// Reward 0 pays one of prop 1; 1, 2 and 3 each pay one of prop 2. It reads the reward stored by
// Show_ArcedeResult, so it must not run before a win has drawn one.
void CanvasMgr::GrantArcadeReward() {
    if (arcade_Info.reward == 0)
        DataMgr::Prop1_Count(DataMgr::Prop1_Count() + 1);
    else
        DataMgr::Prop2_Count(DataMgr::Prop2_Count() + 1);
    Update_PropInfo();
}

void CanvasMgr::Show_ArcedeResult(bool win) {
    if (win) {
        SoundMgr::PlayOneShot(Clips::WIN);
        // Lives to the end of this branch, so the raised level and the prize are saved together
        // and a win cannot be kept without its reward.
        DataMgr::Transaction paid;
        DataMgr::ArcadeLevel(DataMgr::ArcadeLevel() + 1);
        // All four pictures are hidden first, because the one drawn in an earlier round may still
        // be on.
        for (Widget* r : arcade_Info.obj_Rewards) Show(r, false);
        arcade_Info.reward = platform::Random::Range(0, 4);
        Show(arcade_Info.obj_Rewards[arcade_Info.reward], true);
        SetKeyText(arcade_Info.text_RewardDesc, "arcade_reward_x1");
        // The prop number follows the same rule as GrantArcadeReward, 0 to prop 1 and the rest to
        // prop 2. The two must stay in step, or the popup would name a prop other than the one
        // paid.
        if (const auto* picture = arcade_Info.obj_Rewards[arcade_Info.reward]->As<ImageWidget>())
            details.ShowArcadePrize(arcade_Info.reward == 0 ? 1 : 2, picture->color);
        GrantArcadeReward();
        // Shown again for each win, since "ArcadeDouble" hides it once its video has paid.
        Show(arcade_Info.obj_Double, true);
    } else {
        SoundMgr::PlayOneShot(Clips::FAIL);
        details.ShowArcadeLoss(ArcadeMgr::Instance ? ArcadeMgr::Instance->collection.Count() : 0, ArcadeMgr::CollectCount());
    }
    Show(arcade_Info.obj_Win, win);
    Show(arcade_Info.obj_Fail, !win);
    Show_GamePopup(GAME_POPUP::ARCADERESULT, true);
}

namespace {
// Puts a one-time reward's three widgets into the same state: once claimed, the menu sign goes,
// the label changes and the button stops reacting. Both home rewards share it.
void SetOneTime(Installed_Info& info, bool claimed) {
    if (info.sign) info.sign->SetActive(!claimed);
    SetKeyText(info.receiveText, claimed ? "reward_claimed" : "reward_go");
    if (info.receiveBtn) info.receiveBtn->interactable = !claimed;
}
}  // namespace

void CanvasMgr::Updata_Installed() { SetOneTime(installed_Info, DataMgr::InstalledReward()); }
void CanvasMgr::Updata_CommonUse() { SetOneTime(commomUse_Info, DataMgr::CommonUseReward()); }

void CanvasMgr::Set_BoxReward(BoxType type) {
    const bool star = type == BoxType::StarBox;
    Show(boxReward_Info.levelReward, !star);
    Show(boxReward_Info.starReward, star);
    bool completed = false;
    // Without a BoxMgr the box counts as not completed, so the popup offers play instead of the
    // claim buttons.
    if (BoxMgr* m = BoxMgr::Instance) completed = star ? m->starCompleted : m->levelCompleted;
    // The popup reads the box's counter exactly as the menu's bar does.
    const int count = star ? int(BoxMgr::StarCount) : int(BoxMgr::LevelCount);
    const int target = star ? BoxMgr::kStarTarget : BoxMgr::kLevelTarget;
    // The cast comes before the division: with a target of 10, a count of 3 fills 0.3 of the bar,
    // where integer division would give 0.
    if (boxReward_Info.img_Fill) boxReward_Info.img_Fill->SetFill(static_cast<float>(count) / target);
    if (boxReward_Info.text_Progress) boxReward_Info.text_Progress->text = std::to_string(count) + "/" + std::to_string(target);
    if (TextWidget* title = boxReward_Info.text_Title) {
        // The key is stored along with the text, so the title goes on following its translation.
        title->key = star ? "menu_starbox" : "menu_levelbox";
        title->text = Tr(title->key);
    }
    details.ShowBox(star, count, target, star ? 1 : 2);
    // One flag drives all four widgets: the claim buttons and the way to play do not appear
    // together.
    Show(boxReward_Info.unCompletedText, !completed);
    Show(boxReward_Info.completedText, completed);
    Show(boxReward_Info.buttons, completed);
    Show(boxReward_Info.obj_GoPlay, !completed);
    // Written before the popup opens, because "BoxReward" and "BoxDouble" pass this type on to
    // BoxMgr.
    boxReward_Info.type = type;
    Show_GamePopup(GAME_POPUP::BOX, true);
}

void CanvasMgr::TitleVitality() {
    if (!vitality_Title) return;
    // Out of energy it says so; opened to top the meter up it offers more.
    vitality_Title->key = VitalityMgr::Vitality() > 0 ? "vitality_title_more" : "vitality_title";
    vitality_Title->text = Tr(vitality_Title->key);
}

void CanvasMgr::PlaySound() { SoundMgr::PlayOneShot(Clips::CLICK); }

void CanvasMgr::ChangeState(int state) { Constant::instance().changeState(state); }

void CanvasMgr::DelayCoroutine(float delay, std::function<void()> action) {
    // Started under this object, so the destructor's StopAll drops an action that is still
    // waiting.
    app_.routines.Start(this, "DelayCoroutine", platform::CallAfterRealtime(delay, std::move(action)));
}
