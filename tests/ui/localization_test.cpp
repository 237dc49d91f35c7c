// The translation table's line format, the first language by channel, the language switch with
// the texts that follow it, and the sound switches.
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "platform/core/resources.h"
#include "progress/data_mgr.h"
#include "ui/button_mgr.h"
#include "ui/localization_manager.h"
#include "ui/message_mgr.h"
#include "ui/project_data.h"
#include "ui/sound_mgr.h"
#include "ui_fixture.h"

TEST(LangTable, LineFormat) {
    LangTable t = ParseLangTable("a=甲=A\nb=乙=B=extra\nc=丙=C\r");
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(t.dic1["b"], "乙");
    EXPECT_EQ(t.dic2["b"], "B");  // a fourth field is ignored
    EXPECT_EQ(t.dic2["c"], "C\r");  // a carriage return belongs to its field
    EXPECT_EQ(ParseLangTable("a=甲=A\n").error, "");  // an editor's final line feed

    const std::pair<const char*, const char*> broken[] = {
        {"a=甲=A\n\nb=乙=B", "line 2: empty line"},
        {"a=甲=A\nb=乙", "line 2: has 2 field(s)"},
        {"=甲=A", "line 1: empty key"},
        {"a=甲=A\na=又=Again", "line 2: key 'a' already defined on line 1"},
    };
    for (auto [text, problem] : broken) {
        LangTable b = ParseLangTable(text);
        EXPECT_NE(b.error.find(problem), std::string::npos) << text << " -> " << b.error;
        EXPECT_EQ(b.dic1.count("a"), text[0] == '=' ? 0u : 1u) << "good lines are kept";
    }
}

TEST(LangTable, TheShippedTableIsSound) {
    platform::Resources res(QUORBEL_SOURCE_DATA_DIR);
    auto text = res.LoadText("My/lang");
    ASSERT_TRUE(text);
    LangTable t = ParseLangTable(*text);
    EXPECT_EQ(t.error, "");
    for (auto& [key, zh] : t.dic1) {
        EXPECT_FALSE(zh.empty()) << key;
        EXPECT_FALSE(t.dic2[key].empty()) << key;
    }
}

TEST(Localization, FirstLanguageFollowsTheChannel) {
    const std::pair<const char*, const char*> cases[] = {{"overseas", "en"}, {"xiaomi", "zh"}, {"none", "zh"}};
    for (auto [channel, lang] : cases) {
        auto prefs = platform::Prefs::InMemory();
        std::string ch = channel;
        LocalizationManager::Setup(prefs.get(), "hi=你好=Hello", [ch] { return ch; });
        EXPECT_EQ(LocalizationManager::GetInstance().language, lang) << channel;
        EXPECT_EQ(prefs->GetString("lang", ""), lang);
        // A stored choice wins over the channel.
        prefs->SetString("lang", "zh");
        LocalizationManager::Setup(prefs.get(), "hi=你好=Hello", [] { return std::string("overseas"); });
        EXPECT_EQ(Tr("hi"), "你好");
    }
    LocalizationManager::Reset();
}

// Both switches rewrite at once, before any frame runs: the keyed texts of the layouts and the
// ones code filled in (menu level line, one-time reward labels, HUD level, an open tip, the
// player's ranking row).
TEST_F(UiFixture, BothLanguageSwitchesRewriteEveryTextAtOnce) {
    DataMgr::Level(3);
    C().Show_Menu();
    C().Set_LevelInfo(RULE_TYPE::KEZI);
    MessageMgr::ShowTipsKey("tip_first_pick");
    SetKeyText(C().arcade_Info.text_Fill, "arcade_fill", {"7"});
    const std::pair<const char*, const char*> texts[] = {
        {"Menu/Center/LevelMode/Label", "Play"},
        {"Setting/Panel/Title", "Settings"},
        {"Menu/Center/LevelText", "Level 3"},
        {"Installed/Panel/GetInstallReward/Label", "Claim"},
        {"Game/Hud/Level", "Level 3"},
        {"Arcade/FillText", "Gold: 7"},
        {"Messages/Tips/Text", "Tap tiles to pick them and make melds"},
    };
    auto expectAll = [&](bool english, const char* how) {
        for (auto [path, en] : texts) {
            auto* t = W(path) ? W(path)->As<platform::TextWidget>() : nullptr;
            ASSERT_TRUE(t) << path;
            if (english)
                EXPECT_EQ(t->text, en) << how << ": " << path;
            else
                EXPECT_NE(t->text, en) << how << ": " << path;
        }
    };
    expectAll(false, "Chinese first");
    C().Button_Click("Setting");
    Step(0.4);
    ASSERT_EQ(Click("LanguageSwitch"), "");
    EXPECT_EQ(scene->prefs->GetString("lang", ""), "en");
    expectAll(true, "settings switch");
    ButtonMgr lang(nullptr, ButtonMgr::BTN::LANG);
    lang.OnClick();  // the channel's LANG button
    EXPECT_EQ(scene->prefs->GetString("lang", ""), "zh");
    expectAll(false, "channel button");
}

