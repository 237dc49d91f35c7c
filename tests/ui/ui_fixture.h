// A whole headless main scene over an in-memory save, for the screen tests: the managers,
// the loaded layouts and the automation protocol, with helpers to run time and read answers.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"
#include "ui/ui_scene.h"

struct UiFixture : ::testing::Test {
    using Json = Automation::Json;
    std::unique_ptr<MainScene> scene;

    void SetUp() override {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        ASSERT_EQ(scene->startError, "");
        // Past the loading bar and the first-launch arcade into the menu.
        DataMgr::GameGuide_1(false);
        Step(3.0);
        ASSERT_EQ(G().state, GAME_STATE::MENU);
        // Today's sign-in opens by itself on the way in from loading; the tests start from the
        // bare menu.
        if (Open(GAME_POPUP::DAILY)) C().Show_GamePopup(GAME_POPUP::NONE, true);
    }
    void TearDown() override { scene.reset(); }

    void Step(double s) { scene->app.RunFor(s); }
    CanvasMgr& C() { return *CanvasMgr::Instance; }
    GameMgr& G() { return *GameMgr::Instance; }
    Json Ask(const std::string& line) { return Json::parse(scene->automation.HandleLine(line)); }
    // A player's click through the automation layer; "" or why it could not be clicked.
    std::string Click(const std::string& button) {
        Json j = Ask(R"({"cmd":"click","button":")" + button + "\"}");
        return j["ok"] == true ? "" : j["error"].get<std::string>();
    }
    Json Events() { return Ask(R"({"cmd":"events"})"); }
    bool Open(GAME_POPUP p) { return C().popups[static_cast<int>(p)]->ActiveSelf(); }
    platform::Widget* W(const std::string& path) { return scene->ui->canvas.Find(path); }
    std::string Text(const std::string& path) {
        auto* t = W(path) ? W(path)->As<platform::TextWidget>() : nullptr;
        return t ? t->text : "<no text " + path + ">";
    }
};
