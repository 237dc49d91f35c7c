// The app sent to the background and back, by SDL's own events pushed onto its queue: play
// pauses as the settings popup pauses it (level and arcade round), sound stops, the save is
// flushed, the pause outlasts the return, and the dated clocks catch up with the time away.
// Also the back button closing the top popup, and a resize reaching the refit hook.
#include "scene/app_lifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/automation_session.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "debug/cheat_mgr.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/vitality_mgr.h"
#include "scene/guide_scene.h"
#include "ui/canvas_mgr.h"
#include "ui/sound_mgr.h"
#include "ui/ui_scene.h"

using e2e::Json;

namespace {

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        dir = ::testing::TempDir() + "/lifecycle-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        s = std::make_unique<e2e::Session>(dir);
        ASSERT_TRUE(s->scene);
        s->scene->lifecycle->Events().systemSeconds = [this] { return systemNow; };
    }
    void TearDown() override {
        s.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    MainScene& Scene() { return *s->scene; }

    // Pushed onto SDL's queue and taken off it as the window's event pump takes them.
    void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            Scene().lifecycle->Events().HandleSdlEvent(e);
            Scene().input.HandleSdlEvent(e);
        }
    }
    void ToBackground() {
        Push(SDL_APP_WILLENTERBACKGROUND);
        Push(SDL_APP_DIDENTERBACKGROUND);
        Pump();
    }
    // Back after `seconds` on the system's clock with the frame loop stopped, as on a phone.
    void ToForeground(double seconds) {
        systemNow += seconds;
        Push(SDL_APP_WILLENTERFOREGROUND);
        Push(SDL_APP_DIDENTERFOREGROUND);
        Pump();
    }

    void ToArcadeRound() {
        for (int i = 0; i < 120 && s->State()["state"] != "GAME"; ++i) s->Step(0.1);
        ASSERT_EQ(s->State()["mode"], "ARCADE");
    }
    // From the first launch's arcade round to level 1 in play, as a player gets there.
    void ToLevel() {
        ToArcadeRound();
        ASSERT_EQ(s->Click("Setting")["ok"], true);
        s->Step(0.4);
        ASSERT_EQ(s->Click("Home")["ok"], true);
        s->Step(2.4);
        ASSERT_EQ(s->Click("FirstClose")["ok"], true);
        s->Step(0.4);
        ASSERT_EQ(s->Click("LevelMode")["ok"], true);
        for (int i = 0; i < 80 && !s->Popup("RULE"); ++i) s->Step(0.1);
        s->Step(0.4);
        ASSERT_EQ(s->Click("RuleClose")["ok"], true);
        s->Step(1.0);
        ASSERT_EQ(s->State()["state"], "GAME");
        ASSERT_EQ(s->State()["mode"], "LEVEL");
    }

    platform::RecordingAudio& Audio() { return *Scene().ui->Recorder(); }
    std::string dir;
    double systemNow = 1'000'000;
    std::unique_ptr<e2e::Session> s;
};

}  // namespace

TEST_F(AppLifecycleTest, PlayPausesAsBySettingsAndStaysPausedOnReturn) {
    for (const bool arcade : {true, false}) {
        SCOPED_TRACE(arcade ? "arcade round" : "level");
        if (arcade) ToArcadeRound();
        else ToLevel();
        if (!arcade) SoundMgr::PlayLong(Clips::CREATE);
        const double timer = s->State()["timer"];
        ASSERT_TRUE(SoundMgr::Instance->BgmEnabled());

        ToBackground();
        Json st = s->State();
        EXPECT_EQ(st["state"], "PAUSED");
        EXPECT_EQ(st["popups"], Json::array({"SETTING"}));
        EXPECT_EQ(Audio().Loop(), "") << "the looping sound stops";
        EXPECT_FALSE(Audio().MusicPlaying());
        EXPECT_FALSE(SoundMgr::Instance->BgmEnabled());

        ToForeground(600);
        s->Step(2.0);
        st = s->State();
        EXPECT_EQ(st["state"], "PAUSED") << "the pause waits for the player";
        EXPECT_EQ(st["popups"], Json::array({"SETTING"}));
        EXPECT_EQ(st["timer"], timer) << "the clock did not count while away or since";
        EXPECT_TRUE(Audio().MusicPlaying()) << "music resumes with the music setting on";

        ASSERT_EQ(s->Click("SettingClose")["ok"], true);
        EXPECT_EQ(s->State()["state"], "GAME");
        if (arcade) {
            // Round over: on to the level from a fresh session.
            s.reset();
            std::filesystem::remove_all(dir);
            s = std::make_unique<e2e::Session>(dir);
            Scene().lifecycle->Events().systemSeconds = [this] { return systemNow; };
        }
    }
}