// The language walk costs nothing on a frame where nothing changed; a widget added to the
// canvas (a copied row) is translated on the next frame.
TEST_F(UiFixture, TheLanguageRefreshRunsOnlyWhenSomethingChanged) {
    LocalizedTree& tree = *scene->ui->localized;
    tree.Update();
    EXPECT_FALSE(tree.Update());
    EXPECT_FALSE(tree.Update());
    auto row = std::make_unique<platform::TextWidget>("Row");
    row->key = "menu_start";
    platform::TextWidget* added = static_cast<platform::TextWidget*>(W("Menu")->AddChild(std::move(row)));
    EXPECT_TRUE(tree.Update());
    EXPECT_EQ(added->text, "开始游戏");
    EXPECT_FALSE(tree.Update());
    // A copied template keeps its key and arguments and follows a later switch.
    SetKeyText(added, "menu_level", {"4"});
    auto* copy = static_cast<platform::TextWidget*>(W("Menu")->AddChild(added->Clone()));
    LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(copy->text, "Level 4");
}

TEST_F(UiFixture, SoundSwitchesFollowTheSettings) {
    Events();
    C().Button_Click("Setting");
    Step(0.4);
    EXPECT_EQ(Click("SwitchSound"), "");  // off: silent
    EXPECT_FALSE(DataMgr::Sound());
    Events();
    SoundMgr::PlayOneShot(Clips::TILE);
    SoundMgr::PlayLong(Clips::CREATE);
    EXPECT_EQ(Events()["sounds"], Json::array());
    auto* rec = scene->ui->Recorder();
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->MusicPlaying());
    EXPECT_EQ(Click("SwitchMusic"), "");
    EXPECT_FALSE(rec->MusicPlaying());
    EXPECT_EQ(Click("SwitchMusic"), "");
    EXPECT_TRUE(rec->MusicPlaying());
    EXPECT_EQ(rec->Music(), "BGM");
    EXPECT_EQ(Click("SwitchSound"), "");  // on: it clicks
    EXPECT_EQ(Events()["sounds"], Json::array({"CLICK"}));
    EXPECT_EQ(SoundMgr::GetClip(15), "");
}

TEST(ScreenFit, TallScreensMoveTheCameraAndOneElement) {
    ScreenMatchTool tall;
    tall.Fit(900, 1950);  // 19.5 : 9
    EXPECT_NEAR(tall.fieldOfView, 33.58f, 0.01f);
    EXPECT_NEAR(tall.cameraPos.z, -1.29f, 0.01f);
    ScreenMatchTool wide;
    wide.Fit(1080, 1920);
    EXPECT_EQ(wide.fieldOfView, 31.0f);
    EXPECT_EQ(wide.cameraPos.z, 0.7f);
    EXPECT_EQ(AdaptiveTool::OffsetY(900, 1950), -60.0f);
    EXPECT_EQ(AdaptiveTool::OffsetY(1080, 1920), 0.0f);
    EXPECT_NEAR(AdaptiveTool::OffsetY(1000, 1900), -30.0f, 1e-3f);
}

TEST_F(UiFixture, TheLoadingScreenNamesTheGame) {
    EXPECT_EQ(Text("Loading/Title"), "Quorbel");
    EXPECT_EQ(Text("Loading/Agency"), "著作权人：Velmontis");
    EXPECT_EQ(Text("Loading/Version"), "版本:1.5.0");
}
