// The tutorial played from the settings' "how to play" to the level-up, through the automation
// protocol only: the hole, the hand, taps out of order refused, a prop button refused.
#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;

struct Tutorial : ::testing::Test {
    std::unique_ptr<MainScene> scene;
    void SetUp() override {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        ASSERT_EQ(scene->startError, "");
        // A player who has long finished the first launch: the tutorial comes as a replay.
        DataMgr::GameGuide_1(false);
        Step(3.0);
    }
    Json Ask(const std::string& line) { return Json::parse(scene->automation.HandleLine(line)); }
    Json State() { return Ask(R"({"cmd":"state"})"); }
    void Step(double s) { Ask(R"({"cmd":"step","seconds":)" + std::to_string(s) + "}"); }
    std::string Click(const std::string& b) {
        Json j = Ask(R"({"cmd":"click","button":")" + b + "\"}");
        return j["ok"] == true ? "" : j["error"].get<std::string>();
    }
    bool Tap(int id) { return !Ask(R"({"cmd":"tap","tile":)" + std::to_string(id) + "}")["picked"].is_null(); }
    // Runs until the menu, whatever popup the first visit offers.
    void ToMenu() {
        for (int i = 0; i < 100 && State()["state"] != "MENU"; ++i) Step(0.1);
        ASSERT_EQ(State()["state"], "MENU");
        Step(2.0);
        for (const char* close : {"DailyClose", "ArcadeUnlockClose", "GiftClose", "FirstGiftClose"}) Click(close);
    }
};
}  // namespace

TEST_F(Tutorial, PlayedFromTheSettingsToTheLevelUp) {
    ToMenu();
    ASSERT_EQ(Click("Setting"), "");
    Step(1.0);  // the popup opens
    ASSERT_EQ(Click("HowToPlay"), "");
    Json s;
    for (int i = 0; i < 100; ++i) {
        Step(0.1);
        s = State();
        if (s["guide"]["shown"] == true) break;
    }
    // Step 0: the rules popup is open and only its close button is reachable.
    ASSERT_EQ(s["guide"]["index"], 0) << s.dump();
    EXPECT_EQ(s["mode"], "LEVEL");
    ASSERT_TRUE(s["guide"]["hole"].is_array());
    EXPECT_NE(Click("Prop_1").find("Mask"), std::string::npos) << Click("Prop_1");
    ASSERT_EQ(Click("RuleClose"), "");
    s = State();
    ASSERT_EQ(s["guide"]["index"], 1);
    EXPECT_EQ(s["state"], "GAME");
    const Json hole = s["guide"]["hole"];

    // The nine guide tiles, dealt in order; the hand moves over each one.
    std::vector<int> ids;
    for (const Json& t : s["tiles"]) ids.push_back(t["id"]);
    ASSERT_EQ(ids.size(), 9u);
    // A prop button under the overlay does nothing while the hole is on the table.
    EXPECT_NE(Click("Prop_2").find("Mask"), std::string::npos) << Click("Prop_2");
    EXPECT_EQ(State()["props"], s["props"]);

    Json lastHand = s["guide"]["hand"];
    for (size_t k = 0; k < ids.size(); ++k) {
        // Out of order: the next tile is refused and the step stays.
        if (k + 1 < ids.size()) {
            EXPECT_FALSE(Tap(ids[k + 1])) << "tile " << k + 1 << " taken at step " << k + 1;
            EXPECT_EQ(State()["guide"]["index"], static_cast<int>(k) + 1);
        }
        ASSERT_TRUE(Tap(ids[k])) << "guide tile " << k;
        Step(0.3);
        s = State();
        if (k + 1 < ids.size()) {
            EXPECT_EQ(s["guide"]["index"], static_cast<int>(k) + 2);
            EXPECT_EQ(s["guide"]["hole"], hole);
            EXPECT_NE(s["guide"]["hand"], lastHand);
            lastHand = s["guide"]["hand"];
        }
    }
    // The table is empty: the overlay goes and the level-up follows.
    Step(1.0);
    s = State();
    EXPECT_EQ(s["guide"]["guiding"], false);
    EXPECT_EQ(s["guide"]["shown"], false);
    EXPECT_EQ(s["tiles"].size(), 0u);
    EXPECT_EQ(s["state"], "LVUP");
    Step(3.0);
    s = State();
    EXPECT_EQ(s["level_lv"], 1);
    EXPECT_GT(s["tiles"].size(), 0u);
}
