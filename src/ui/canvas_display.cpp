// CanvasMgr's display: the clock text, prop badges and shop counts, tile counts, level line and
// meld icons, vitality, stars, the meld feedback, the arcade counters, the revive offer and the
// prop popup with its fly-in effect. Each is written when its value changes; nothing polls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/widgets/widget.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/localization_manager.h"
#include "ui/sound_mgr.h"
#include "ui/table_link.h"

namespace {
constexpr float kRuleChipGap = 8.0f;
constexpr int kGuideMelds = 4;  // chi, peng, kezi, gang
void Show(Widget* w, bool on) {
    if (w) w->SetActive(on);
}
// A text of numbers or names: it no longer follows a translation key.
void SetText(TextWidget* t, const std::string& s) {
    if (!t) return;
    t->key.clear();
    t->args.clear();
    t->text = s;
}
}  // namespace

std::string CanvasMgr::TimerText(float timer) {
    const int t = static_cast<int>(timer);  // toward zero: a clock just below zero reads 0
    // For 75.9 the clock reads 01:15, and for 600 it reads 10:00. There is no hours part, so 3600
    // gives 60:00.
    const int m = t / 60, s = t % 60;
    char buf[32];
    // Minutes get their leading zero below ten minutes only; seconds always have two digits.
    std::snprintf(buf, sizeof buf, t >= 600 ? "%d:%02d" : "0%d:%02d", m, s < 0 ? 0 : s);
    return buf;
}

void CanvasMgr::Update_Timer() {
    const float timer = GameMgr::Instance ? GameMgr::Instance->timer : 0.0f;
    const int t = static_cast<int>(timer);
    min = t / 60;
    sec = t % 60;
    // The tutorial deal runs no clock: show none rather than the last deal's.
    const bool guide = GuideMgr::Guiding && !GameMgr::CompareMode(GAME_MODE::ARCADE);
    const std::string text = guide ? "--:--" : TimerText(timer);
    str_Min = text.substr(0, text.find(':'));
    str_Sec = text.substr(text.find(':') + 1);
    SetText(GameMgr::CompareMode(GAME_MODE::ARCADE) ? arcade_Info.text_Timer : game_Info.text_Timer, text);
}

void CanvasMgr::Update_Prop() {
    // The props array counts from 0 while DataMgr numbers props from 1, hence i + 1.
    for (int i = 0; i < 4; ++i) SetText(props[i].text_Count, std::to_string(DataMgr::Prop_Count(i + 1)));
}

// The shop rows show the same stock as the in-game badges but are separate labels, so a change in
// stock needs this call as well as Update_Prop to reach both.
void CanvasMgr::Update_PropInfo() {
    TextWidget* counts[4] = {menu_Info.text_PropCount1, menu_Info.text_PropCount2, menu_Info.text_PropCount3,
                             menu_Info.text_PropCount4};
    for (int i = 0; i < 4; ++i) SetText(counts[i], std::to_string(DataMgr::Prop_Count(i + 1)));
}

void CanvasMgr::Update_TileInfo(bool init) {
    const int remaining = TableLink::TilesRemaining();
    tilesDealt_ = init ? remaining : std::max(tilesDealt_, remaining);
    SetText(game_Info.text_Remain, std::to_string(remaining));
    // The guide deal draws no meld groups: it counts the four melds its nine tiles make.
    if (init) SetText(game_Info.text_Total, std::to_string(GuideMgr::Guiding ? kGuideMelds : TableLink::TileKinds()));
}

