// The start-up notice by channel, the language default written at every launch, the channel
// buttons shown by channel, the age badge, the language switch and the bridge calls.
#include <gtest/gtest.h>

#include "ui/canvas_mgr.h"

#include "bridge/constant.h"
#include "bridge/desktop_host.h"
#include "platform/store/prefs.h"
#include "progress/data_mgr.h"
#include "scene/guide_scene.h"
#include "scene/main_scene.h"
#include "ui/button_mgr.h"
#include "ui/health.h"
#include "ui/localization_manager.h"
#include "ui/ui_scene.h"

namespace {
using Json = Automation::Json;

// Starts a headless scene for one channel, before any time has run. The scene takes ownership of
// the store; with none given it gets an empty one in memory.
std::unique_ptr<MainScene> Launch(const std::string& channel, std::unique_ptr<platform::Prefs> store = nullptr) {
    LaunchOptions o;
    o.headless = o.automate = true;
    o.channel = channel;
    auto scene = std::make_unique<MainScene>(o, store ? std::move(store) : platform::Prefs::InMemory());
    // EXPECT, since a fatal ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(scene->startError, "");
    // With the first-launch flag off, the tests reach the plain menu instead of the tutorial.
    DataMgr::GameGuide_1(false);
    return scene;
}

// Sends one automation command and parses the reply. A reply that isn't JSON throws and fails the
// test.
Json Ask(MainScene& s, const std::string& line) { return Json::parse(s.automation.HandleLine(line)); }

// Which kinds are shown, in BTN order.
std::vector<std::string> Shown(MainScene& s) {
    // The result follows the order of the buttons list, so the expected lists must be written in
    // that order too.
    std::vector<std::string> out;
    for (auto& b : s.guideScene->buttons)
        if (b->obj->ActiveSelf()) out.push_back(ButtonMgr::KindName(b->name));
    return out;
}
}  // namespace

TEST(ChannelButtons, EachChannelShowsItsButtons) {
    struct Case {
        const char* channel;
        std::vector<std::string> shown;
    };
    // EXIT and AGE appear on every channel listed; MOREGAME is shown on oppo alone and LANG on hw
    // alone. Lists are compared whole, so an extra button fails just like a missing one.
    const std::vector<Case> cases{
        {"none", {"EXIT", "AGE"}},
        {"overseas", {"EXIT", "AGE"}},
        {"oppo", {"MOREGAME", "YINSI", "KEFU", "EXIT", "AGE"}},
        {"vivo", {"YINSI", "KEFU", "EXIT", "AGE"}},
        {"hwedu", {"YINSI", "KEFU", "EXIT", "AGE"}},
        {"hw", {"YINSI", "EXIT", "AGE", "LANG"}},
    };
    for (const Case& c : cases) {
        auto scene = Launch(c.channel);
        EXPECT_EQ(Shown(*scene), c.shown) << c.channel;
    }
}

TEST(ChannelButtons, TestModeShowsOnlyExitAndTheAgeText) {
    // oppo is the channel here with the most buttons, so the fall to two can come only from test
    // mode.
    auto scene = Launch("oppo");
    // The bridge's own test mode answers "none", age 18, no rewards, whatever the host says.
    Constant::instance().isTest = true;
    // The buttons settled what to show during launch, before the flag was set. Start makes them
    // ask the bridge again.
    for (auto& b : scene->guideScene->buttons) b->Start();
    EXPECT_EQ(Shown(*scene), (std::vector<std::string>{"EXIT", "AGE"}));
    platform::Widget* age = scene->ui->canvas.Root().FindDeep("AgeBadge");
    ASSERT_NE(age, nullptr);
    // At 18 the badge shows its plain text and hides the picture; a lower age does the reverse.
    EXPECT_FALSE(age->FindDeep("img")->ActiveSelf());
    EXPECT_TRUE(age->FindDeep("Text")->ActiveSelf());
    EXPECT_FALSE(Health::ShowsNotice(Constant::instance().getChannel()));
}

TEST(ChannelButtons, AnAgeUnder18ShowsOurBadge) {
    for (int age : {8, 12, 16}) {
        auto scene = Launch("oppo");
        // The age is changed after launch, so Start has to run again for the badge to pick it up.
        scene->host->age = age;
        for (auto& b : scene->guideScene->buttons) b->Start();
        platform::Widget* badge = scene->ui->canvas.Root().FindDeep("AgeBadge");
        auto* img = badge->FindDeep("img")->As<platform::ImageWidget>();
        EXPECT_TRUE(img->ActiveSelf());
        EXPECT_FALSE(badge->FindDeep("Text")->ActiveSelf());
        // The age itself picks the sprite and the caption: 12 gives a path ending in "/12" and the
        // text "12+".
        EXPECT_EQ(img->sprite, "My/Textrues/" + std::to_string(age));
        EXPECT_EQ(img->FindDeep("Num")->As<platform::TextWidget>()->text, std::to_string(age) + "+");
    }
}

