// Every view and popup as a player meets it, in Chinese and in English: no button lies under
// another (a tap there would reach only the top one), and no text runs out of its box (measured
// with the overlay's own fonts and line breaking).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "platform/widgets/icons.h"
#include "platform/render/text_metrics.h"
#include "platform/widgets/widget_input.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "ui/localization_manager.h"
#include "ui/reward_mgr.h"
#include "ui_fixture.h"

namespace {

using platform::ButtonWidget;
using platform::Rect;
using platform::Widget;

void Collect(Widget& w, std::vector<ButtonWidget*>& buttons, std::vector<platform::TextWidget*>& texts) {
    if (!w.ActiveSelf() || w.alpha <= 0.0f) return;
    if (auto* b = w.As<ButtonWidget>()) buttons.push_back(b);
    if (auto* t = w.As<platform::TextWidget>()) texts.push_back(t);
    for (auto& c : w.Children()) Collect(*c, buttons, texts);
}

std::string Describe(const Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%d,%d %dx%d]", int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.w)),
                  int(std::lround(r.h)));
    return buf;
}

struct LayoutAudit : UiFixture, ::testing::WithParamInterface<const char*> {
    std::unique_ptr<platform::render::TextMetrics> metrics;
    std::vector<std::string> problems;
    std::set<std::string> seen;

    void SetUp() override {
        UiFixture::SetUp();
        try {
            metrics = std::make_unique<platform::render::TextMetrics>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        LocalizationManager::GetInstance().setLang(GetParam());
        C().Refresh_MenuTexts();
        Step(0.1);
    }

    void Report(const std::string& where, const std::string& what) {
        if (seen.insert(what).second) problems.push_back(where + ": " + what);
    }

    // Looks at the screen as it stands.
    void Audit(const std::string& where) {
        Step(0.02);  // the texts that follow the language refresh once a frame
        std::vector<ButtonWidget*> buttons;
        std::vector<platform::TextWidget*> texts;
        Widget& root = scene->ui->canvas.Root();
        Collect(root, buttons, texts);

        // A button a tap can reach somewhere (not covered all over by a popup's backdrop).
        auto reachable = [&](ButtonWidget* b) {
            const Rect r = b->CanvasRect().Intersect(b->ClipRect());
            if (r.w < 2 || r.h < 2) return false;
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const glm::vec2 p{r.x + r.w * (0.1f + 0.2f * i), r.y + r.h * (0.1f + 0.2f * j)};
                    if (platform::ButtonFor(platform::HitTest(root, p)) == b) return true;
                }
            return false;
        };
        std::erase_if(buttons, [&](ButtonWidget* b) { return !reachable(b); });
        // Two reachable buttons that share canvas: in the shared part a tap reaches only the top one.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                ButtonWidget* a = buttons[i];
                ButtonWidget* b = buttons[j];
                if (a->IsAncestorOf(b) || b->IsAncestorOf(a)) continue;
                const Rect both = a->CanvasRect().Intersect(a->ClipRect()).Intersect(b->CanvasRect().Intersect(b->ClipRect()));
                if (both.w < 2 || both.h < 2) continue;
                ButtonWidget* top = platform::ButtonFor(platform::HitTest(root, both.Center()));
                if (top != a && top != b) continue;  // both covered there
                ButtonWidget* under = top == a ? b : a;
                Report(where, "button '" + under->Path() + "' lies under '" + top->Path() + "' at " + Describe(both));
            }

