// The combo and the stars: quick melds pay 1, 2, 3, 4, 5, 5 stars; a slow one pays 1; the freeze
// holds the combo; too many stars in flight are credited at once; the multiplier dial.
#include "platform/core/app.h"
#include "ui_fixture.h"

namespace {
// Puts every test at the same start: game view, no stars and the combo at x1. The base SetUp runs
// first because C() needs the scene it builds.
struct ComboFixture : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        C().Show_GameView(GAME_VIEW::GAME);
        DataMgr::Game_Stars(0);
        C().batter.Init();
    }
};
}  // namespace

TEST_F(ComboFixture, SixQuickMeldsPayOneToFiveStars) {
    // A meld pays the combo as it stood before it, then raises it: the first pays 1 and leaves x2.
    // At x5 it stops growing, so the fifth and sixth both pay 5, 20 in all. Melds 1.5 s apart stay
    // well inside the six-second window.
    const int expected[] = {1, 2, 3, 4, 5, 5};
    int total = 0;
    for (int pay : expected) {
        const int before = DataMgr::Game_Stars();
        C().Show_MatchFX(1, true);
        Step(1.5);  // every star has landed 1.4 s after its meld
        EXPECT_EQ(DataMgr::Game_Stars() - before, pay);
        total += pay;
    }
    EXPECT_EQ(DataMgr::Game_Stars(), total);
    EXPECT_EQ(C().game_Info.text_Stars->text, std::to_string(total));
    EXPECT_EQ(C().batter.batter_Text->text, "x5");
    // Each landed star must hand its sprite back, or later melds would run short.
    EXPECT_TRUE(C().stars.usedItems.empty());
}

TEST_F(ComboFixture, TheComboDrainsAfterSixSecondsUnlessFrozen) {
    C().Show_MatchFX(0, true);
    EXPECT_EQ(C().batter.batter_Count, 2);
    Step(6.1);
    EXPECT_EQ(C().batter.batter_Count, 1);
    EXPECT_EQ(C().batter.batter_Text->text, "x1");

    C().batter.SetBatterState(true);
    // Melds come at 0, 10 and 20 s and the loop ends at 25 s. The gaps exceed six seconds, yet the
    // combo climbs from 1 to 4 because the freeze holds it.
    for (int i = 0; i < 3; ++i) {
        C().Show_MatchFX(0, true);
        Step(i < 2 ? 10.0 : 5.0);
    }
    EXPECT_EQ(C().batter.batter_Count, 4);
    EXPECT_TRUE(C().batter.freezing);
    Step(5.1);  // 30 s after the freeze began it lets go
    EXPECT_FALSE(C().batter.freezing);
    EXPECT_EQ(C().batter.batter_Count, 4);
    // Once the freeze is over the drain works again, and one window takes the combo from 4 right
    // down to 1, not just to 3.
    Step(6.1);
    EXPECT_EQ(C().batter.batter_Count, 1);
    C().batter.Init();
    EXPECT_EQ(C().batter.batter_Count, 1);
    EXPECT_FALSE(C().batter.freezing);
}

TEST_F(ComboFixture, StarsBeyondTheSpritesAreCreditedAtOnce) {
    ASSERT_EQ(C().stars.stars.size(), 20u);
    C().stars.Show_Stars(18);
    EXPECT_EQ(C().stars.usedItems.size(), 18u);
    C().stars.Show_Stars(5);
    // With 18 of 20 sprites flying only two are free, too few for five. The whole batch is
    // credited at once instead of being split: a split would show 3 here.
    EXPECT_EQ(DataMgr::Game_Stars(), 5);
    Step(1.5);
    // The 18 that flew are added on landing: 5 + 18 = 23.
    EXPECT_EQ(DataMgr::Game_Stars(), 23);
    EXPECT_TRUE(C().stars.usedItems.empty());
}

TEST_F(ComboFixture, MeldFxShowsOneCaptionAndItsSound) {
    Events();
    const std::pair<int, const char*> cases[] = {{0, "CHI"}, {1, "PENG"}, {2, "GANG"}};
    for (auto [type, clip] : cases) {
        C().Show_MatchFX(type, true);
        // The type is the index of its caption. All four are checked, so the previous meld's
        // caption must be gone as well.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(C().text_Fxs[i]->ActiveSelf(), i == type);
        EXPECT_EQ(Events()["sounds"], Json::array({clip}));
    }
    C().Show_MatchFX(1, false);  // the auto-match's first meld: stars and combo, no caption
    EXPECT_EQ(Events()["sounds"], Json::array());
    // Three captioned melds and this silent one raise the combo from 1 to 5, so the false flag
    // drops only caption and sound.
    EXPECT_EQ(C().batter.batter_Count, 5);
}

TEST(MultiplierDial, ZonesAndReversal) {
    // Each zone includes its upper bound: 60 still gives 2, 61 gives 3.
    const std::pair<float, int> zones[] = {{0, 2}, {60, 2}, {61, 3}, {125, 3}, {126, 4}, {160, 4}, {161, 5}, {183, 5}};
    for (auto [a, m] : zones) EXPECT_EQ(MultiplierItem::ZoneOf(a), m) << a;

    platform::App app(true);
    MultiplierItem dial;
    // The dial needs only the app to swing; the other pointers may be null.
    dial.Setup(&app, nullptr, nullptr, nullptr);
    dial.SetMultiplier(true);
    float lo = 0, hi = 0;
    for (int i = 0; i < 200; ++i) {
        app.Frame();
        lo = std::min(lo, dial.currentAngle);
        hi = std::max(hi, dial.currentAngle);
    }
    // Both turning points must be met exactly, so the swing reaches 183 and -3 and passes neither.
    EXPECT_EQ(hi, 183.0f);
    EXPECT_EQ(lo, -3.0f);
    dial.SetMultiplier(false);
    const float stopped = dial.currentAngle;
    app.RunFor(1.0);
    EXPECT_EQ(dial.currentAngle, stopped);
}
