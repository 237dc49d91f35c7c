// Every data-file loader refuses a hostile file with a message naming the file and where in
// it the fault is, and the game then exits with status 1 at once: a number beyond range, a
// nesting deeper than any real file, a field of the wrong kind. Never an abort, hang or crash.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "arcade/arcade_machine_data.h"
#include "board/tile_groups.h"
#include "game/level_data.h"
#include "platform/widgets/widget_loader.h"
#include "program_command.h"
#include "scene/scene_data.h"

namespace fs = std::filesystem;

namespace {

// Builds depth groups, each the only child of the one before. Nested(2) is G0 holding G1 with an
// empty children array. Each group opens an object and an array, so the JSON itself is twice as
// deep: 900 groups make 1800 levels.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"name\":\"G" + std::to_string(i) + "\",\"kind\":\"group\",\"children\":[";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// The error of each loader on `text` (empty when it accepted it).
std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> Loaders() {
    // The loaders report errors in different ways, some in the returned result and others through
    // a reference, so each is wrapped to take a text and return its message. The parsed data is
    // dropped, since only the message matters here.
    return {
        {"widget", [](const std::string& t) { return platform::LoadWidgetJson(t, "ui/menu.json").error; }},
        {"scene", [](const std::string& t) { std::string e; (void)ParseSceneData(t, e); return e; }},
        {"arcade", [](const std::string& t) { return ParseArcadeMachine(t).error; }},
        {"levels", [](const std::string& t) { std::string e; (void)ParseLevelTables(t, e); return e; }},
        {"match types", [](const std::string& t) { std::string e; (void)ParseMatchTypes(t, e); return e; }},
        {"tile groups", [](const std::string& t) { Tile_Groups g; std::string e; (void)Parse_TileGroups(t, g, e); return e; }},
    };
}

TEST(DataLoaderErrors, HostileTextsAreRefusedWithAMessage) {
    // 1e400 is beyond a double, which ends near 1.8e308. 1e300 fits a double but not a float,
    // which ends near 3.4e38, so it gets through the parser and has to be caught when the field is
    // read. The first two texts carry fields for both the widget and the level loader.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"a number beyond double range", R"({"name":"Menu","kind":"group","pos":[1e400,0],"levels":[1e400]})"},
        {"a number beyond float range", R"({"name":"Menu","kind":"group","pos":[1e300,0],"levels":[{"timer_Lv1":1e300}]})"},
        {"nesting 17000 deep", Nested(17000)},
        {"nesting 900 deep", Nested(900)},
        {"an array nested 100000 deep", std::string(100000, '[') + std::string(100000, ']')},
    };
    // Every loader meets every text, 6 * 5 = 30 pairs. Only a message of some kind is asked for
    // here; the wording is checked afterwards.
    for (const auto& [loader, load] : Loaders()) {
        for (const auto& [what, text] : texts) {
            SCOPED_TRACE(loader + std::string(": ") + what);
            EXPECT_NE(load(text), "");
        }
    }
    // The widget loader names the file and says why.
    EXPECT_NE(platform::LoadWidgetJson(Nested(900), "ui/menu.json").error.find("ui/menu.json"), std::string::npos);
    // With the 20 groups accepted below, this places the widget loader's depth limit somewhere
    // between 20 and 900 groups.
    EXPECT_NE(platform::LoadWidgetJson(Nested(900), "ui/menu.json").error.find("nested deeper"), std::string::npos);
    // A layout as deep as any real screen still loads.
    EXPECT_EQ(platform::LoadWidgetJson(Nested(20), "ui/menu.json").error, "");
}

TEST(DataLoaderErrors, AFieldOfTheWrongKindIsNamedByItsPath) {
    std::string e;
    EXPECT_FALSE(ParseLevelTables(R"({"levels":[{},{"timer_Lv1":"x"}],"matching_Levels":[]})", e));
    // The path counts from 0, so the second record is /levels/1. The empty record before it draws
    // no complaint of its own.
    EXPECT_NE(e.find("/levels/1/timer_Lv1"), std::string::npos) << e;
    // 1e10 is a whole number but more than a 32-bit int can hold (2147483647), so it must be
    // reported and not wrapped round.
    EXPECT_FALSE(ParseLevelTables(R"({"levels":[{"kinds_Lv1":1e10}],"matching_Levels":[]})", e));
    EXPECT_NE(e.find("/levels/0/kinds_Lv1"), std::string::npos) << e;
}

// The game itself exits 1 promptly, naming the broken file.
TEST(DataLoaderErrors, TheGameExitsWithStatusOneNamingTheFile) {
    const fs::path tmp = fs::temp_directory_path() / ("quorbel-baddata-" + std::to_string(::getpid()));
    const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
        {"ui/menu.json", "menu.json", R"({"name":"Menu","kind":"group","pos":[1e400,0]})"},
        {"ui/menu.json", "nested deeper", Nested(5000)},
        {"levels.json", "levels.json", R"({"levels":[{"timer_Lv1":1e400}],"matching_Levels":[]})"},
        {"scene.json", "scene.json", std::string(50000, '[') + std::string(50000, ']')},
        {"arcade.json", "arcade.json", R"({"root":[1e39,0,0]})"},
        {"TileGroups.json", "TileGroups", R"({"rules":)" + std::string(50000, '[')},
        // A layout file missing, or a folder in its place: the file that should hold it is named.
        {"ui/lvup.json", "data/ui/lvup.json: missing or unreadable; it holds the screen LvUp.", "<missing>"},
        {"ui/setting.json", "data/ui/setting.json: missing or unreadable; it holds the screen Setting.", "<missing>"},
        {"ui/lvup.json", "/data/ui/lvup.json: is not a file", "<folder>"},
    };
    for (const auto& [file, named, text] : cases) {
        SCOPED_TRACE(file);
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        fs::copy(QUORBEL_SOURCE_DIR "/data", tmp / "data", fs::copy_options::recursive);
        if (text == "<missing>" || text == "<folder>") fs::remove(tmp / "data" / file);
        if (text == "<folder>") fs::create_directory(tmp / "data" / file);
        if (text[0] != '<') std::ofstream(tmp / "data" / file, std::ios::trunc) << text;
        const auto started = std::chrono::steady_clock::now();
        const std::string cmd = "timeout 20 " + GameCommand() + " --headless --automate --data-dir '" +
                                (tmp / "data").string() + "' --save-dir '" + (tmp / "save").string() + "' </dev/null >/dev/null 2>'" +
                                (tmp / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        std::ifstream err(tmp / "err");
        const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(message.find(named), std::string::npos) << message.substr(0, 400);
    }
    fs::remove_all(tmp);
}

}  // namespace