        for (platform::TextWidget* t : texts) {
            if (t->text.empty()) continue;
            // An icon leads its text on the same line, as the overlay draws it.
            const std::string shown = t->icon.empty() ? t->text : platform::IconGlyph(t->icon) + " " + t->text;
            const Rect r = t->CanvasRect();
            if (r.Intersect(t->ClipRect()).w <= 0) continue;  // scrolled out of sight
            const float scale = t->CanvasScale().y;
            if (scale <= 0.0f) continue;
            // Measured in the text's own units, as the overlay lays it out before scaling.
            const auto size = metrics->Measure(shown, t->fontSize, r.w / scale);
            const float w = r.w / scale, h = r.h / scale;
            if (size.widest > w + 1.0f || size.height > h + 2.0f)
                Report(where, "text '" + t->Path() + "' (\"" + t->text + "\") needs " +
                                  std::to_string(int(size.widest)) + "x" + std::to_string(int(size.height)) + " in " +
                                  std::to_string(int(w)) + "x" + std::to_string(int(h)));
        }
    }

    // Every slot of the bar that holds or can hold a tile lies clear of every button.
    void AuditSlots(const std::string& where, int usable) {
        std::vector<ButtonWidget*> buttons;
        std::vector<platform::TextWidget*> texts;
        Collect(scene->ui->canvas.Root(), buttons, texts);
        const glm::vec3 half = scene->sceneData.slotSize * 0.5f;
        for (int i = 0; i < usable; ++i) {
            const glm::vec3 c = scene->sceneData.slots[i];
            const glm::vec2 a = scene->camera.WorldToScreen(c - glm::vec3(half.x, 0, half.z)).canvas;
            const glm::vec2 b = scene->camera.WorldToScreen(c + glm::vec3(half.x, 0, half.z)).canvas;
            const Rect slot{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
            for (ButtonWidget* btn : buttons) {
                const Rect over = btn->CanvasRect().Intersect(slot);
                if (over.w >= 1 && over.h >= 1)
                    Report(where, "button '" + btn->Path() + "' covers slot " + std::to_string(i + 1) + " at " + Describe(over));
            }
        }
    }

    // The shown children of a row stand inside it and apart from one another.
    void AuditRow(const std::string& where, const std::string& path) {
        Widget* row = scene->ui->canvas.Find(path);
        ASSERT_NE(row, nullptr) << path;
        const Rect box = row->CanvasRect();
        std::vector<Widget*> shown;
        for (auto& c : row->Children())
            if (c->ActiveSelf()) shown.push_back(c.get());
        EXPECT_FALSE(shown.empty()) << where;
        for (size_t i = 0; i < shown.size(); ++i) {
            const Rect a = shown[i]->CanvasRect();
            if (a.x < box.x - 1 || a.Right() > box.Right() + 1)
                Report(where, "'" + shown[i]->Path() + "' " + Describe(a) + " leaves its row " + Describe(box));
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Rect both = a.Intersect(shown[j]->CanvasRect());
                if (both.w >= 1 && both.h >= 1)
                    Report(where, "'" + shown[i]->Path() + "' overlaps '" + shown[j]->Path() + "'");
            }
        }
    }

    void Popup(GAME_POPUP p, const std::function<void()>& before = {}) {
        if (before) before();
        C().Show_GamePopup(p, true);
        Step(0.5);  // fully open
    }
};

}  // namespace

