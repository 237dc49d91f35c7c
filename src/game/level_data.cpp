// Parsing and checking of the level table and the special layouts.
// Called by MainScene at load and by LevelMgr.Init.
// A type error while reading the table names where in the file it is ("/levels/3/kinds_Lv1").
// The library gives this build of its types its own names, so other files are unaffected.
#define JSON_DIAGNOSTICS 1
#include "game/level_data.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/json_text.h"

using nlohmann::ordered_json;

namespace {

// Rules without GANG or KEZI groups cannot repeat groups, so they need kinds >= groups.
// The meld kinds a heap rule draws from, as counts of kinds that can repeat (GANG, KEZI)
// and kinds that cannot (CHI, PENG).
struct RuleKinds {
    int repeating = 0;
    int single = 0;
};

RuleKinds KindsOf(RULE_TYPE rule) {
    RuleKinds k;
    std::string_view name = RuleTypeName(rule);
    for (std::string_view kind : {"CHI", "PENG"})
        if (name.find(kind) != std::string_view::npos) ++k.single;
    for (std::string_view kind : {"GANG", "KEZI"})
        if (name.find(kind) != std::string_view::npos) ++k.repeating;
    return k;
}

// Past `kinds` new groups the deal repeats only the GANG and KEZI groups it drew; if all the
// new groups happened to be CHI or PENG there would be nothing to repeat and the deal would
// come out short. A row must make that impossible (kinds >= groups, or no CHI/PENG in the
// rule) or rarer than one deal in a million.
bool RepetitionCanRunDry(const Level_Data& r) {
    if (r.kinds_Lv1 >= r.groups_Lv1) return false;
    RuleKinds k = KindsOf(r.type);
    if (k.single == 0) return false;
    if (k.repeating == 0) return true;
    double p = static_cast<double>(k.single) / (k.single + k.repeating);
    return std::pow(p, r.kinds_Lv1) > 1e-6;
}

std::string Row(size_t i) { return "level " + std::to_string(i + 1); }

}  // namespace

std::optional<LevelTables> ParseLevelTables(const std::string& text, std::string& error) {
    std::string why;
    auto parsed = platform::ParseJsonText<ordered_json>(text, why);
    if (!parsed || !parsed->is_object()) {
        error = "the level table is not a JSON object" + (parsed ? std::string() : ": " + why);
        return std::nullopt;
    }
    ordered_json& j = *parsed;
    if (!j.contains("levels") || !j["levels"].is_array() || !j.contains("matching_Levels") ||
        !j["matching_Levels"].is_array()) {
        error = "the level table needs the arrays \"levels\" and \"matching_Levels\"";
        return std::nullopt;
    }
    if (std::string at = platform::NumberOutsideInt(j); !at.empty()) {
        error = "the number at " + at + " is not a whole number the game can hold";
        return std::nullopt;
    }
    LevelTables t;
    try {
        t.levels = j["levels"].get<std::vector<Level_Data>>();
        t.matching_Levels = j["matching_Levels"].get<std::vector<Matching_Level>>();
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the level table has a field of the wrong kind: ") + e.what();
        return std::nullopt;
    }
    return t;
}

std::optional<Matching_Data> ParseMatchTypes(const std::string& text, std::string& error) {
    std::string why;
    auto parsed = platform::ParseJsonText<ordered_json>(text, why);
    if (!parsed) {
        error = "MatchTypes is not valid JSON: " + why;
        return std::nullopt;
    }
    ordered_json& j = *parsed;
    if (!j.is_object() || !j.contains("types") || !j["types"].is_array()) {
        error = "MatchTypes needs an object with the array \"types\"";
        return std::nullopt;
    }
    Matching_Data data;
    for (size_t i = 0; i < j["types"].size(); ++i) {
        const auto& jt = j["types"][i];
        if (!jt.is_object() || !jt.contains("points") || !jt["points"].is_array()) {
            error = "MatchTypes layout " + std::to_string(i) + " has no array \"points\"";
            return std::nullopt;
        }
        Matching_Type t;
        if (jt.contains("name") && jt["name"].is_string()) t.name = jt["name"].get<std::string>();
        for (size_t p = 0; p < jt["points"].size(); ++p) {
            const auto& jp = jt["points"][p];
            bool ok = jp.is_object();
            for (const char* c : {"x", "y", "z"}) ok = ok && jp.contains(c) && jp[c].is_number();
            if (!ok) {
                error = "MatchTypes layout " + std::to_string(i) + " point " + std::to_string(p) +
                        " needs the numbers x, y and z";
                return std::nullopt;
            }
            t.points.emplace_back(jp["x"].get<float>(), jp["y"].get<float>(), jp["z"].get<float>());
        }
        data.types.push_back(std::move(t));
    }
    return data;
}

std::string MatchTypesToJson(const Matching_Data& data) {
    ordered_json j;
    j["types"] = ordered_json::array();
    for (const auto& t : data.types) {
        ordered_json jt;
        jt["name"] = t.name;
        jt["points"] = ordered_json::array();
        for (const auto& p : t.points) jt["points"].push_back({{"x", p.x}, {"y", p.y}, {"z", p.z}});
        j["types"].push_back(jt);
    }
    return j.dump();
}

std::string CheckLevelTables(const LevelTables& t, const Matching_Data& layouts) {
    if (t.levels.size() < 19)
        return "the level table holds " + std::to_string(t.levels.size()) + " rows; levels 1 to 19 need 19";
    if (t.matching_Levels.empty()) return "matching_Levels is empty; levels from 20 on need at least one layout";
    if (layouts.types.size() < t.matching_Levels.size())
        return "MatchTypes holds " + std::to_string(layouts.types.size()) + " layouts for " +
               std::to_string(t.matching_Levels.size()) + " entries of matching_Levels";
    for (size_t i = 0; i < t.matching_Levels.size(); ++i) {
        const Matching_Level& m = t.matching_Levels[i];
        if (m.kinds <= 0 || m.groups <= 0) return "matching_Levels entry " + std::to_string(i) + " deals nothing";
        size_t tiles = static_cast<size_t>(m.groups) * kTilesPerMatchingGroup;
        if (layouts.types[i].points.size() < tiles)
            return "layout " + std::to_string(i) + " has " + std::to_string(layouts.types[i].points.size()) +
                   " points for a deal of " + std::to_string(tiles) + " tiles";
    }
    for (size_t i = 0; i < t.levels.size(); ++i) {
        const Level_Data& r = t.levels[i];
        if (r.matching) {
            if (r.matching_Type < 0 || static_cast<size_t>(r.matching_Type) >= t.matching_Levels.size())
                return Row(i) + " names layout " + std::to_string(r.matching_Type) + ", which does not exist";
            continue;
        }
        int rule = static_cast<int>(r.type);
        if (rule < 0 || r.type >= RULE_TYPE::MATCHING)
            return Row(i) + " has rule " + std::to_string(rule) + ", not a heap rule";
        if (r.kinds_Lv1 <= 0 || r.groups_Lv1 <= 0) return Row(i) + " deals nothing";
        if (r.timer_Lv1 <= 0) return Row(i) + " has no time on its clock";
        if (r.inverses_Lv1 < 0) return Row(i) + " has a negative count of face-down tiles";
        if (RepetitionCanRunDry(r))
            return Row(i) + " may draw no GANG or KEZI group to repeat; it needs kinds >= groups or more kinds";
    }
    return {};
}

std::string ReadTextFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ok = false;
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    ok = true;
    return s.str();
}
