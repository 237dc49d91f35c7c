// The tutorial played from the settings' "how to play" to the level-up, through the automation
// protocol only: the hole, the hand, taps out of order refused, a prop button refused.
#include <gtest/gtest.h>

#include "platform/store/prefs.h"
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
    // "HowToPlay" in the menu's settings, up to the tutorial's first step.
    Json OpenTutorial() {
        EXPECT_EQ(Click("Setting"), "");
        Step(1.0);  // the popup opens
        EXPECT_EQ(Click("HowToPlay"), "");
        Json s;
        for (int i = 0; i < 100; ++i) {
            Step(0.1);
            s = State();
            if (s["guide"]["shown"] == true) break;
        }
        return s;
    }
    // From a deal's rules popup to the menu, as a player goes.
    void LeavePlay() {
        Step(0.4);
        ASSERT_EQ(Click("RuleClose"), "");
        ASSERT_EQ(Click("Setting"), "");
        Step(0.4);
        ASSERT_EQ(Click("Home"), "");
        ToMenu();
    }
    // Runs until the menu, whatever popup the first visit offers.
    void ToMenu() {
        for (int i = 0; i < 100 && State()["state"] != "MENU"; ++i) Step(0.1);
        ASSERT_EQ(State()["state"], "MENU");
        Step(2.0);
        for (const char* close : {"DailyClose", "ArcadeUnlockClose", "GiftClose", "FirstClose", "Gift1Close", "Gift2Close"}) Click(close);
    }
};
}  // namespace

TEST_F(Tutorial, PlayedFromTheSettingsToTheLevelUp) {
    ToMenu();
    Json s = OpenTutorial();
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

// On every screen shape the hand's tile lies inside the hole, and each guide tile in turn takes
// its tap: a tall phone draws the table lower than the reference screen, and a hole left where
// the reference put the table would refuse the tiles below it and hold the tutorial for good.
TEST_F(Tutorial, EveryStepCanBeTakenOnEveryScreenShape) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene->FitScreen(w, h);
        ToMenu();
        Json s = OpenTutorial();
        ASSERT_EQ(Click("RuleClose"), "");
        s = State();
        std::vector<int> ids;
        for (const Json& t : s["tiles"]) ids.push_back(t["id"]);
        ASSERT_EQ(ids.size(), 9u);
        for (size_t k = 0; k < ids.size(); ++k) {
            s = State();
            const Json hole = s["guide"]["hole"], hand = s["guide"]["hand"];
            const float hx = hand[0], hy = hand[1];
            const float x = hole[0], y = hole[1], hw = hole[2], hh = hole[3];
            EXPECT_TRUE(hx >= x && hx <= x + hw && hy >= y && hy <= y + hh)
                << "step " << k + 1 << ": hand " << hand.dump() << " outside the hole " << hole.dump();
            ASSERT_TRUE(Tap(ids[k])) << "guide tile " << k << " refused";
            Step(0.3);
        }
        Step(4.0);
        LeavePlay();
    }
}

// Whatever the player did before, the replay is a level deal on a clean table under the table's
// camera, no older clock runs through it, and the level-up deals the level the player is on.
TEST_F(Tutorial, AReplayAfterAnyPlayRunsCleanAndEndsInTheLevel) {
    DataMgr::Level_Unlocks(20);  // the challenge is open, and level 20 has a special layout
    DataMgr::ArcadeUnlock(true);
    for (const std::string before : {"ArcadeMode", "LevelMode", "ChallengeFree"}) {
        SCOPED_TRACE(before);
        ToMenu();
        if (before == "ChallengeFree") {
            ASSERT_EQ(Click("ChallengeMode"), "");
            Step(0.5);
        }
        ASSERT_EQ(Click(before), "");
        for (int i = 0; i < 100 && State()["state"] != "GAME" && State()["popups"] != Json::array({"RULE"}); ++i)
            Step(0.1);
        if (before != "ArcadeMode") {
            Step(0.4);
            ASSERT_EQ(Click("RuleClose"), "");
        }
        Step(1.0);
        ASSERT_EQ(Click("Setting"), "");
        Step(0.4);
        ASSERT_NE(Click("HowToPlay"), "") << "not offered during play";
        ASSERT_EQ(Click("Home"), "");
        ToMenu();
        const int vitality = State()["vitality"];

        Json s = OpenTutorial();
        ASSERT_EQ(s["guide"]["index"], 0);
        EXPECT_EQ(s["mode"], "LEVEL");
        ASSERT_EQ(Click("RuleClose"), "");
        s = State();
        EXPECT_EQ(s["state"], "GAME");
        ASSERT_EQ(s["guide"]["index"], 1) << "the tiles are open to the taps";
        const float clock = s["timer"];
        Step(2.0);
        EXPECT_EQ(State()["timer"].get<float>(), clock) << "no clock runs in the tutorial";
        std::vector<int> ids;
        for (const Json& t : s["tiles"]) ids.push_back(t["id"]);
        ASSERT_EQ(ids.size(), 9u) << "only the guide tiles are on the table";
        for (int id : ids) {
            ASSERT_TRUE(Tap(id)) << "guide tile " << id << " out of reach";
            Step(0.3);
        }
        Step(1.0);
        EXPECT_EQ(State()["state"], "LVUP");
        for (int i = 0; i < 100 && State()["popups"] != Json::array({"RULE"}); ++i) Step(0.1);
        s = State();
        EXPECT_EQ(s["mode"], "LEVEL");
        EXPECT_EQ(s["level"], 20);
        EXPECT_EQ(s["vitality"], vitality);
        EXPECT_EQ(s["guide"]["guiding"], false);
        // Level 20's own layout, as a start from the menu lays it out.
        const size_t tiles = s["tiles"].size();
        LeavePlay();
        ASSERT_EQ(Click("LevelMode"), "");
        for (int i = 0; i < 100 && State()["popups"] != Json::array({"RULE"}); ++i) Step(0.1);
        EXPECT_EQ(State()["tiles"].size(), tiles);
        LeavePlay();
    }
}
