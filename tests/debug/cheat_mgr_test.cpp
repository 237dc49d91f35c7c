// The developer panel: only with --cheats; Escape toggles it; each entry acts only in its own
// state; "上一关" stops at level 1; "难度提升" sweeps the table anywhere; Delete erases the save.
#include <gtest/gtest.h>

#include "board/tile_mgr.h"
#include "debug/cheat_mgr.h"
#include "game/game_mgr.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "scene/guide_scene.h"
#include "scene/main_scene.h"
#include "ui/ui_scene.h"

namespace {
using Json = Automation::Json;

struct Cheats : ::testing::Test {
    std::unique_ptr<MainScene> scene;
    void Launch(bool cheats) {
        LaunchOptions o;
        o.headless = o.automate = true;
        o.cheats = cheats;
        scene.reset();  // one scene at a time: the old one unbinds the store as it goes
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        ASSERT_EQ(scene->startError, "");
        DataMgr::GameGuide_1(false);
        Step(3.0);
        ASSERT_EQ(GameMgr::Instance->state, GAME_STATE::MENU);
    }
    Json Ask(const std::string& line) { return Json::parse(scene->automation.HandleLine(line)); }
    void Step(double s) { scene->app.RunFor(s); }
    Json Key(const char* k) { return Ask(std::string(R"({"cmd":"key","key":")") + k + "\"}"); }
    std::string Click(const std::string& b) {
        Json j = Ask(R"({"cmd":"click","button":")" + b + "\"}");
        return j["ok"] == true ? "" : j["error"].get<std::string>();
    }
    // Into play of level `level`, rules popup closed.
    void Play(int level) {
        DataMgr::Level(level);
        GameMgr::Instance->mode = GAME_MODE::LEVEL;
        GameMgr::Instance->Game_Ready(true, false, false);
        for (int i = 0; i < 400 && Ask(R"({"cmd":"state"})")["popups"] != Json::array({"RULE"}); ++i) Step(0.1);
        // The open panel covers the rules popup's button.
        const bool panel = CheatMgr::Instance && CheatMgr::Instance->PanelShown();
        if (panel) Key("Escape");
        Step(0.4);  // the rules popup has finished opening
        ASSERT_EQ(Click("RuleClose"), "");
        if (panel) Key("Escape");
        ASSERT_EQ(GameMgr::Instance->state, GAME_STATE::GAME);
    }
    Json Prefs() { return Ask(R"({"cmd":"prefs"})")["prefs"]; }
};
}  // namespace

TEST_F(Cheats, TheEntriesInPanelOrderAndEscapeToggles) {
    Launch(true);
    CheatMgr& c = *CheatMgr::Instance;
    ASSERT_EQ(c.events.size(), 29u);
    EXPECT_EQ(c.events.front().name, "槽位占满");
    EXPECT_EQ(c.events[10].name, "难度提升");
    EXPECT_EQ(c.events.back().name, "娱乐关卡重置");
    EXPECT_EQ(c.cheats->Children().size(), 30u);  // the template and one copy per entry
    EXPECT_NE(Click("下一关"), "") << "the panel starts hidden";
    Key("Escape");
    EXPECT_TRUE(c.PanelShown());
    Key("Escape");
    EXPECT_FALSE(c.PanelShown());
}

TEST_F(Cheats, AnEntryPressedInTheWrongStateChangesNothing) {
    Launch(true);
    Key("Escape");
    // Out of play the reward entries act.
    ASSERT_EQ(Click("通用奖励"), "");
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["reward_popups"], Json::array({"OTHER"}));
    Launch(true);
    Key("Escape");
    const Json before = Prefs();
    // In the menu: every in-play entry.
    for (const char* label : {"槽位占满", "时间耗尽", "清空槽位", "使用道具1", "使用道具4", "闯关成功", "上一关", "下一关",
                              "娱乐模式胜利", "娱乐模式失败"}) {
        ASSERT_EQ(Click(label), "") << label;
        Step(0.5);
        EXPECT_EQ(GameMgr::Instance->state, GAME_STATE::MENU) << label;
        EXPECT_EQ(Prefs(), before) << label;
    }
    // In play: the menu entries.
    Play(3);
    const Json playing = Prefs();
    for (const char* label : {"解锁下阶段", "解锁下一关", "星星数量+100", "广告次数+1", "通关次数+1", "体力值+1", "体力值-1"}) {
        ASSERT_EQ(Click(label), "") << label;
        EXPECT_EQ(GameMgr::Instance->state, GAME_STATE::GAME) << label;
        EXPECT_EQ(Prefs(), playing) << label;
    }
    for (const char* label : {"通用奖励", "宝箱奖励"}) {
        ASSERT_EQ(Click(label), "") << label;
        EXPECT_EQ(Ask(R"({"cmd":"state"})")["reward_popups"], Json::array()) << label << " in play";
    }
    // In play the in-play entries act.
    ASSERT_EQ(Click("槽位占满"), "");
    EXPECT_EQ(GameMgr::Instance->state, GAME_STATE::SELECTED);
}

TEST_F(Cheats, PreviousLevelStopsAtLevelOne) {
    Launch(true);
    Key("Escape");
    Play(1);
    ASSERT_EQ(Click("上一关"), "");
    Step(0.5);
    EXPECT_EQ(DataMgr::Level(), 1);
    EXPECT_EQ(GameMgr::Instance->state, GAME_STATE::GAME);
    ASSERT_EQ(Click("下一关"), "");
    EXPECT_EQ(DataMgr::Level(), 2);
}

TEST_F(Cheats, DifficultyUpInTheMenuStillClearsTheTable) {
    Launch(true);
    Key("Escape");
    TileMgr::Instance->Create_Tiles(3, 3, 0, static_cast<int>(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
    for (int i = 0; i < 100 && TileMgr::Instance->Spawning(); ++i) Step(0.1);
    Step(0.5);
    // Tiles left lying on the table behind the menu.
    GameMgr::Instance->state = GAME_STATE::MENU;
    ASSERT_GT(TileMgr::Instance->tiles_All.size(), 0u);
    ASSERT_EQ(Click("难度提升"), "");
    Step(0.1);
    EXPECT_EQ(TileMgr::Instance->tiles_All.size(), 0u);
    EXPECT_EQ(GameMgr::Instance->state, GAME_STATE::MENU);
}

TEST_F(Cheats, DeleteErasesTheSaveOnlyWithCheats) {
    Launch(false);
    DataMgr::TotalStars(123);
    EXPECT_EQ(CheatMgr::Instance, nullptr);
    EXPECT_EQ(scene->ui->canvas.Root().Child("Cheat"), nullptr);
    Key("Delete");
    Key("Escape");
    EXPECT_EQ(Prefs()["TotalStars"], 123);
    EXPECT_NE(Click("下一关"), "");

    Launch(true);
    DataMgr::TotalStars(123);
    DataMgr::Level_Unlocks(7);
    DataMgr::Prop1_Count(40);
    ASSERT_EQ(Prefs()["TotalStars"], 123);
    Key("Delete");
    EXPECT_FALSE(Prefs().contains("TotalStars"));
    // The running game reads the erased values, and a later write brings back none of the old.
    const Json s = Ask(R"({"cmd":"state"})");
    EXPECT_EQ(s["total_stars"], 0);
    EXPECT_EQ(s["level_unlocks"], 1);
    EXPECT_EQ(s["props"][0], 1);
    DataMgr::Prop1_Count(DataMgr::Prop1_Count() + 1);
    EXPECT_EQ(Prefs()["Prop1_Count"], 2);
    EXPECT_FALSE(Prefs().contains("LevelUnlocks"));
}
