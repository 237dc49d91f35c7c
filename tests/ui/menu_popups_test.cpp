// The menu's popups as the player opens them from the menu: the box popups show the menu's
// own progress under their own titles, the ranking footer the player's total, and the vitality
// popup a title that says why it opened.
#include "game/game_mgr.h"
#include "progress/box_mgr.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui_fixture.h"

TEST_F(UiFixture, BoxPopupsShowTheMenusProgressUnderTheirOwnTitles) {
    BoxMgr::LevelCount = 2;
    BoxMgr::StarCount = 19;
    const struct {
        const char* button;
        const char* progress;
        const char* title;
        float fill;
        const char *each, *status;
    } boxes[] = {{"LevelBox", "2/5", "关卡宝箱", 0.4f, "x2", "再通关 3 关即可开启"},
                 {"StarBox", "19/500", "星星宝箱", 0.038f, "x1", "还差 481 颗星星即可开启"}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.button);
        C().Show_Menu();
        Step(0.1);
        const std::string menu = Text(std::string("Menu/Side/") + b.button + "/Progress");
        ASSERT_EQ(menu, b.progress);
        ASSERT_EQ(Click(b.button), "");
        Step(0.5);
        EXPECT_EQ(Text("Box/Panel/Progress/Text"), menu) << "the popup reads what the menu reads";
        EXPECT_FLOAT_EQ(W("Box/Panel/Progress/Back/Fill")->As<platform::ImageWidget>()->fillAmount, b.fill);
        EXPECT_EQ(Text("Box/Panel/Title"), b.title);
        EXPECT_EQ(Text("Box/Panel/Contents/Row/Item3/Count"), b.each) << "what the box pays";
        EXPECT_EQ(Text("Box/Panel/UnCompleted"), b.status);
        EXPECT_TRUE(W("Box/Panel/GoPlay")->Visible()) << "filling: the way to fill it";
        EXPECT_EQ(Click("BoxClose"), "");
    }
    // Only a box nearly full says so; a full one offers its claim instead of a level.
    BoxMgr::StarCount = 450;
    ASSERT_EQ(Click("StarBox"), "");
    Step(0.5);
    EXPECT_EQ(Text("Box/Panel/UnCompleted"), "继续努力，宝箱就要满了");
    EXPECT_EQ(Click("BoxClose"), "");
    BoxMgr::LevelCount = 5;
    ASSERT_EQ(Click("LevelBox"), "");
    Step(0.5);
    EXPECT_FALSE(W("Box/Panel/GoPlay")->Visible());
    EXPECT_TRUE(W("Box/Panel/Buttons")->Visible());
}

TEST_F(UiFixture, TheRankingFooterShowsThePlayersStars) {
    DataMgr::TotalStars(19);
    ASSERT_EQ(Click("Ranking"), "");
    Step(0.5);
    EXPECT_EQ(Text("Ranking/Panel/Mine"), "19");
    bool rowShown = false;
    for (int i = 0; i < 10; ++i) {
        const std::string row = "Ranking/Panel/List/Content/Row" + std::to_string(i);
        const bool mine = Text(row + "/Name") == "我";
        EXPECT_EQ(W(row + "/Mine")->ActiveSelf(), mine) << "only the player's row is marked";
        if (mine) {
            EXPECT_EQ(Text(row + "/Stars"), "19");
            rowShown = true;
        }
    }
    EXPECT_TRUE(rowShown);
    EXPECT_EQ(Text("Ranking/Panel/Header/Rank"), "排名");
}

// The arcade notice's own button acknowledges it and goes straight into the round.
TEST_F(UiFixture, TheArcadeNoticeLeadsIntoTheArcade) {
    C().Show_Menu();
    C().Show_GamePopup(GAME_POPUP::ARCADEUNLOCK, true);
    Step(0.5);
    ASSERT_EQ(Click("ArcadeUnlockPlay"), "");
    EXPECT_TRUE(DataMgr::ArcadeUnlock());
    EXPECT_FALSE(Open(GAME_POPUP::ARCADEUNLOCK));
    EXPECT_TRUE(GameMgr::CompareMode(GAME_MODE::ARCADE));
    EXPECT_TRUE(GameMgr::CompareState(GAME_STATE::READY));
}

TEST_F(UiFixture, TheVitalityPopupIsTitledByWhyItOpened) {
    VitalityMgr::Vitality(4);
    ASSERT_EQ(Click("Vitality"), "");  // the menu's "+"
    Step(0.5);
    EXPECT_EQ(Text("Vitality/Panel/Title"), "补充体力");
    ASSERT_EQ(Click("VitalityClose"), "");

    VitalityMgr::Vitality(0);
    Step(0.1);
    ASSERT_EQ(Click("LevelMode"), "");  // starting a level without energy
    Step(0.5);
    ASSERT_TRUE(Open(GAME_POPUP::VITALITY));
    EXPECT_EQ(Text("Vitality/Panel/Title"), "体力不足");
}
