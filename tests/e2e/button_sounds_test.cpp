// The click sound through the automation protocol: a button of the dispatch clicks once, a
// mission or achievement claim clicks once (its row plays it), and the buttons that answer to
// their own objects without a sound of theirs (calendar cells, month arrows, mission tabs,
// level buttons of every stage) stay silent.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/automation_session.h"
#include "progress/data_mgr.h"

namespace {
using e2e::Json;
using e2e::Session;

// A press near the top edge of the widget at path (the mission tabs' lower half lies under
// the list).
Json PressNearTop(Session& s, const std::string& path) {
    const Json widgets = s.Ask({{"cmd", "ui"}})["widgets"];
    for (const Json& w : widgets) {
        if (w["path"] != path) continue;
        const double x = w["rect"][0].get<double>() + w["rect"][2].get<double>() / 2;
        const double y = w["rect"][1].get<double>() + w["rect"][3].get<double>() * 0.15;
        s.Ask({{"cmd", "pointer"}, {"action", "down"}, {"x", x}, {"y", y}});
        return s.Ask({{"cmd", "pointer"}, {"action", "up"}, {"x", x}, {"y", y}});
    }
    return {{"ok", false}, {"error", path + " is not shown"}};
}

// Drags the level map until the button at path sits in its window.
void ScrollIntoView(Session& s, const std::string& path) {
    for (int i = 0; i < 30; ++i) {
        const Json widgets = s.Ask({{"cmd", "ui"}})["widgets"];
        double centre = 0, top = 0, bottom = 0;
        for (const Json& w : widgets) {
            if (w["path"] == path) centre = w["rect"][1].get<double>() + w["rect"][3].get<double>() / 2;
            if (w["path"] == "Menu/Center/LevelMap") {
                top = w["rect"][1].get<double>();
                bottom = top + w["rect"][3].get<double>();
            }
        }
        const double mid = (top + bottom) / 2;
        if (std::abs(centre - mid) < 60) return;
        const double by = std::clamp(mid - centre, -(bottom - top - 40), bottom - top - 40);
        const double from = by < 0 ? bottom - 20 : top + 20;
        s.Ask({{"cmd", "pointer"}, {"action", "down"}, {"x", 250}, {"y", from}});
        s.Ask({{"cmd", "pointer"}, {"action", "move"}, {"x", 250}, {"y", from + by}});
        s.Ask({{"cmd", "pointer"}, {"action", "up"}, {"x", 250}, {"y", from + by}});
        s.Step(0.1);
    }
}

int Clicks(const Json& sounds) {
    int n = 0;
    for (const Json& clip : sounds) n += clip == "CLICK";
    return n;
}
}  // namespace

TEST(ButtonSounds, OneButtonOneHandlerAndTheSoundItsOwnerGivesIt) {
    Session s;
    DataMgr::GameGuide_1(false);
    DataMgr::Level_Unlocks(10);    // the calendar is open and the map has a second stage
    DataMgr::Rewarded_Count(10);   // the first achievement can be claimed
    s.Step(3.0);
    if (s.Popup("DAILY")) {
        ASSERT_EQ(s.Click("DailyClose")["ok"], true);
    }
    s.Step(0.5);
    struct Press {
        std::string button;
        int clicks;
    };
    const std::vector<Press> presses = {
        {"Mission", 1},
        {"MissionReceive_0", 1},
        {"OtherReward", 1},
        {"Mission/Panel/TabAchieve", 0},
        {"AchieveReceive_0", 1},
        {"OtherReward", 1},
        {"Mission/Panel/TabDaily", 0},
        {"MissionClose", 1},
        {"ChallengeMode", 1},
        {"Challenge/Days/Day3", 0},
        {"PrevMonth", 0},
        {"NextMonth", 0},
        {"ChallengeClose", 1},
    };
    for (const Press& p : presses) {
        s.Ask({{"cmd", "events"}});
        const bool tab = p.button.find("/Tab") != std::string::npos;
        const Json answer = tab ? PressNearTop(s, p.button) : s.Click(p.button);
        ASSERT_EQ(answer["ok"], true) << p.button << ": " << answer.dump();
        EXPECT_EQ(Clicks(s.Ask({{"cmd", "events"}})["sounds"]), p.clicks) << p.button;
        s.Step(1.0);
    }
    // The level buttons: a stage the map grew (shown, as the map scrolls to the highest
    // unlocked level) and the layout's first stage.
    const std::string stages = "Menu/Center/LevelMap/Content/Stages/";
    for (const std::string button : {stages + "Stage_1/Level_5", stages + "Stage_0/Level_1"}) {
        SCOPED_TRACE(button);
        ScrollIntoView(s, button);
        s.Ask({{"cmd", "events"}});
        const Json answer = s.Click(button);
        ASSERT_EQ(answer["ok"], true) << answer.dump();
        EXPECT_EQ(Clicks(s.Ask({{"cmd", "events"}})["sounds"]), 0);
        EXPECT_EQ(s.State()["level"], button.find("Stage_0") != std::string::npos ? 1 : 10);
        for (int i = 0; i < 40 && !s.Popup("RULE"); ++i) s.Step(0.1);
        s.Step(0.5);
        ASSERT_EQ(s.Click("RuleClose")["ok"], true);
        ASSERT_EQ(s.Click("Setting")["ok"], true);
        s.Step(0.5);
        ASSERT_EQ(s.Click("Home")["ok"], true);
        s.Step(3.0);
        for (const char* close : {"FirstClose", "Gift1Close", "ArcadeUnlockClose"}) s.Click(close);
        s.Step(0.5);
    }
}
