// The button dispatch by state: settings, rules with the first-pick tip, Next with and without
// vitality, unknown names; and the clock text.
#include "board/tile_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/message_mgr.h"
#include "ui_fixture.h"

// Presses buttons by name and checks the game state, open popups, messages, sounds and saved
// counts that follow. The same name can act differently by state, so a test first sets the state,
// mode or stored values it needs. Events() hands over what was recorded since its last call, so a
// test drains it before the action it measures. The clock text is tested on its own, without a
// scene.
TEST_F(UiFixture, SettingOpensAndClosesByState) {
    ASSERT_EQ(G().state, GAME_STATE::MENU);
    C().Button_Click("Setting");
    EXPECT_TRUE(Open(GAME_POPUP::SETTING));
    C().Button_Click("SettingClose");
    EXPECT_FALSE(Open(GAME_POPUP::SETTING));
    EXPECT_EQ(G().state, GAME_STATE::MENU);

    G().state = GAME_STATE::GAME;
    C().Button_Click("Setting");
    EXPECT_EQ(G().state, GAME_STATE::PAUSED);
    EXPECT_TRUE(Open(GAME_POPUP::SETTING));
    C().Button_Click("SettingClose");
    EXPECT_EQ(G().state, GAME_STATE::GAME);
    EXPECT_FALSE(Open(GAME_POPUP::SETTING));

    // Here both buttons must do nothing at all: no popup opens, and the state is not turned into
    // PAUSED, which a later close could not undo correctly.
    for (GAME_STATE s : {GAME_STATE::SELECTED, GAME_STATE::LVUP, GAME_STATE::RESULT}) {
        G().state = s;
        C().Button_Click("Setting");
        C().Button_Click("Rule");
        EXPECT_FALSE(Open(GAME_POPUP::SETTING));
        EXPECT_FALSE(Open(GAME_POPUP::RULE));
        EXPECT_EQ(G().state, s);
    }
}

TEST_F(UiFixture, RuleCloseShowsTheFirstPickTipOncePerFreshLevel) {
    TileMgr::Instance->first_Tips = true;
    G().mode = GAME_MODE::LEVEL;
    G().state = GAME_STATE::GAME;
    Events();
    C().Button_Click("Rule");
    C().Button_Click("RuleClose");
    EXPECT_TRUE(MessageMgr::ShowTips());
    EXPECT_EQ(Events()["messages"], Json::array({"点击选择麻将，进行匹配消除"}));
    // Waits out the tip. By then first_Tips is false, so the second pass through the rules stays
    // silent.
    Step(3.5);
    EXPECT_FALSE(MessageMgr::ShowTips());
    EXPECT_FALSE(TileMgr::Instance->first_Tips);
    C().Button_Click("Rule");
    C().Button_Click("RuleClose");
    EXPECT_FALSE(MessageMgr::ShowTips());
    // The first tip was already read out by the earlier Events() call, so an empty list means no
    // message was sent since.
    EXPECT_EQ(Events()["messages"], Json::array());
}

TEST_F(UiFixture, NextNeedsVitality) {
    DataMgr::Level(7);
    VitalityMgr::Vitality(0);
    C().Button_Click("Next");
    EXPECT_TRUE(Open(GAME_POPUP::VITALITY));
    EXPECT_EQ(DataMgr::Level(), 7);
    EXPECT_EQ(G().state, GAME_STATE::MENU);

    VitalityMgr::Vitality(3);
    // Closes the vitality popup left by the refused press, so the second press starts from a bare
    // menu.
    C().Show_GamePopup(GAME_POPUP::NONE, true);
    C().Button_Click("Next");
    EXPECT_EQ(DataMgr::Level(), 8);
    EXPECT_EQ(VitalityMgr::Vitality(), 2);
    // The level and the vitality change at once with the press, but the table is looked for after
    // the change of view has had time to finish.
    Step(2.0);
    EXPECT_EQ(C().view, GAME_VIEW::GAME);
    EXPECT_EQ(C().game_Info.text_Level->text, "关卡：8");
}

TEST_F(UiFixture, UnknownNamesOnlyClickAndVideosCount) {
    Events();
    C().Button_Click("NoSuchName");
    EXPECT_EQ(Events()["sounds"], Json::array({"CLICK"}));
    EXPECT_FALSE(C().KnowsButton("NoSuchName"));
    for (const char* n : {"LevelMode", "GetCommonUse", "BoxDouble", "ArcadeDouble", "ShopProp4"})
        EXPECT_TRUE(C().KnowsButton(n)) << n;

    // The first press pays one prop and counts one video. After a skipped video the same press
    // must leave the count at 4.
    const int before = DataMgr::Rewarded_Count();
    C().Button_Click("ShopProp2");
    EXPECT_EQ(DataMgr::Prop2_Count(), 4);
    EXPECT_EQ(DataMgr::Rewarded_Count(), before + 1);
    EXPECT_EQ(Ask(R"({"cmd":"video","outcome":"skipped"})")["ok"], true);
    C().Button_Click("ShopProp2");
    EXPECT_EQ(DataMgr::Prop2_Count(), 4);
}

TEST(CanvasClock, TimerText) {
    // Seconds are cut, not rounded: 690.4 gives 11 minutes and 30 seconds, and 599.99 is still
    // 09:59. A time just below zero shows 00:00 and no minus sign.
    const std::pair<float, const char*> cases[] = {
        {720.0f, "12:00"}, {690.4f, "11:30"}, {600.0f, "10:00"}, {599.99f, "09:59"},
        {59.9f, "00:59"},  {5.0f, "00:05"},   {-0.04f, "00:00"}, {0.0f, "00:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(CanvasMgr::TimerText(t), text) << t;
}

TEST_F(UiFixture, TheSlotRewardButtonsFollowTheBar) {
    EXPECT_EQ(Click("LevelMode"), "");
    Step(3.0);
    EXPECT_EQ(Click("RuleClose"), "");
    Step(0.5);
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["bar"]["capacity"], 6);
    // Click returns an empty string when the press went through and a reason when it did not.
    // Taking the seventh slot hides its own button and brings up the one for the eighth.
    EXPECT_EQ(Click("SlotReward7"), "");
    Step(0.1);
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["bar"]["capacity"], 7);
    EXPECT_FALSE(W("Game/Hud/TileBar/SlotReward7")->ActiveSelf());
    EXPECT_TRUE(W("Game/Hud/TileBar/SlotReward8")->ActiveSelf());
    C().Show_GameView(GAME_VIEW::MENU);
    EXPECT_NE(Click("SlotReward8"), "") << "the bar's overlay leaves with the table";
}
