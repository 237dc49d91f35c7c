// The host bridge: test-mode answers without a host, the desktop host's answers, videos that
// are watched or skipped, a newer request replacing the pending one, and the call record the
// automation "events" command shows.
#include "bridge/constant.h"

#include <gtest/gtest.h>

#include "bridge/bridge_config.h"
#include "bridge/desktop_host.h"
#include "scene/main_scene.h"

namespace {
struct ConstantTest : ::testing::Test {
    Constant& c = Constant::instance();
    void TearDown() override {
        c.SetHost(nullptr);
        c.isTest = true;
    }
};
}  // namespace

TEST_F(ConstantTest, TestModeAnswersWithoutTheHostAndGrantsVideosAtOnce) {
    DesktopHost host;
    host.channel = "huawei";
    c.SetHost(&host);
    c.isTest = true;
    EXPECT_EQ(c.getChannel(), "none");
    EXPECT_FALSE(c.getReward());
    EXPECT_EQ(c.getAge(), 18);
    int granted = 0;
    host.videosWatched = false;  // never asked in test mode
    c.openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
    c.exit();
    EXPECT_TRUE(c.quitRequested);
    EXPECT_FALSE(host.exitRequested);
}

TEST_F(ConstantTest, TheHostAnswersOutsideTestModeAndOnlyWatchedVideosGrant) {
    DesktopHost host;
    host.channel = "huawei";
    host.age = 12;
    c.SetHost(&host);
    c.isTest = false;
    EXPECT_EQ(c.getChannel(), "huawei");
    EXPECT_EQ(c.sChannel, "huawei");
    EXPECT_EQ(c.getAge(), 12);
    int first = 0, second = 0;
    host.videosWatched = false;
    c.openVideo([&] { ++first; });
    EXPECT_EQ(first, 0);
    // A newer request replaces the pending one; the host's success fires only the newer.
    c.openVideo([&] { ++second; });
    RewardNode::RewardSuccess();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    RewardNode::RewardSuccess();  // nothing pending any more
    EXPECT_EQ(second, 1);
    host.videosWatched = true;
    c.openVideo([&] { ++first; });
    EXPECT_EQ(first, 1);
}

TEST_F(ConstantTest, EveryCallIsRecordedInOrderForTheEventsCommand) {
    LaunchOptions o;
    o.headless = o.automate = true;
    MainScene scene(o, platform::Prefs::InMemory());
    ASSERT_TRUE(scene.startError.empty());
    Constant::instance().DrainHostCalls();
    Constant::instance().changeState(6);
    Constant::instance().destroyBanner();
    Constant::instance().clickKF();
    scene.automation.HandleLine(R"({"cmd":"video","outcome":"skipped"})");
    int granted = 0;
    Constant::instance().openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 0);
    auto e = Automation::Json::parse(scene.automation.HandleLine(R"({"cmd":"events"})"));
    const std::string expected = std::string(R"([{"call":"changeState","arg":6},{"call":"destroyBanner"},)") +
                                 R"({"call":"openDialog","arg":["客服邮箱",")" + Constant::instance().contactAddress +
                                 R"("]},{"call":"openVideo"}])";
    EXPECT_EQ(e["host"].dump(), expected);
    scene.automation.HandleLine(R"({"cmd":"video","outcome":"watched"})");
    Constant::instance().openVideo([&] { ++granted; });
    EXPECT_EQ(granted, 1);
}
