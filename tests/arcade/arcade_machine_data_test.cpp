// The machine file's lean and wall looks: the shipped file leans its machine, and a wall's
// look, solidity or drawn box that is not of the right form is refused with a clear message.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "arcade/arcade_machine_data.h"
#include "arcade_rig.h"

namespace {

using Json = nlohmann::json;

TEST(ArcadeMachineData, ShippedMachineLeansAndDrawsItsPanels) {
    ArcadeMachineLoad load = ParseArcadeMachine(arcade_rig::ReadShippedMachine());
    ASSERT_TRUE(load.data) << load.error;
    EXPECT_LT(load.data->machineEuler.x, 0.0f);  // the bed tips toward the camera
    bool glass = false, onlyDrawn = false;
    for (const ArcadeBoxData& w : load.data->walls) {
        glass = glass || w.look == "glass";
        onlyDrawn = onlyDrawn || !w.solid;
    }
    EXPECT_TRUE(glass);
    EXPECT_TRUE(onlyDrawn);
}

TEST(ArcadeMachineData, BadWallLookFieldsAreRefusedByName) {
    struct Case { const char* key; Json value; const char* says; };
    const Case cases[] = {
        {"look", "marble", "walls[0].look"},
        {"look", 3, "walls[0].look"},
        {"solid", "no", "walls[0].solid"},
        {"lookHalf", Json::array({1, 2}), "walls[0].lookHalf"},
    };
    for (const Case& c : cases) {
        Json j = Json::parse(arcade_rig::ReadShippedMachine());
        j["walls"][0][c.key] = c.value;
        ArcadeMachineLoad load = ParseArcadeMachine(j.dump());
        EXPECT_FALSE(load.data) << c.key;
        EXPECT_NE(load.error.find(c.says), std::string::npos) << load.error;
    }
    Json j = Json::parse(arcade_rig::ReadShippedMachine());
    j.erase("machineEuler");
    EXPECT_NE(ParseArcadeMachine(j.dump()).error.find("machineEuler"), std::string::npos);
}

}  // namespace
