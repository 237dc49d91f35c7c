// The table scene file: the shipped one loads; broken ones are refused with the field named,
// and a scene over a broken data folder reports why instead of starting.
#include "scene/scene_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources.h"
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
    const auto dir = std::filesystem::temp_directory_path() / "quorbel_scene_data_test";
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
