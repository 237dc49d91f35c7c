// The menu's popups as the player opens them from the menu: the box popups show the menu's
// own progress under their own titles, the ranking footer the player's total, and the vitality
// popup a title that says why it opened.
#include "progress/box_mgr.h"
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
    } boxes[] = {{"LevelBox", "2/5", "关卡宝箱", 0.4f}, {"StarBox", "19/500", "星星宝箱", 0.038f}};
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
        EXPECT_EQ(Click("BoxClose"), "");
    }
}

TEST_F(UiFixture, TheRankingFooterShowsThePlayersStars) {
    DataMgr::TotalStars(19);
    ASSERT_EQ(Click("Ranking"), "");
    Step(0.5);
    EXPECT_EQ(Text("Ranking/Panel/Mine"), "19");
    bool rowShown = false;
    for (int i = 0; i < 10; ++i) {
        const std::string row = "Ranking/Panel/List/Content/Row" + std::to_string(i);
        if (Text(row + "/Name") == "我") {
            EXPECT_EQ(Text(row + "/Stars"), "19");
            rowShown = true;
        }
    }
    EXPECT_TRUE(rowShown);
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
