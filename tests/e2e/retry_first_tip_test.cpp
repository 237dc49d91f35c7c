// End to end through the automation protocol: a level lost on time, retried from the result,
// keeps the first-pick tip it already gave; a fresh start from the menu offers it again.
#include <unistd.h>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;

struct Session {
    std::unique_ptr<MainScene> scene;
    explicit Session(const std::string& saveDir) {
        LaunchOptions o;
        o.headless = o.automate = true;
        o.saveDir = saveDir;
        auto opened = MainScene::Open(o);
        EXPECT_EQ(opened.error, "");
        scene = std::move(opened.scene);
    }
    Json Ask(const Json& request) { return Json::parse(scene->automation.HandleLine(request.dump())); }
    Json State() { return Ask({{"cmd", "state"}}); }
    void Step(double s) { Ask({{"cmd", "step"}, {"seconds", s}}); }
    // Clicks once the popup under the button has finished scaling in.
    Json Click(const std::string& b) {
        Step(0.4);
        return Ask({{"cmd", "click"}, {"button", b}});
    }
    Json Messages() { return Ask({{"cmd", "events"}})["messages"]; }
    std::string TextAt(const std::string& path) {
        const Json widgets = Ask({{"cmd", "ui"}})["widgets"];
        for (auto& w : widgets)
            if (w["path"] == path) return w.value("text", "");
        return "<not shown>";
    }
    // Waits for the deal's rules and closes them; answers the banner and tip texts that followed.
    Json CloseRules() {
        for (int i = 0; i < 60 && State()["popups"] != Json::array({"RULE"}); ++i) Step(0.1);
        EXPECT_EQ(State()["popups"], Json::array({"RULE"}));
        Messages();
        EXPECT_EQ(Click("RuleClose")["ok"], true);
        EXPECT_EQ(State()["state"], "GAME");
        return Messages();
    }
};
}  // namespace

TEST(EndToEnd, ARetryKeepsTheFirstPickTipGivenAndAFreshStartOffersItAgain) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("quorbel_e2e_retry_tip_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    { Session(dir).Step(3.0); }  // the first launch's arcade round
    Session s(dir);
    s.Step(3.0);
    ASSERT_EQ(s.State()["popups"], Json::array({"DAILY"}));
    ASSERT_EQ(s.Click("DailyClose")["ok"], true);
    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    const Json tip = Json::array({"点击选择麻将，进行匹配消除"});
    EXPECT_EQ(s.CloseRules(), tip);
    s.Step(3.5);  // the tip runs its 3 s untouched and is spent

    // Nothing picked: the clock runs out and the revive offer says so.
    s.Step(s.State()["timer"].get<double>() + 0.5);
    Json st = s.State();
    ASSERT_EQ(st["state"], "SELECTED");
    EXPECT_EQ(s.TextAt("Selected/Panel/Title"), "时间耗尽");
    EXPECT_EQ(s.TextAt("Game/Hud/TimerBox/Timer"), "00:00");
    ASSERT_EQ(s.Click("SelectCancle")["ok"], true);
    ASSERT_EQ(s.State()["popups"], Json::array({"RESULT"})) << "a loss shows at once";
    EXPECT_EQ(s.TextAt("Result/Panel/Fail/FailTitle"), "闯关失败");

    const int vitality = s.State()["vitality"];
    ASSERT_EQ(s.Click("Retry")["ok"], true);
    EXPECT_EQ(s.CloseRules(), Json::array()) << "a retry keeps the tip spent";
    st = s.State();
    EXPECT_EQ(st["level"], 1);
    EXPECT_EQ(st["vitality"], vitality - 1);

    ASSERT_EQ(s.Click("Setting")["ok"], true);
    ASSERT_EQ(s.Click("Home")["ok"], true);
    s.Step(2.0);
    for (int i = 0; i < 3 && !s.State()["popups"].empty(); ++i) {
        const std::string popup = s.State()["popups"].back();
        ASSERT_EQ(popup, "FIRSTGIFT") << "the menu after play offers the first gift";
        ASSERT_EQ(s.Click("FirstClose")["ok"], true);
    }
    ASSERT_EQ(s.Click("LevelMode")["ok"], true);
    EXPECT_EQ(s.CloseRules(), tip) << "a fresh start offers the tip again";
    std::filesystem::remove_all(dir);
}
