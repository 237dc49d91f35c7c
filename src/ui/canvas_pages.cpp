// The pages whose content follows what is being played or paid: the rules popup (the meld kinds
// the deal allows, or the arcade's own page) and the prize rows of the gift and reward popups,
// filled from the same prize vectors their claims pay.
#include <algorithm>

#include "game/game_mgr.h"
#include "platform/widgets/widget.h"
#include "progress/gift_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/localization_manager.h"
#include "ui/ui_binder.h"

void CanvasMgr::Bind_Pages(UiBinder& b) {
    const char* rows[4] = {"Rules/Panel/RuleChi", "Rules/Panel/RulePeng", "Rules/Panel/RuleGang", "Rules/Panel/RuleKezi"};
    for (int i = 0; i < 4; ++i) b.Bind(rule_Info.rows[i], rows[i]);
    for (int i = 0; i < 4; ++i) rule_Info.rowY[i] = rule_Info.rows[i]->position.y;
    b.Bind(rule_Info.arcadePage, "Rules/Panel/ArcadeRules");
    b.Bind(rule_Info.title, "Rules/Panel/Title");
    b.Bind(rule_Info.doubleNote, "Rules/Panel/DoubleNote");
    b.Bind(rule_Info.panel, "Rules/Panel");
    b.Bind(rule_Info.close, "Rules/Panel/RuleClose");

    Show_PrizeRows(b.Bind(prize_Rows.gift, "Gift/Panel/Rewards"), GiftMgr::kTimedGift);
    Show_PrizeRows(b.Bind(prize_Rows.first, "FirstGift/Panel/Rewards"), GiftMgr::kFirstGift);
    Show_PrizeRows(b.Bind(prize_Rows.installed, "Installed/Panel/Rewards"), kHomePrize);
    Show_PrizeRows(b.Bind(prize_Rows.commonUse, "CommonUse/Panel/Rewards"), kHomePrize);
}

namespace {
constexpr float kRuleGap = 30.0f;   // between the last row (or the note) and the button
constexpr float kRuleFoot = 60.0f;  // below the button
}  // namespace

void CanvasMgr::Set_RuleKinds(const std::array<bool, 4>& kinds) {
    rule_Info.kinds = kinds;
    Show_RulePage();
}

void CanvasMgr::Show_RulePage() {
    const bool arcade = GameMgr::CompareMode(GAME_MODE::ARCADE);
    if (rule_Info.arcadePage) rule_Info.arcadePage->SetActive(arcade);
    SetKeyText(rule_Info.title, arcade ? "arcade_rule_title" : "rule_title");
    int shown = 0;
    for (int i = 0; i < 4; ++i) shown += !arcade && rule_Info.kinds[i];
    // Three kinds use a double tile (chi, peng, gang); three single tiles (kezi) need none.
    const bool doubles = rule_Info.kinds[0] || rule_Info.kinds[1] || rule_Info.kinds[2];
    if (rule_Info.doubleNote) rule_Info.doubleNote->SetActive(!arcade && doubles);
    // The rows of the allowed kinds stand together from the top; the page is as tall as what it
    // shows (the arcade's four steps, or the rows and the note), so no panel stands half empty.
    const float step = rule_Info.rowY[1] - rule_Info.rowY[0];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        Widget* row = rule_Info.rows[i];
        if (!row) continue;
        const bool on = !arcade && rule_Info.kinds[i];
        row->SetActive(on);
        if (on) row->position.y = rule_Info.rowY[0] + static_cast<float>(k++) * step;
    }
    float bottom = rule_Info.rowY[0] + (static_cast<float>(arcade ? 4 : std::max(shown, 1)) - 0.5f) * step;
    if (rule_Info.doubleNote && rule_Info.doubleNote->ActiveSelf()) {
        rule_Info.doubleNote->position.y = bottom + rule_Info.doubleNote->size.y * 0.5f;
        bottom += rule_Info.doubleNote->size.y;
    }
    if (rule_Info.close) {
        rule_Info.close->position.y = bottom + kRuleGap + rule_Info.close->size.y * 0.5f;
        bottom += kRuleGap + rule_Info.close->size.y;
    }
    if (rule_Info.panel) rule_Info.panel->size.y = bottom + kRuleFoot;
}

void CanvasMgr::Show_PrizeRows(Widget* rows, const Prize& prize) {
    if (!rows) return;
    std::array<Widget*, 4> each{};
    for (int i = 0; i < 4; ++i) each[i] = rows->Child("Reward" + std::to_string(i + 1));
    Show_PrizeRows(each, prize);
}

void CanvasMgr::Show_PrizeRows(const std::array<Widget*, 4>& rows, const Prize& prize) {
    for (int i = 0; i < 4; ++i) {
        Widget* row = rows[i];
        if (!row) continue;
        row->SetActive(prize[i] > 0);
        if (Widget* count = row->Child("Count"))
            if (auto* t = count->As<platform::TextWidget>()) t->text = XCount(prize[i]);
    }
}
