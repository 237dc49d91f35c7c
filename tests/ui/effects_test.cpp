// The feedback of play on a whole headless scene: the combo banner grows with the combo, a
// tile's hop and squash into the bar keep the flight's time and landing point, the meld's glow
// and burst, the win celebration in the result's wait, and none of it touching the game's state
// or its seeded random stream.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "../file_text.h"

#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/widgets/particles.h"
#include "ui/effect_item.h"
#include "ui_fixture.h"

namespace {

struct EffectsFixture : UiFixture {
    EffectItem& E() { return C().effects; }
    void StartLevel() {
        ASSERT_EQ(Click("LevelMode"), "");
        Step(3.0);
        ASSERT_EQ(Click("RuleClose"), "");
        Step(0.5);
    }
    // A pickable tile on the table.
    // A pickable tile on the table, once the heap has landed.
    TileItem* SomeTile() {
        for (int wait = 0; wait < 40; ++wait, Step(0.25)) {
            const Json state = Ask(R"({"cmd":"state"})");
            for (const auto& t : state["tiles"])
                if (t["state"] == "NORMAL" && t["visible"] == true) return scene->tileMgr->FindById(t["id"].get<int>());
        }
        return nullptr;
    }
};

TEST_F(EffectsFixture, TheComboBannerAnswersTheMeterAndGrowsWithIt) {
    StartLevel();
    Widget* banner = E().Banner();
    const EffectItem::PopTiming t = E().Values().combo;
    float shown[4] = {};
    for (int meld = 0; meld < 5; ++meld) {
        C().Show_MatchFX(1, true);
        const int count = C().batter.batter_Count;
        EXPECT_TRUE(banner->ActiveSelf()) << "after meld " << meld;
        EXPECT_EQ(Text("Game/Fx/Combo/Label"), "连击 x" + std::to_string(count));
        Step(t.pop + t.hold * 0.5);
        if (count <= 5) shown[count - 2] = banner->scale.x;
    }
    for (int i = 1; i < 4; ++i) EXPECT_GT(shown[i], shown[i - 1]) << "x" << i + 2 << " is bigger than x" << i + 1;
    Step(t.Total());
    EXPECT_FALSE(banner->ActiveSelf()) << "gone once it has faded";
}

TEST_F(EffectsFixture, ATileHopsIntoTheBarInTheFlightsTimeAndLandsWithASquash) {
    StartLevel();
    TileItem* tile = SomeTile();
    ASSERT_NE(tile, nullptr);
    TileBar& bar = *scene->tileBar;
    const glm::vec3 from = tile->node->WorldPosition(), target = bar.tile_Slots[0];
    ASSERT_EQ(bar.slots, 0);
    Ask(R"({"cmd":"tap","tile":)" + std::to_string(tile->id) + "}");
    ASSERT_TRUE(tile->CompareState(TILE_STATE::MOVEMENT));
    float bow = 0.0f, lifted = 0.0f;
    double flown = 0;
    const glm::vec2 a{from.x, from.z}, b{target.x, target.z};
    const glm::vec2 along = glm::normalize(b - a);
    while (tile->CompareState(TILE_STATE::MOVEMENT) && flown < 1.0) {
        Step(1.0 / 60.0);
        flown += 1.0 / 60.0;
        const glm::vec3 p = tile->node->WorldPosition();
        // Off the straight line in the table's plane (as the player sees it from above) ...
        const glm::vec2 off = glm::vec2(p.x, p.z) - a;
        bow = std::max(bow, std::abs(off.x * along.y - off.y * along.x));
        // ... but never lifted off it, where its shadow would fall aside onto other tiles.
        lifted = std::max(lifted, p.y - std::max(from.y, target.y));
    }
    EXPECT_NEAR(flown, 0.2, 1.5 / 60.0) << "the flight keeps its 0.2 s";
    EXPECT_EQ(tile->node->WorldPosition(), target) << "and its landing point";
    EXPECT_GT(bow, 0.5f * E().Values().flight.lift) << "on an arc";
    EXPECT_LT(lifted, 0.01f) << "the arc lies in the table's plane";
    ASSERT_TRUE(tile->CompareState(TILE_STATE::SUSPEND));
    Step(E().Values().flight.squashSeconds * 0.3);
    EXPECT_GT(tile->node->localScale.x, tile->scaleBase.x) << "squashed wide on landing";
    EXPECT_LT(tile->node->localScale.y, tile->scaleBase.y);
    Step(E().Values().flight.squashSeconds);
    EXPECT_EQ(tile->node->localScale, tile->scaleBase) << "and back to its shape";
}

TEST_F(EffectsFixture, AMeldGlowsOnItsSlotsAndBurstsWhereItVanishes) {
    StartLevel();
    platform::ParticleWidget* fx = E().Particles();
    ASSERT_NE(fx, nullptr);
    const std::vector<glm::vec3> slots = {scene->tileBar->tile_Slots[0], scene->tileBar->tile_Slots[1]};
    E().MeldLeaves(slots, scene->tileBar->center_Pos, 0.7f);
    const int glows = fx->LiveCount();
    EXPECT_EQ(glows, 2 * E().Values().slotGlow.count);
    Step(0.69);
    EXPECT_LE(fx->LiveCount(), glows) << "no burst before the tiles vanish";
    Step(0.03);
    const auto& d = E().Values();
    EXPECT_GE(fx->LiveCount(), d.meldSparks.count + d.meldStars.count);
    Step(2.0);
    EXPECT_EQ(fx->LiveCount(), 0) << "every particle dies and frees its slot";
}

TEST_F(EffectsFixture, EffectsLeaveTheGamesRandomStreamAndStateAlone) {
    StartLevel();
    const std::mt19937_64 before = platform::Random::Engine();
    const std::string state = Ask(R"({"cmd":"state"})").dump();
    E().MeldLeaves({scene->tileBar->tile_Slots[0]}, scene->tileBar->center_Pos, 0.1f);
    E().ComboBanner(4);
    E().WinCelebration("result_win_level", 2.0f);
    scene->app.routines.StopAll(nullptr);  // nothing of the game's own may run in between
    for (int i = 0; i < 40; ++i) E().Particles()->Advance(1.0f / 60.0f);
    EXPECT_TRUE(platform::Random::Engine() == before) << "the effects draw from a generator of their own";
    EXPECT_EQ(Ask(R"({"cmd":"state"})").dump(), state);
}

TEST_F(EffectsFixture, AWinCelebratesOverTheTableUntilTheResultOpens) {
    StartLevel();
    C().Show_MatchFX(1, true);  // the last meld's caption
    G().Game_Result(true, true);
    EXPECT_FALSE(C().text_Fxs[1]->ActiveSelf()) << "the win's caption takes its place";
    TextWidget* title = E().WinTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->ActiveSelf());
    EXPECT_EQ(title->text, "恭喜通关");
    Step(0.5);
    EXPECT_GT(E().Particles()->LiveCount(), 40) << "confetti and stars over the table";
    EXPECT_FALSE(Open(GAME_POPUP::RESULT));
    // Never over the HUD: nothing shows above the combo meter while the celebration plays.
    const float hud = scene->ui->canvas.Root().Find("Game/Hud/Batter")->CanvasRect().Bottom();
    // (once the last meld's banner and its sparks, which stand over the meter, have gone)
    Step(0.4);
    float highest = 1e9f;
    for (int i = 0; i < 10; ++i) {
        Step(0.1);
        for (const platform::Particle& p : E().Particles()->Pool())
            if (p.live && p.Alpha() > 0.05f) highest = std::min(highest, p.pos.y - p.Size() * 0.5f);
    }
    EXPECT_GE(highest, hud - 45.0f) << "a particle crossed the HUD";
    Step(0.05);
    EXPECT_FALSE(title->ActiveSelf()) << "the caption is gone before the result opens";
    Step(0.1);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT)) << "the result still opens 2 s after the win";
    // The next deal starts on a clean table (a bonus gift may lie over the result's buttons).
    G().Game_Retry();
    Step(2.0);
    EXPECT_EQ(E().Particles()->LiveCount(), 0);
    EXPECT_FALSE(title->ActiveSelf());
    EXPECT_FALSE(E().Banner()->ActiveSelf());
}