// The settings a trip away opens during play are those of the settings button in play: the
// tutorial button (offered in the menu's settings) is not among them.
TEST_F(AppLifecycleTest, TheSettingsOfATripAwayDuringPlayOfferNoTutorial) {
    ToLevel();
    ASSERT_EQ(s->Click("Setting")["ok"], true);
    s->Step(0.4);
    ASSERT_EQ(s->Click("Home")["ok"], true);
    s->Step(2.4);
    for (const char* close : {"FirstClose", "GiftClose", "Gift1Close", "ArcadeUnlockClose"})
        if (s->Click(close)["ok"] == true) s->Step(0.4);
    ASSERT_EQ(s->State()["popups"], Json::array());
    ASSERT_EQ(s->Click("Setting")["ok"], true);
    s->Step(0.4);
    ASSERT_TRUE(s->Shown("Setting/Panel/HowToPlay")) << "the menu's settings offer the tutorial";
    ASSERT_EQ(s->Click("SettingClose")["ok"], true);
    ASSERT_EQ(s->Click("LevelMode")["ok"], true);
    for (int i = 0; i < 80 && !s->Popup("RULE"); ++i) s->Step(0.1);
    s->Step(0.4);
    ASSERT_EQ(s->Click("RuleClose")["ok"], true);
    s->Step(0.5);
    ASSERT_EQ(s->State()["state"], "GAME");
    ToBackground();
    s->Step(0.4);
    EXPECT_EQ(s->State()["popups"], Json::array({"SETTING"}));
    EXPECT_TRUE(s->Shown("Setting/Panel/Home"));
    EXPECT_FALSE(s->Shown("Setting/Panel/HowToPlay"));
}

TEST_F(AppLifecycleTest, OutsidePlayNothingOpensAndMusicOffStaysOff) {
    ToLevel();
    ASSERT_EQ(s->Click("Setting")["ok"], true);
    s->Step(0.4);
    ASSERT_EQ(s->Click("Home")["ok"], true);
    s->Step(2.4);
    ASSERT_EQ(s->State()["state"], "MENU");
    const Json popups = s->State()["popups"];
    DataMgr::Music(false);
    ToBackground();
    ToForeground(30);
    EXPECT_EQ(s->State()["state"], "MENU");
    EXPECT_EQ(s->State()["popups"], popups);
    EXPECT_FALSE(Audio().MusicPlaying());
}

TEST_F(AppLifecycleTest, TheSaveIsFlushedWhenSentAway) {
    ToLevel();
    const std::string wal = dir + "/prefs.sqlite3-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    ASSERT_GT(std::filesystem::file_size(wal), 0u) << "play has written to the save";
    ToBackground();
    EXPECT_EQ(std::filesystem::file_size(wal), 0u) << "every commit is in the main file";
    // And what the player had is there for the next start (at the time it was sent away: a
    // start with the clock behind would move the energy period back with it).
    const Json before = s->Prefs();
    const auto sentAway = platform::DateTime::Parse(s->State()["now"].get<std::string>());
    s.reset();
    e2e::Session again(dir, sentAway);
    EXPECT_EQ(again.Prefs(), before);
}

