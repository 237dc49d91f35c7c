// What the pages show against what happens: the prize rows of every gift popup against what
// its claim pays, the rules popup against the deal's meld kinds (and the arcade's own page),
// and the meld caption that shows, fades and hides.
#include <regex>
#include <set>

#include "bar/tile_bar.h"
#include "platform/core/camera.h"
#include "progress/gift_mgr.h"
#include "ui/localization_manager.h"
#include "ui_fixture.h"

namespace {
// Compares what pages promise with what the game does. A PrizePopup names a popup's widget tree,
// its claim button and a way to open it; the gift test reads the shown counts, claims, and
// compares them with the change in the props. The rules tests hold the popup's rows against those
// of the table's display, and the caption test steps through the timing constants. Widgets and
// props are read through the same automation commands a script would use.
struct PrizePopup {
    const char* root;   // the popup's widget tree
    const char* claim;  // the button a player presses to claim
    std::function<void(UiFixture&)> open;
};

// Every visible "RewardN" row of the popup as a prize vector (props 1 to 4): its count, for the
// prop its icon pictures ("propK"), whichever row it stands in.
std::array<int, 4> ShownCounts(UiFixture& f, const std::string& root) {
    std::array<int, 4> shown{0, 0, 0, 0};
    const std::regex row(root + "/Panel/Rewards/Reward([1-4])/Count");
    const UiFixture::Json ui = f.Ask(R"({"cmd":"ui"})");
    for (const auto& w : ui["widgets"]) {
        std::smatch m;
        const std::string path = w["path"];
        if (!std::regex_match(path, m, row)) continue;
        const std::string text = w.value("text", "");
        EXPECT_EQ(text.rfind('x', 0), 0u) << path << " reads " << text;
        const platform::Widget* icon = f.C().Root().Find(root + "/Panel/Rewards/Reward" + m[1].str() + "/Icon");
        const auto* image = icon ? icon->As<platform::ImageWidget>() : nullptr;
        const std::string sprite = image ? image->sprite : "";
        const std::regex pictured("prop([1-4])");
        std::smatch k;
        if (!std::regex_match(sprite, k, pictured)) {
            ADD_FAILURE() << path << " pictures no prop: '" << sprite << "'";
            continue;
        }
        shown[std::stoi(k[1]) - 1] += std::stoi(text.substr(1));
    }
    return shown;
}

std::array<int, 4> Props(UiFixture& f) {
    return f.Ask(R"({"cmd":"state"})")["props"].get<std::array<int, 4>>();
}
}  // namespace

TEST_F(UiFixture, EveryGiftPopupShowsWhatItsClaimPays) {
    auto button = [](const char* b) { return [b](UiFixture& f) { f.C().Button_Click(b); }; };
    const PrizePopup popups[] = {
        {"Gift", "GiftReward", button("Gift")},
        {"FirstGift", "FirstReward", button("First")},
        {"Installed", "GetInstallReward", button("InstallReward")},
        {"CommonUse", "GetCommonUse", button("CommonUse")},
        {"Gift1", "Gift1Reward", [](UiFixture&) { GiftMgr::Instance->ShowGift_1(); }},
        {"Gift2", "Gift2Reward", [](UiFixture&) { GiftMgr::Instance->ShowGift_2(); }},
    };
    std::set<int> variants1, variants2;
    for (int round = 0; round < 8; ++round) {  // the bonus gifts draw one of two prizes
        for (const PrizePopup& p : popups) {
            SCOPED_TRACE(p.root);
            if (round > 0 && std::string(p.root).rfind("Gift", 0) != 0) continue;
            DataMgr::GiftReceived(false);
            p.open(*this);
            if (std::string(p.root) == "Gift1") variants1.insert(GiftMgr::Instance->variant_G1);
            if (std::string(p.root) == "Gift2") variants2.insert(GiftMgr::Instance->variant_G2);
            Step(0.5);
            const std::array<int, 4> shown = ShownCounts(*this, p.root);
            EXPECT_GT(shown[0] + shown[1] + shown[2] + shown[3], 0) << "no prize shown";
            const std::array<int, 4> before = Props(*this);
            ASSERT_EQ(Click(p.claim), "");
            Step(0.5);
            const std::array<int, 4> after = Props(*this);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i] - before[i], shown[i]) << "prop " << i + 1;
            C().Show_GamePopup(GAME_POPUP::NONE, true);
            if (RewardMgr::Instance) RewardMgr::Instance->HideOtherReward();
            Step(0.5);
        }
    }
    EXPECT_EQ(variants1.size(), 2u) << "both prizes of the first bonus gift were claimed";
    EXPECT_EQ(variants2.size(), 2u);
}