void CanvasMgr::Set_LevelInfo(RULE_TYPE rule) {
    if (GuideMgr::Guiding) SetKeyText(game_Info.text_Level, "hud_guide");
    else SetKeyText(game_Info.text_Level, "hud_level", {std::to_string(DataMgr::Level())});
    SetText(game_Info.text_Remain, "---");
    SetText(game_Info.text_Total, "---");
    Show(game_Info.objs_Lv[0], DataMgr::Level_Lv >= 0);
    Show(game_Info.objs_Lv[1], DataMgr::Level_Lv > 0);
    bool chi = false, peng = false, gang = false, kezi = false;
    switch (rule) {
        case RULE_TYPE::CHI: chi = true; break;
        case RULE_TYPE::PENG: peng = true; break;
        case RULE_TYPE::GANG: gang = true; break;
        case RULE_TYPE::KEZI: kezi = true; break;
        case RULE_TYPE::CHI_PENG: chi = peng = true; break;
        case RULE_TYPE::CHI_GANG: chi = gang = true; break;
        case RULE_TYPE::CHI_KEZI: chi = kezi = true; break;
        case RULE_TYPE::PENG_GANG: peng = gang = true; break;
        case RULE_TYPE::PENG_KEZI: peng = kezi = true; break;
        case RULE_TYPE::GANG_KEZI: gang = kezi = true; break;
        case RULE_TYPE::CHI_PENG_GANG: chi = peng = gang = true; break;
        case RULE_TYPE::CHI_PENG_KEZI: chi = peng = kezi = true; break;
        case RULE_TYPE::CHI_GANG_KEZI: chi = gang = kezi = true; break;
        case RULE_TYPE::PENG_GANG_KEZI: peng = gang = kezi = true; break;
        case RULE_TYPE::CHI_PENG_GANG_KEZI: chi = peng = gang = kezi = true; break;
        case RULE_TYPE::MATCHING: kezi = true; break;
        default: break;
    }
    Set_RuleKinds({chi, peng, gang, kezi});
    Show(game_Info.obj_RuleChi, chi);
    Show(game_Info.obj_RulePeng, peng);
    Show(game_Info.obj_RuleGang, gang);
    Show(game_Info.obj_RuleKezi, kezi);
    // The chips shown stand side by side, centred in their row.
    Widget* chips[4] = {game_Info.obj_RuleChi, game_Info.obj_RulePeng, game_Info.obj_RuleGang, game_Info.obj_RuleKezi};
    const bool on[4] = {chi, peng, gang, kezi};
    float total = 0.0f;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (chips[i] && on[i]) total += chips[i]->size.x, ++n;
    total += kRuleChipGap * static_cast<float>(std::max(n - 1, 0));
    const Widget* row = chips[0] ? chips[0]->Parent() : nullptr;
    float x = row ? (row->size.x - total) * 0.5f : 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (!chips[i] || !on[i]) continue;
        chips[i]->position.x = x + chips[i]->size.x * chips[i]->pivot.x;
        x += chips[i]->size.x + kRuleChipGap;
    }
}

void CanvasMgr::Update_Vitality() { SetText(menu_Info.text_Vitality, std::to_string(VitalityMgr::Vitality())); }

void CanvasMgr::Set_StarsText(const std::string& text) { SetText(game_Info.text_Stars, text); }

void CanvasMgr::Show_MatchFX(int type, bool showFx) {
    if (showFx) {
        for (Widget* fx : text_Fxs) {
            if (!fx) continue;
            app_.tweens.Kill(fx, true);  // ends hidden and back in its place
            Show(fx, false);
        }
        if (type >= 0 && type < 4) effects.PlayCaption(text_Fxs[type]);
        SoundMgr::PlayOneShot(type == 0 ? Clips::CHI : type == 2 ? Clips::GANG : Clips::PENG);
    }
    // A meld pays the combo count it found, then raises it; the banner answers with the new count.
    stars.Show_Stars(batter.batter_Count);
    batter.Battering();
    effects.ComboBanner(batter.batter_Count);
}

void CanvasMgr::Show_WinFX(float waitSeconds) {
    // The win's caption takes the place of the last meld's.
    for (Widget* fx : text_Fxs) {
        if (!fx) continue;
        app_.tweens.Kill(fx, true);
        Show(fx, false);
    }
    effects.WinCelebration(GameMgr::CompareMode(GAME_MODE::LEVEL) ? "result_win_level" : "result_win_challenge",
                           waitSeconds);
}