TEST(ChannelButtons, ClicksReachTheHostAndTheLanguageSwitchGoesBack) {
    auto scene = Launch("oppo");
    scene->app.RunFor(8.0);  // notice, loading, menu
    ASSERT_EQ(Ask(*scene, R"({"cmd":"state"})")["view"], "MENU");
    // Today's sign-in opens over the menu by itself; close it first.
    ASSERT_EQ(Ask(*scene, R"({"cmd":"click","button":"DailyClose"})")["ok"], true);
    // Throws away the calls made on the way to the menu, leaving only those of the three clicks.
    Ask(*scene, R"({"cmd":"events"})");
    for (const char* b : {"Service", "Privacy", "MoreGame"})
        EXPECT_EQ(Ask(*scene, std::string(R"({"cmd":"click","button":")") + b + "\"}")["ok"], true) << b;
    std::vector<std::string> calls;
    const Json ev = Ask(*scene, R"({"cmd":"events"})");
    for (const Json& c : ev["host"]) calls.push_back(c["call"]);
    // The names are compared in click order: Service opens the dialog, Privacy sends clickYS,
    // MoreGame sends moreGame.
    EXPECT_EQ(calls, (std::vector<std::string>{"openDialog", "clickYS", "moreGame"}));
    // The contact comes from data/service.json.
    EXPECT_EQ(ev["host"][0]["arg"], (Json::array({"客服邮箱", Constant::instance().contactAddress})));
    // Without this check an empty contact on both sides would satisfy the comparison above.
    EXPECT_NE(Constant::instance().contactAddress, "");

    // The first scene is still alive here, so the shared instances read below, such as
    // CanvasMgr::Instance, must now belong to this second one.
    auto hw = Launch("hw");
    hw->app.RunFor(8.0);
    ASSERT_EQ(Ask(*hw, R"({"cmd":"click","button":"DailyClose"})")["ok"], true);
    // The starting language is remembered, not assumed, so the checks hold whichever one the
    // channel sets.
    const std::string first = LocalizationManager::GetInstance().language;
    ASSERT_EQ(Ask(*hw, R"({"cmd":"click","button":"LangSwitch"})")["ok"], true);
    EXPECT_NE(LocalizationManager::GetInstance().language, first);
    // Texts the menu fills in from code follow the switch at once, not at the next menu entry.
    const std::string levelText = CanvasMgr::Instance->menu_Info.text_MenuLevel->text;
    // One switch has happened, so the text is in the other language: a start in "en" now reads "第
    // 1 关".
    EXPECT_EQ(levelText, first == "en" ? "第 1 关" : "Level 1");
    ASSERT_EQ(Ask(*hw, R"({"cmd":"click","button":"LangSwitch"})")["ok"], true);
    EXPECT_EQ(LocalizationManager::GetInstance().language, first);
    // The second switch must restore the saved preference as well as the language in use.
    EXPECT_EQ(Ask(*hw, R"({"cmd":"prefs"})")["prefs"]["lang"], first);
}

TEST(HealthNotice, ShownForThreeSecondsOnTheChannelsThatShowIt) {
    auto vivo = Launch("vivo");
    Json s = Ask(*vivo, R"({"cmd":"state"})");
    EXPECT_EQ(s["view"], "HEALTH");
    EXPECT_EQ(s["state"], "LOADING");
    // 2.9 s and then 0.2 s more bracket the three seconds: the notice is still up at 2.9 and gone
    // by 3.1. The menu must follow by 5.1 s.
    vivo->app.RunFor(2.9);
    EXPECT_EQ(Ask(*vivo, R"({"cmd":"state"})")["view"], "HEALTH");
    vivo->app.RunFor(0.2);
    EXPECT_NE(Ask(*vivo, R"({"cmd":"state"})")["view"], "HEALTH");
    vivo->app.RunFor(2.0);
    EXPECT_EQ(Ask(*vivo, R"({"cmd":"state"})")["state"], "MENU");

    // A channel without the notice must not start on it, so the view is checked before any time
    // runs.
    auto none = Launch("none");
    EXPECT_NE(Ask(*none, R"({"cmd":"state"})")["view"], "HEALTH");
}

TEST(HealthNotice, TheChannelLanguageIsWrittenAtEveryLaunch) {
    struct Case {
        const char* channel;
        const char* stored;
        const char* expected;
    };
    // Each stored language is the opposite of the expected one, so a launch that kept the stored
    // value would fail in every case.
    for (const Case& c : {Case{"overseas", "zh", "en"}, Case{"vivo", "en", "zh"}, Case{"none", "en", "zh"}}) {
        auto store = platform::Prefs::InMemory();
        store->SetString("lang", c.stored);  // a change made with the language button last time
        auto scene = Launch(c.channel, std::move(store));
        // The store was moved into the scene, so it is read back through scene->prefs. Both the
        // saved value and the language in use must have changed.
        EXPECT_EQ(scene->prefs->GetString("lang", ""), c.expected) << c.channel;
        EXPECT_EQ(LocalizationManager::GetInstance().language, c.expected) << c.channel;
    }
}