TEST_F(UiFixture, TheRulesPopupListsTheDealsMeldKindsOrTheArcadePage) {
    const char* rows[4] = {"Rules/Panel/RuleChi", "Rules/Panel/RulePeng", "Rules/Panel/RuleGang", "Rules/Panel/RuleKezi"};
    const char* hud[4] = {"Game/Hud/Rules/RuleChi", "Game/Hud/Rules/RulePeng", "Game/Hud/Rules/RuleGang",
                          "Game/Hud/Rules/RuleKezi"};
    // Walks the rule types by number, MATCHING included, so it relies on their values running
    // without gaps from 0 to MATCHING.
    for (int r = 0; r <= static_cast<int>(RULE_TYPE::MATCHING); ++r) {
        SCOPED_TRACE(r);
        C().Set_LevelInfo(static_cast<RULE_TYPE>(r));
        C().Show_GamePopup(GAME_POPUP::RULE, true);
        // Starts below zero so that a first row standing at 0 still passes the order check.
        float lastY = -1;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(W(rows[i])->ActiveSelf(), W(hud[i])->ActiveSelf()) << rows[i];
            // Hidden rows are skipped without touching lastY, so the spacing is measured between
            // neighbours the player sees, even with a hidden row between them.
            if (!W(rows[i])->ActiveSelf()) continue;
            EXPECT_GT(W(rows[i])->position.y, lastY) << "rows stand in order without overlap";
            // Two rows do not overlap when the distance between their positions is at least the
            // lower row's height. The first visible row has nothing above it to compare with.
            if (lastY >= 0) EXPECT_GE(W(rows[i])->position.y - lastY, W(rows[i])->size.y);
            lastY = W(rows[i])->position.y;
        }
        EXPECT_FALSE(W("Rules/Panel/ArcadeRules")->ActiveSelf());
    }
    // The arcade's "?" opens its own page.
    G().mode = GAME_MODE::ARCADE;
    // The rules popup is still open from the loop. It is closed first so that the next opening
    // picks its page by the new mode.
    C().Show_GamePopup(GAME_POPUP::NONE, true);
    C().Show_GamePopup(GAME_POPUP::RULE, true);
    EXPECT_TRUE(W("Rules/Panel/ArcadeRules")->Visible());
    for (const char* row : rows) EXPECT_FALSE(W(row)->ActiveSelf()) << row;
    EXPECT_EQ(Text("Rules/Panel/Title"), Tr("arcade_rule_title"));
    // The popup stays open during the switch, so its text must change in place.
    LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(Text("Rules/Panel/ArcadeRules/Step1/Desc"), "Drag a tile onto a neighbour to make a line of three");
}

TEST_F(UiFixture, TheFirstLevelsRulesShowOnlyItsMeldKind) {
    // No rule button is pressed here: starting the first level brings the rules up by itself
    // within the three seconds.
    ASSERT_EQ(Click("LevelMode"), "");
    Step(3.0);
    ASSERT_TRUE(Open(GAME_POPUP::RULE));
    int shown = 0;
    for (const char* row : {"RuleChi", "RulePeng", "RuleGang", "RuleKezi"})
        shown += W(std::string("Rules/Panel/") + row)->Visible();
    EXPECT_EQ(shown, 1);
}

TEST_F(UiFixture, TheMeldCaptionShowsFadesAndHides) {
    Widget* peng = C().text_Fxs[1];
    const EffectItem::PopTiming t = C().effects.Values().caption;
    C().Show_MatchFX(1, true);
    const glm::vec2 home = peng->position;
    EXPECT_TRUE(peng->ActiveSelf());
    // Over the slot bar where the meld left, not over the tiles still on the table, and over the
    // slots in use rather than the buttons that sell the last two.
    const TileBar& bar = *TileBar::Instance;
    const float barY = scene->camera.WorldToScreen(bar.Get_CenterPosition()).canvas.y;
    EXPECT_NEAR(peng->CanvasRect().Center().y, barY, 1.0f);
    const float firstX = scene->camera.WorldToScreen(bar.tile_Slots.front()).canvas.x;
    const float lastX = scene->camera.WorldToScreen(bar.tile_Slots[size_t(bar.Capacity() - 1)]).canvas.x;
    EXPECT_NEAR(peng->CanvasRect().Center().x, (firstX + lastX) * 0.5f, 2.0f);
    EXPECT_LT(peng->scale.x, 1.0f) << "pops in from small";
    Step(t.pop * 0.6);
    EXPECT_GT(peng->scale.x, 1.0f) << "past its size on the way in";
    Step(t.pop * 0.4 + t.hold * 0.5);
    EXPECT_TRUE(peng->ActiveSelf());
    EXPECT_FLOAT_EQ(peng->alpha, 1.0f);
    EXPECT_NEAR(peng->scale.x, 1.0f, 1e-4);
    Step(t.hold * 0.5 + t.fade * 0.5);
    EXPECT_LT(peng->alpha, 1.0f) << "fading";
    EXPECT_LT(peng->position.y, home.y) << "drifts up as it fades";
    // A new meld mid-fade shows its own caption at full strength and hides the old one, back in place.
    C().Show_MatchFX(0, true);
    EXPECT_FALSE(peng->ActiveSelf());
    EXPECT_EQ(peng->position, home);
    EXPECT_FLOAT_EQ(C().text_Fxs[0]->alpha, 1.0f);
    Step(t.Total() + 0.1);
    EXPECT_FALSE(C().text_Fxs[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(C().text_Fxs[0]->alpha, 1.0f) << "ready for the next meld";
}