void CanvasMgr::Update_ArcadeFill(int count) {
    SetKeyText(arcade_Info.text_Fill, "arcade_fill", {std::to_string(count)});
    // The count reads against the round's target; the bar's full scale is the opening drop.
    SetKeyText(text_ArcadeGoal, "arcade_goal", {std::to_string(ArcadeMgr::CollectCount())});
    const int gold = ArcadeMgr::GoldCount();
    if (arcade_Info.img_Fill && gold > 0)
        arcade_Info.img_Fill->SetFill(static_cast<float>(count) / static_cast<float>(gold));
}

void CanvasMgr::Update_ArcadeLevel() {
    SetKeyText(arcade_Info.text_Level, "arcade_level", {std::to_string(DataMgr::ArcadeLevel())});
    SetKeyText(text_ArcadeGoal, "arcade_goal", {std::to_string(ArcadeMgr::CollectCount())});
    const int gold = ArcadeMgr::GoldCount();
    if (arcade_Info.Obj_Flag && gold > 0)
        arcade_Info.Obj_Flag->position.x =
            static_cast<float>(ArcadeMgr::CollectCount()) / static_cast<float>(gold) * 400.0f;
}

void CanvasMgr::Show_Selected(bool timeEnd) {
    SoundMgr::PlayOneShot(Clips::POPUP);
    SetKeyText(select_Info.text_Titles, timeEnd ? "select_time" : "select_full");
    SetText(select_Info.text_Stars, XCount(DataMgr::Game_Stars()));
    Show_GamePopup(GAME_POPUP::SELECTED, true);
}

void CanvasMgr::Show_PropFX(int index, std::function<void()> action) {
    ImageWidget* fx = Img_PropFx;
    // Without an image or a valid index there is nothing to fly, so the action runs at once and
    // the prop's effect is not lost.
    if (!fx || index < 0 || index > 3) {
        if (action) action();
        return;
    }
    // A second use while the first still flies lets both land, each with its own action.
    ++propFxFlying_;
    // Local zero is the middle of the screen; the effect starts a little below it.
    const glm::vec2 start{540.0f, 960.0f + 200.0f};
    fx->position = start;
    fx->scale = glm::vec2(1.0f);
    if (props[index].icon_Prop) {
        fx->sprite = props[index].icon_Prop->sprite;
        fx->color = props[index].icon_Prop->color;
    }
    fx->SetActive(true);
    Widget* target = props[index].trans_Target;
    app_.tweens.Value(1.0f, 0.5f, 0.5f, [fx](float s) { fx->scale = glm::vec2(s); }).Delay(0.35f).Owner(fx);
    app_.tweens.Value(0.0f, 1.0f, 0.5f, [fx, start, target](float t) {
            // The target's place is read on every step, so the flight still ends on it if the
            // layout moves meanwhile. With no target the icon stays at its start.
            const glm::vec2 to = target ? target->CanvasRect().Center() : start;
            fx->position = start + (to - start) * t;
        })
        .Delay(0.35f)
        .Owner(fx)
        .OnComplete([this, fx, action = std::move(action)] {
            // The image is shared by overlapping flights, so only the last landing hides it.
            if (--propFxFlying_ == 0) fx->SetActive(false);
            if (action) action();
        });
}

void CanvasMgr::Set_PropContent(int index) {
    for (int i = 0; i < 4; ++i) Show(props[i].obj_Content, i == index);
    // An index outside 0 to 3 has already hidden all four contents above and must stop here,
    // before it is used on props.
    if (index < 0 || index > 3) return;
    // Use and Get exclude each other: a prop in stock offers Use, an empty one offers Get.
    const bool stock = DataMgr::Prop_Count(index + 1) > 0;
    Show(props[index].obj_Use, stock);
    Show(props[index].obj_Get, !stock);
}
