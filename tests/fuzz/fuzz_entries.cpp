// The fuzz targets' entry points: protocol lines, stored records, widget layouts, the language
// table, every game-data file and session records. A reader may refuse an input with a message;
// it may never crash, hang, read out of bounds or overflow, which the sanitizers of the fuzz
// build check.
#include "fuzz/fuzz_entries.h"

#include <memory>
#include <string>

#include "arcade/arcade_machine_data.h"
#include "arcade/arcade_types.h"
#include "board/tile_groups.h"
#include "game/level_data.h"
#include "platform/store/prefs.h"
#include "platform/store/record.h"
#include "platform/core/resources.h"
#include "platform/widgets/widget_loader.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/mission_mgr.h"
#include "progress/vitality_mgr.h"
#include "scene/main_scene.h"
#include "scene/scene_data.h"
#include "scene/session_record.h"
#include "ui/localization_manager.h"

namespace fuzz {
namespace {

// One headless session for the whole run; its store is in memory. Each input is a script of
// protocol lines. "step" runs at most 0.1 s per line here, so one input cannot stand for an
// hour of play; every other command is the game's own.
MainScene& Session() {
    static std::unique_ptr<MainScene> scene = [] {
        LaunchOptions o;
        o.headless = o.automate = true;
        auto s = std::make_unique<MainScene>(o, platform::Prefs::InMemory(), nullptr);
        if (!s->startError.empty()) __builtin_trap();
        Automation::Command step = [app = &s->app](const Automation::Json& req) -> Automation::Json {
            double seconds = 0;
            Automation::Json error;
            if (!Automation::RequireNumber(req, "seconds", seconds, error)) return error;
            if (seconds < 0) return Automation::Fail("negative step");
            return {{"frames", app->RunFor(seconds > 0.1 ? 0.1 : seconds)}};
        };
        s->automation.AddCommand("step", step);
        return s;
    }();
    return *scene;
}

void AutomationLines(std::string_view input) {
    MainScene& scene = Session();
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string answer = scene.automation.HandleLine(std::string(input.substr(start, end - start)));
        // Every answer is one JSON object on one line.
        if (answer.find('\n') != std::string::npos || answer.empty() || answer.front() != '{') __builtin_trap();
        start = end + 1;
    }
}

template <class T>
void OneRecord(const std::string& text) {
    T out{};
    platform::RecordFromJson(text, out);
    (void)platform::RecordToJson(out);
}

// The text stored under each record key, read by each record type.
void Records(std::string_view input) {
    const std::string text(input);
    OneRecord<VitalityData>(text);
    OneRecord<DailyData>(text);
    OneRecord<MissionReceiveInfo>(text);
    OneRecord<BoxData>(text);
    OneRecord<Challenge_Data>(text);
    OneRecord<LevelReward_Data>(text);
    OneRecord<ArcadeGridParam>(text);
}

void WidgetLayout(std::string_view input) { (void)platform::LoadWidgetJson(std::string(input), "fuzz.json"); }

void LangText(std::string_view input) { (void)ParseLangTable(std::string(input)); }

void TileGroupsText(std::string_view input) {
    Tile_Groups g;
    std::string error;
    (void)Parse_TileGroups(input, g, error);
}

void MatchTypesText(std::string_view input) {
    std::string error;
    (void)ParseMatchTypes(std::string(input), error);
}

// The level table is checked against the shipped layouts, as the game does at start.
void LevelsText(std::string_view input) {
    std::string error;
    auto tables = ParseLevelTables(std::string(input), error);
    if (!tables) return;
    static const Matching_Data layouts = [] {
        std::string e;
        auto text = platform::Resources(QUORBEL_SOURCE_DATA_DIR).LoadText("MatchTypes");
        auto d = text ? ParseMatchTypes(*text, e) : std::nullopt;
        return d ? *d : Matching_Data{};
    }();
    (void)CheckLevelTables(*tables, layouts);
}

void ArcadeText(std::string_view input) { (void)ParseArcadeMachine(std::string(input)); }

void SceneText(std::string_view input) {
    std::string error;
    (void)ParseSceneData(std::string(input), error);
}

// A session record as --replay reads it, checked line by line before anything is replayed.
void ReplayText(std::string_view input) { (void)ParseSessionRecord(input); }

constexpr Target kTargets[] = {
    {"automation", AutomationLines}, {"record", Records},         {"widget", WidgetLayout},
    {"lang", LangText},              {"tile_groups", TileGroupsText}, {"match_types", MatchTypesText},
    {"levels", LevelsText},          {"arcade", ArcadeText},      {"scene", SceneText},
    {"replay", ReplayText},
};

}  // namespace

std::span<const Target> Targets() { return kTargets; }

const Target* FindTarget(std::string_view name) {
    for (const Target& t : kTargets)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace fuzz
