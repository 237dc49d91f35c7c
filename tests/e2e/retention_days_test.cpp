// Days passing in one headless session, through the automation protocol only: the sign-in
// offer and the daily missions follow the wall clock that "clock" moves.
#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "scene/main_scene.h"

namespace {

using Json = nlohmann::ordered_json;

class RetentionDays : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions o;
        o.headless = true;
        o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
    }
    Json Ask(const std::string& line) {
        Json a = Json::parse(scene->automation.HandleLine(line));
        EXPECT_EQ(a["ok"], true) << line << " -> " << a.dump();
        return a;
    }
    Json Snapshot() { return Ask(R"({"cmd":"state"})")["retention"]; }
    std::unique_ptr<MainScene> scene;
};

TEST_F(RetentionDays, TheClockBringsANewDayToSignInAndMissions) {
    Json r = Snapshot();
    EXPECT_EQ(r["daily"]["today"], "2024/10/5");
    EXPECT_EQ(r["daily"]["cycle_day"], 1);
    EXPECT_EQ(r["missions"]["progress"], Json::parse("[1,0,0]"));
    EXPECT_EQ(r["ranking"].back()["rank"], 9999);
    EXPECT_EQ(r["challenge"]["month"], "10/2024");
    EXPECT_EQ(r["challenge"]["free"], true);

    Ask(R"({"cmd":"clock","advance":172800})");
    Ask(R"({"cmd":"step","seconds":1.2})");
    r = Snapshot();
    EXPECT_EQ(r["daily"]["today"], "2024/10/7");
    EXPECT_EQ(r["missions"]["date"], "2024/10/7");
    EXPECT_EQ(r["daily"]["cycle_day"], 1) << "nothing was claimed: still the first day of the cycle";
}

}  // namespace