TEST_F(EffectsFixture, TapsGoThroughEveryEffectToTheTiles) {
    StartLevel();
    TileItem* tile = SomeTile();
    ASSERT_NE(tile, nullptr);
    glm::vec2 at{};
    {
        const Json state = Ask(R"({"cmd":"state"})");
        for (const auto& t : state["tiles"])
            if (t["id"] == tile->id) at = {t["screen"][0].get<float>(), t["screen"][1].get<float>()};
    }
    // The banner, the win caption and a burst laid over the tile (each places itself first).
    C().Show_MatchFX(1, true);
    E().ComboBanner(5);
    E().Banner()->position = at - glm::vec2(540.0f, -40.0f);  // its pivot is its bottom edge
    E().WinCelebration("result_win_level", 2.0f);
    E().WinTitle()->position = at - glm::vec2(540.0f, 0.0f);
    Step(0.35);
    ASSERT_TRUE(E().Banner()->ActiveSelf());
    ASSERT_TRUE(E().Banner()->CanvasRect().Contains(at));
    const Json tap = Ask(R"({"cmd":"tap","tile":)" + std::to_string(tile->id) + "}");
    EXPECT_EQ(tap["picked"], tile->id) << tap.dump();
}

TEST_F(EffectsFixture, TheShippedEffectDataLoadsAndBrokenDataSaysWhy) {
    const std::string shipped = FileText(scene->dataDir + "/effects.json");
    std::string error;
    ASSERT_TRUE(EffectItem::Parse(shipped, &error)) << error;
    nlohmann::json j = nlohmann::json::parse(shipped);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* expect;
    };
    const Case cases[] = {
        {"no meld section", [](nlohmann::json& d) { d.erase("meld"); }, "missing section 'meld'"},
        {"a bad emitter", [](nlohmann::json& d) { d["meld"]["sparks"]["shape"] = "cube"; }, "meld.sparks: field 'shape'"},
        {"a caption timing out of range", [](nlohmann::json& d) { d["caption"]["pop"] = -1; }, "caption: field 'pop'"},
        {"three combo scales", [](nlohmann::json& d) { d["combo"]["scales"] = {1, 2, 3}; }, "combo.scales: must list 4"},
        {"more than the pool", [](nlohmann::json& d) { d["win"]["confetti"]["count"] = 200; }, "exceed the 300 particles"},
    };
    for (const Case& c : cases) {
        nlohmann::json broken = j;
        c.breakIt(broken);
        error.clear();
        EXPECT_FALSE(EffectItem::Parse(broken.dump(), &error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(EffectItem::Parse("{", &error));
}

}  // namespace
