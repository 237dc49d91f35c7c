// The table scene file: the shipped one loads; broken ones are refused with the field named,
// and a scene over a broken data folder reports why instead of starting.
#include "scene/scene_data.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/camera.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "game/game_mgr.h"
#include "scene/main_scene.h"

TEST(SceneData, TheShippedSceneLoads) {
    platform::Resources res(QUORBEL_SOURCE_DATA_DIR);
    auto text = res.LoadText("scene");
    ASSERT_TRUE(text);
    std::string error;
    auto d = ParseSceneData(*text, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->slots.size(), 8u);
    EXPECT_GE(d->guide.size(), 9u);
    EXPECT_EQ(d->cameraEuler, glm::vec3(90.0f, 0.0f, 0.0f));
}

// The look of the shipped table: the walls stand on the rim's inner lip, so no tile rests on the
// wood, and the camera is far enough that a heap 6 tall over the felt's corners still draws inside
// the table (a close camera swells it over the HUD and the bar).
TEST(SceneData, TheShippedTableKeepsTheHeapOnTheFeltAndOnScreen) {
    constexpr float kRim = 0.55f;  // the wood the renderer draws around the felt
    platform::Resources res(QUORBEL_SOURCE_DATA_DIR);
    std::string error;
    auto d = ParseSceneData(*res.LoadText("scene"), error);
    ASSERT_TRUE(d) << error;
    const glm::vec3 c = d->table.center, half = d->table.size * 0.5f;
    for (const SceneBox& w : d->walls) {
        const int axis = w.size.x < w.size.z ? 0 : 2;  // a side wall or a front/back wall
        const float side = w.center[axis] > c[axis] ? 1.0f : -1.0f;
        const float inner = w.center[axis] - side * w.size[axis] * 0.5f;
        EXPECT_LE(std::abs(inner - c[axis]), half[axis] - kRim + 1e-3f) << w.name;
    }

    platform::Node eye("Camera");
    eye.localPosition = d->cameraPosition;
    eye.SetLocalEuler(d->cameraEuler);
    platform::Camera camera(&eye);
    camera.fieldOfView = d->fieldOfView;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const glm::vec2 edge = camera.WorldToScreen(c + glm::vec3(sx * half.x, 0.0f, sz * half.z)).canvas;
            const glm::vec2 heap =
                camera.WorldToScreen(c + glm::vec3(sx * (half.x - kRim), 6.0f, sz * (half.z - kRim))).canvas;
            const glm::vec2 centre = camera.WorldToScreen(c).canvas;
            EXPECT_LE(std::abs(heap.x - centre.x), std::abs(edge.x - centre.x)) << sx << "," << sz;
            EXPECT_LE(std::abs(heap.y - centre.y), std::abs(edge.y - centre.y)) << sx << "," << sz;
        }
    // The bar stays below the table on screen.
    const float tableFront = camera.WorldToScreen(c + glm::vec3(0.0f, 0.0f, -half.z)).canvas.y;
    const float barBack =
        camera.WorldToScreen(d->slots.front() + glm::vec3(0.0f, 0.0f, d->slotSize.z * 0.5f)).canvas.y;
    EXPECT_LT(tableFront, barBack);
}

TEST(SceneData, BrokenScenesNameTheirFault) {
    platform::Resources res(QUORBEL_SOURCE_DATA_DIR);
    const auto good = nlohmann::json::parse(*res.LoadText("scene"));
    struct Case {
        const char* fault;
        std::function<void(nlohmann::json&)> edit;
    };
    const Case cases[] = {
        {"slots must list at least 8", [](auto& j) { j["slots"].erase(7); }},
        {"evenly spaced", [](auto& j) { j["slots"][3][0] = 9.0; }},
        {"guide must list at least 9", [](auto& j) { j["guide"] = nlohmann::json::array(); }},
        {"camera.fov", [](auto& j) { j["camera"]["fov"] = "wide"; }},
        {"tiles.double", [](auto& j) { j["tiles"].erase("double"); }},
        {"walls[0].size must be positive", [](auto& j) { j["walls"][0]["size"][1] = 0; }},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good;
        c.edit(j);
        std::string error;
        EXPECT_FALSE(ParseSceneData(j.dump(), error)) << c.fault;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ParseSceneData("{oops", error));
}

TEST(SceneData, ASceneOverABrokenDataFolderSaysWhy) {
    const auto dir = std::filesystem::temp_directory_path() / ("quorbel_scene_data_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* f : {"levels.json", "MatchTypes.json", "TileGroups.json"})
        std::filesystem::copy_file(std::filesystem::path(QUORBEL_SOURCE_DATA_DIR) / f, dir / f);
    std::ofstream(dir / "scene.json") << R"({"camera": {}})";
    LaunchOptions o;
    o.headless = o.automate = true;
    o.dataDir = dir.string();
    MainScene scene(o, platform::Prefs::InMemory());
    EXPECT_NE(scene.startError.find("scene.json: camera.position"), std::string::npos) << scene.startError;
    EXPECT_EQ(scene.gameMgr, nullptr);
    std::filesystem::remove_all(dir);
}

TEST(SceneData, EachViewHasItsOwnLens) {
    // The table's high, narrow camera would zoom far into the arcade machine; each mode brings
    // its own field of view.
    LaunchOptions o;
    o.headless = o.automate = true;
    MainScene scene(o, platform::Prefs::InMemory());
    ASSERT_EQ(scene.startError, "");
    scene.app.RunFor(8.0);  // a fresh store lands in the arcade round
    ASSERT_EQ(scene.gameMgr->mode, GAME_MODE::ARCADE);
    EXPECT_FLOAT_EQ(scene.camera.fieldOfView, scene.gameMgr->fov_Arcade);
    scene.gameMgr->mode = GAME_MODE::LEVEL;
    scene.gameMgr->Game_Menu(true);
    scene.gameMgr->Game_Ready(false, false, false);
    EXPECT_FLOAT_EQ(scene.camera.fieldOfView, scene.gameMgr->fov_Table);
    EXPECT_NE(scene.gameMgr->fov_Table, scene.gameMgr->fov_Arcade);
}
