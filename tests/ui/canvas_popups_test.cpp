// Views and popups: exclusive against overlay popups, the bridge codes and the banner call,
// the menu's challenge entry, and the layouts: every file loads and binds, and a missing
// widget is reported by path.
#include "platform/widgets/widget_loader.h"
#include "ui/localization_manager.h"
#include "ui_fixture.h"

// The second argument decides how a popup opens: true closes whatever is open first, false lays
// the new one over it. NONE with false closes the overlay alone, so RESULT has to outlive VITALITY
// here.
TEST_F(UiFixture, OverlayClosesAloneAndExclusiveReplacesAll) {
    C().Show_GamePopup(GAME_POPUP::RESULT, true);
    C().Show_GamePopup(GAME_POPUP::VITALITY, false);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));
    EXPECT_TRUE(Open(GAME_POPUP::VITALITY));
    C().Show_GamePopup(GAME_POPUP::NONE, false);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));
    EXPECT_FALSE(Open(GAME_POPUP::VITALITY));
    // Closing the overlay again hides an already hidden popup: nothing changes.
    C().Show_GamePopup(GAME_POPUP::NONE, false);
    EXPECT_TRUE(Open(GAME_POPUP::RESULT));

    // The overlay goes back up first, so that two popups are open when the exclusive SHOP arrives
    // and both must go.
    C().Show_GamePopup(GAME_POPUP::VITALITY, false);
    C().Show_GamePopup(GAME_POPUP::SHOP, true);
    // The whole list is compared, so a popup that was hidden but left in open_Popups fails here.
    // The state command must report the same list by name.
    EXPECT_EQ(C().open_Popups, std::vector<GAME_POPUP>{GAME_POPUP::SHOP});
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["popups"], Json::array({"SHOP"}));
}

TEST_F(UiFixture, BridgeCodesAndBannerRemoval) {
    // Reading the events also empties them. This result is dropped so that host calls made during
    // launch don't count in the first comparison below.
    Events();
    // Codes are not unique: RESULT and ARCADERESULT share 3, GIFT_1 and ARCADEUNLOCK share 13. The
    // host can't tell such a pair apart by the code.
    const std::pair<GAME_POPUP, int> codes[] = {
        {GAME_POPUP::RESULT, 3}, {GAME_POPUP::ARCADERESULT, 3}, {GAME_POPUP::SETTING, 4}, {GAME_POPUP::RULE, 6},
        {GAME_POPUP::SELECTED, 8}, {GAME_POPUP::SHOP, 9}, {GAME_POPUP::GIFT, 10}, {GAME_POPUP::RANKING, 11},
        {GAME_POPUP::MISSION, 12}, {GAME_POPUP::GIFT_1, 13}, {GAME_POPUP::ARCADEUNLOCK, 13}};
    for (auto [popup, code] : codes) {
        C().Show_GamePopup(popup, true);
        // Comparing the full array also rejects extra calls: replacing the previous popup must not
        // send anything of its own.
        EXPECT_EQ(Events()["host"], Json::array({{{"call", "changeState"}, {"arg", code}}})) << GamePopupName(popup);
    }
    // BOX and VITALITY have no code, so opening them leaves the host unaware, whether exclusive or
    // overlaid.
    C().Show_GamePopup(GAME_POPUP::BOX, true);
    C().Show_GamePopup(GAME_POPUP::VITALITY, false);
    EXPECT_EQ(Events()["host"], Json::array());

    // The state is assigned directly, without the usual transition, so any host call seen here
    // could come only from closing the popups. Just the GAME state below sends destroyBanner.
    for (GAME_STATE s : {GAME_STATE::MENU, GAME_STATE::PAUSED}) {
        G().state = s;
        C().Show_GamePopup(GAME_POPUP::NONE, true);
        EXPECT_EQ(Events()["host"], Json::array());
    }
    G().state = GAME_STATE::GAME;
    C().Show_GamePopup(GAME_POPUP::NONE, true);
    EXPECT_EQ(Events()["host"], Json::array({{{"call", "destroyBanner"}}}));

    C().Show_GameView(GAME_VIEW::MENU);
    C().Show_GameView(GAME_VIEW::CHALLENGE);
    // Views use the same changeState call as popups, with 1 for MENU and 5 for CHALLENGE. Both are
    // read in one go, which checks their order too.
    EXPECT_EQ(Events()["host"],
              Json::array({{{"call", "changeState"}, {"arg", 1}}, {{"call", "changeState"}, {"arg", 5}}}));
}

TEST_F(UiFixture, MenuShowsTheChallengeAfterLevelNine) {
    // The two values sit on either side of the threshold: 9 keeps the challenge locked, 10 opens
    // it.
    for (auto [unlocks, open] : {std::pair{9, false}, std::pair{10, true}}) {
        // Progress is stored before Show_Menu, because that call is what brings the entries in
        // line with it.
        DataMgr::Level_Unlocks(unlocks);
        C().Show_Menu();
        EXPECT_EQ(C().menu_Info.obj_Challenge->ActiveSelf(), open) << unlocks;
        // The locked entry must be the exact opposite of the open one, so the menu never shows
        // both or neither.
        EXPECT_EQ(C().menu_Info.obj_ChallengeLocked->ActiveSelf(), !open) << unlocks;
        EXPECT_TRUE(C().menu_Info.obj_ArcadeMode->ActiveSelf());
    }
    DataMgr::Level(7);
    C().Show_Menu();
    // The stored level appears as it is, with no offset: 7 gives "第 7 关".
    EXPECT_EQ(C().menu_Info.text_MenuLevel->text, "第 7 关");
    EXPECT_EQ(C().view, GAME_VIEW::MENU);
    EXPECT_FALSE(C().menu_Info.obj_SettingBtns->ActiveSelf());
}

TEST_F(UiFixture, OneTimeRewardsLockTheirButtonOnceClaimed) {
    EXPECT_EQ(Click("InstallReward"), "");
    Step(0.4);  // the popup's opening animation
    EXPECT_EQ(Click("GetInstallReward"), "");
    // The claim is recorded and the button locked before any more time runs, which leaves no gap
    // for a second tap to claim again. The prop counts are read only after another 0.2 s.
    EXPECT_TRUE(DataMgr::InstalledReward());
    EXPECT_FALSE(C().installed_Info.receiveBtn->interactable);
    EXPECT_EQ(C().installed_Info.receiveText->text, "已领取");
    Step(0.2);
    EXPECT_EQ(DataMgr::Prop1_Count(), 3);
    EXPECT_EQ(DataMgr::Prop2_Count(), 3);
    EXPECT_EQ(DataMgr::Prop3_Count(), 1);
    // Click returns an empty string on success and a reason otherwise. Looking for "interactable"
    // shows that the lock refused the tap, not some other obstacle.
    EXPECT_NE(Click("GetInstallReward").find("interactable"), std::string::npos);
}

// Every layout file loads, every bound path exists, every localised text has its key.
TEST(UiLayouts, EveryViewAndPopupLoadsAndBinds) {
    LaunchOptions o;
    o.headless = true;
    MainScene scene(o, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    // The cast from a running index relies on the view values being contiguous from 0 up to
    // kViewCount.
    for (int i = 0; i < kViewCount; ++i)
        EXPECT_NE(scene.ui->canvas.Find(ViewRootName(static_cast<GAME_VIEW>(i))), nullptr);
    for (int i = 0; i < kPopupCount; ++i)
        EXPECT_NE(scene.ui->canvas.Find(PopupRootName(static_cast<GAME_POPUP>(i))), nullptr);

    // Missing keys are collected and compared once at the end, so a single failure lists them all
    // with their paths.
    std::vector<std::string> missing;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(platform::Widget&)> walk = [&](platform::Widget& w) {
        // As gives null for a widget of another kind. A text with an empty key has nothing to look
        // up and is skipped.
        if (auto* t = w.As<platform::TextWidget>(); t && !t->key.empty()) {
            const auto& m = LocalizationManager::GetInstance();
            if (!m.dic1.count(t->key)) missing.push_back(w.Path() + " (" + t->key + ")");
        }
        if (auto* b = w.As<platform::ButtonWidget>()) {
            // Buttons a finger must hit: at least 130 canvas units (48 dp) each way.
            EXPECT_GE(b->size.x, 130) << w.Path();
            EXPECT_GE(b->size.y, 130) << w.Path();
        }
        for (auto& c : w.Children()) walk(*c);
    };
    walk(scene.ui->canvas.Root());
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(UiLayouts, AMissingWidgetIsAStartUpErrorNamingIt) {
    platform::Canvas canvas;
    ASSERT_EQ(platform::LoadUiFolder(QUORBEL_SOURCE_DATA_DIR "/ui", canvas.Root()), "");
    platform::Widget* hud = canvas.Find("Game/Hud/TimerBox");
    // Only the child goes and TimerBox stays, so the error has to give the full path of the
    // missing widget, not that of its parent.
    hud->Detach(hud->Child("Timer"));
    platform::App app(true);
    CanvasMgr c(app, canvas.Root());
    const std::string error = c.Bind();
    EXPECT_NE(error.find("Game/Hud/TimerBox/Timer"), std::string::npos) << error;
    // The stand-in keeps the display working instead of crashing later.
    c.Update_Timer();
}