TEST_F(AppLifecycleTest, VitalityGiftsAndTheWallClockCatchUpWithTheTimeAway) {
    ToLevel();
    s->Step(1.0);
    VitalityMgr::Vitality(1);
    VitalityMgr::Instance->UseVitality(0);
    const int64_t before = platform::DateTime::Parse(s->State()["now"])->ToSeconds();
    ToBackground();
    // 46 minutes away: three regeneration periods of 15 minutes ended.
    ToForeground(46 * 60);
    EXPECT_EQ(platform::DateTime::Parse(s->State()["now"])->ToSeconds() - before, 46 * 60);
    EXPECT_EQ(VitalityMgr::Vitality(), 4);
    EXPECT_EQ(VitalityMgr::Instance->GetSubMinutes(), 1) << "the fourth period runs on from where it was";

    // The gift's countdown in the menu counts the time away too.
    s->Step(0.4);
    ASSERT_EQ(s->Click("Home")["ok"], true);
    s->Step(2.4);
    GiftMgr& gift = *GiftMgr::Instance;
    if (!gift.timerRunning) GTEST_SKIP() << "no gift window open at this hour";
    const float left = gift.timer;
    ToBackground();
    ToForeground(120);
    s->Step(0.2);
    EXPECT_NEAR(gift.timer, left - 120.4, 1.5);
}

TEST_F(AppLifecycleTest, FramesThatRanWhileAwayAreNotCountedTwice) {
    ToLevel();
    const int64_t before = platform::DateTime::Parse(s->State()["now"])->ToSeconds();
    ToBackground();
    s->Step(10.0);  // a desktop window goes on drawing
    ToForeground(10.0);
    EXPECT_EQ(platform::DateTime::Parse(s->State()["now"])->ToSeconds() - before, 10);
}

TEST_F(AppLifecycleTest, TheBackButtonClosesTheTopPopup) {
    ToLevel();
    // Nothing open: nothing happens.
    PushKey(SDLK_AC_BACK);
    Pump();
    s->Step(0.1);
    EXPECT_EQ(s->State()["state"], "GAME");
    // The settings over play: back closes them and play goes on, as their close button does.
    ASSERT_EQ(s->Click("Setting")["ok"], true);
    s->Step(0.4);
    PushKey(SDLK_AC_BACK);
    Pump();
    s->Step(0.1);
    EXPECT_EQ(s->State()["popups"], Json::array());
    EXPECT_EQ(s->State()["state"], "GAME");
    // Escape on a keyboard is the same button.
    ASSERT_EQ(s->Click("Setting")["ok"], true);
    s->Step(0.4);
    PushKey(SDLK_ESCAPE);
    Pump();
    s->Step(0.1);
    EXPECT_EQ(s->State()["popups"], Json::array());
}

TEST(AppLifecycleCheats, WithTheCheatPanelEscapeIsTheCheatPanelsAndPopupsStay) {
    LaunchOptions o;
    o.headless = o.automate = o.cheats = true;
    MainScene scene(o, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    scene.app.RunFor(3.0);
    scene.gameMgr->Game_Menu(false);
    scene.app.RunFor(2.0);
    const auto popups = CanvasMgr::Instance->open_Popups;
    ASSERT_FALSE(popups.empty()) << "the menu greets with a popup";
    scene.input.Push(platform::Key::Escape);
    scene.app.Frame();
    EXPECT_EQ(CanvasMgr::Instance->open_Popups, popups);
    EXPECT_TRUE(scene.guideScene->cheats->PanelShown());
}

TEST_F(AppLifecycleTest, AResizeOrTurnReachesTheRefit) {
    std::vector<std::pair<int, int>> sizes;
    Scene().lifecycle->refit = [&](int w, int h) { sizes.emplace_back(w, h); };
    for (auto [w, h] : {std::pair{960, 540}, std::pair{540, 960}}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
    }
    Pump();
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{960, 540}, {540, 960}}));
}