TEST_P(LayoutAudit, EveryScreenKeepsButtonsApartAndTextsInTheirBoxes) {
    C().Show_GameView(GAME_VIEW::LOADING);
    Audit("loading");
    C().Show_Menu();
    Audit("menu");
    for (int i = 0; i < kPopupCount; ++i) {
        const auto p = static_cast<GAME_POPUP>(i);
        if (p == GAME_POPUP::RESULT) continue;  // its pages are set as it opens: below
        Popup(p);
        Audit(std::string("menu + ") + GamePopupName(p));
    }
    // The bonus gifts fill their rows as they open, with one of two prizes each.
    for (int draw = 0; draw < 6; ++draw) {
        GiftMgr::Instance->ShowGift_1();
        Step(0.5);
        Audit("bonus gift 1, prize " + std::to_string(GiftMgr::Instance->variant_G1));
        GiftMgr::Instance->ShowGift_2();
        Step(0.5);
        Audit("bonus gift 2, prize " + std::to_string(GiftMgr::Instance->variant_G2));
        C().Show_GamePopup(GAME_POPUP::NONE, true);
    }
    // The second pages of the popups that have one.
    Popup(GAME_POPUP::MISSION);
    EXPECT_EQ(Click("TabAchieve"), "");
    Audit("missions, achievements tab");
    for (int prop = 0; prop < 4; ++prop) {
        Popup(GAME_POPUP::PROP, [&] { C().Set_PropContent(prop); });
        Audit("prop page " + std::to_string(prop + 1));
    }
    for (GAME_MODE mode : {GAME_MODE::LEVEL, GAME_MODE::CHALLENGE})
        for (bool win : {true, false}) {
            G().mode = mode;
            C().Show_Result(win);
            Step(0.4);  // open, before a box or a gift may follow it
            Audit(std::string(mode == GAME_MODE::LEVEL ? "level" : "challenge") + (win ? " won" : " lost"));
            RewardMgr::Instance->HideBoxReward();
            C().Show_GamePopup(GAME_POPUP::NONE, true);
        }
    for (bool win : {true, false}) {
        Popup(GAME_POPUP::ARCADERESULT, [&] {
            C().arcade_Info.obj_Win->SetActive(win);
            C().arcade_Info.obj_Fail->SetActive(!win);
        });
        Audit(win ? "arcade result, won" : "arcade result, lost");
    }
    for (BoxType type : {BoxType::LevelBox, BoxType::StarBox}) {
        C().Set_BoxReward(type);
        Step(0.5);
        Audit(type == BoxType::LevelBox ? "level box" : "star box");
    }
    C().Show_GamePopup(GAME_POPUP::NONE, true);

    Reward_Param prize;
    prize.items = {2, 2, 2, 2};
    RewardMgr::Instance->ShowOtherReward(prize);
    Step(0.5);
    Audit("reward popup");
    RewardMgr::Instance->HideOtherReward();
    RewardMgr::Instance->ShowBoxReward(prize);
    Step(1.5);
    Audit("level reward box");
    RewardMgr::Instance->HideBoxReward();

    C().Show_GameView(GAME_VIEW::CHALLENGE);
    Step(0.5);
    Audit("challenge calendar");

    // Play: the level's screen with its slot bar and prop buttons, then the prop-tile offer.
    DataMgr::Level_Unlocks(12);
    G().mode = GAME_MODE::LEVEL;
    G().Game_Ready(false, false, false);
    Step(4.0);
    (void)Click("RuleClose");
    Step(0.5);
    Audit("level");
    AuditSlots("level", 6);
    TileBar::Instance->slot_TileBar->SlotReward();  // the 7th slot, bought with a video
    Step(0.1);
    AuditSlots("level, seventh slot bought", 7);
    RewardMgr::Instance->ShowPropReward(prize);
    Step(1.0);
    Audit("prop-tile offer");
    RewardMgr::Instance->HidePropReward();

    // The HUD's meld chips and the rules page of every rule type: chips side by side inside
    // their row, none over another, and each page's rows and texts in their boxes.
    for (int r = 0; r <= static_cast<int>(RULE_TYPE::MATCHING); ++r) {
        const auto rule = static_cast<RULE_TYPE>(r);
        C().Set_LevelInfo(rule);
        const std::string where = "rule type " + std::to_string(r);
        AuditRow(where + ", HUD chips", "Game/Hud/Rules");
        Audit(where + ", HUD");
        Popup(GAME_POPUP::RULE);
        Audit(where + ", rules page");
        C().Show_GamePopup(GAME_POPUP::NONE, true);
    }

    G().Arcade_Goto();
    Step(4.0);
    Audit("arcade");
    Popup(GAME_POPUP::RULE, [&] { C().Show_RulePage(); });
    Audit("arcade rules page");
    C().Show_GamePopup(GAME_POPUP::NONE, true);

    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " layout faults (" << GetParam() << "):" << all;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LayoutAudit, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });
