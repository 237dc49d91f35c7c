// Reading and checking data/scene.json: every field is required and a short or uneven anchor
// list is refused with a sentence naming it, so a bad file stops the start, not a later deal.
#include "scene/scene_data.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace {
using Json = nlohmann::json;

// Checks the shape before reading: the tests stop at the first failure, so an element is indexed
// only in a list of exactly three. Whole numbers are accepted and converted. On failure `out` is
// untouched and `error` starts with `path`, which is how the other readers here get their field
// names into the message.
bool Vec3(const Json& j, const std::string& path, glm::vec3& out, std::string& error) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        error = path + " must be a list of three numbers";
        return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// The object check must come first, because value() throws on other JSON types. A missing center
// or size becomes null, which Vec3 refuses under its path. The name is optional, and one that is
// not a string is ignored.
bool Box(const Json& j, const std::string& path, SceneBox& out, std::string& error) {
    if (!j.is_object()) {
        error = path + " must be an object";
        return false;
    }
    if (j.contains("name") && j["name"].is_string()) out.name = j["name"].get<std::string>();
    if (!Vec3(j.value("center", Json()), path + ".center", out.center, error)) return false;
    if (!Vec3(j.value("size", Json()), path + ".size", out.size, error)) return false;
    if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0) {
        error = path + ".size must be positive";
        return false;
    }
    return true;
}

// `least` is a minimum, so longer lists pass. Points are appended, so `out` should start empty,
// and it keeps the earlier ones when a later one fails. A bad third slot is reported as
// "slots[2]".
bool Points(const Json& j, const std::string& path, size_t least, std::vector<glm::vec3>& out,
            std::string& error) {
    if (!j.is_array() || j.size() < least) {
        error = path + " must list at least " + std::to_string(least) + " points";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        glm::vec3 p;
        if (!Vec3(j[i], path + "[" + std::to_string(i) + "]", p, error)) return false;
        out.push_back(p);
    }
    return true;
}
}  // namespace

// Stops at the first problem, so `error` describes one field and the partly filled result is
// dropped.
std::optional<SceneData> ParseSceneData(const std::string& text, std::string& error) {
    std::string why;
    auto parsed = platform::ParseJsonText<Json>(text, why);
    if (!parsed || !parsed->is_object()) {
        // The parser's reason is added only when parsing failed; valid JSON of another type, such
        // as a list, has none.
        error = "scene.json is not a JSON object" + (parsed ? std::string() : ": " + why);
        return std::nullopt;
    }
    const Json& root = *parsed;
    SceneData d;
    const Json cam = root.value("camera", Json());
    if (!cam.is_object()) {
        error = "camera is missing";
        return std::nullopt;
    }
    if (!Vec3(cam.value("position", Json()), "camera.position", d.cameraPosition, error)) return std::nullopt;
    if (!Vec3(cam.value("euler", Json()), "camera.euler", d.cameraEuler, error)) return std::nullopt;
    // contains() must come first, since indexing a const object by a missing key is undefined.
    // Both limits are excluded: exactly 1 or 179 is refused.
    if (!cam.contains("fov") || !cam["fov"].is_number() || cam["fov"].get<float>() <= 1.0f ||
        cam["fov"].get<float>() >= 179.0f) {
        error = "camera.fov must be a number of degrees between 1 and 179";
        return std::nullopt;
    }
    d.fieldOfView = cam["fov"].get<float>();
    if (!Box(root.value("table", Json()), "table", d.table, error)) return std::nullopt;
    const Json walls = root.value("walls", Json());
    if (!walls.is_array() || walls.empty()) {
        error = "walls must list the invisible walls around the table";
        return std::nullopt;
    }
    for (size_t i = 0; i < walls.size(); ++i) {
        SceneBox b;
        if (!Box(walls[i], "walls[" + std::to_string(i) + "]", b, error)) return std::nullopt;
        d.walls.push_back(b);
    }
    if (!Vec3(root.value("slot_size", Json()), "slot_size", d.slotSize, error)) return std::nullopt;
    if (!Points(root.value("slots", Json()), "slots", 8, d.slots, error)) return std::nullopt;
    // Points has already ensured eight entries, so index 1 exists. The first gap sets the step and
    // the others must match it within 0.001: x values 0, 1.2, 2.4, 3.7 fail because the last gap
    // is 1.3. Only x is compared.
    const float step = d.slots[1].x - d.slots[0].x;
    for (size_t i = 1; i < d.slots.size(); ++i)
        if (step <= 0 || std::fabs((d.slots[i].x - d.slots[i - 1].x) - step) > 1e-3f) {
            error = "slots must be evenly spaced along x, left to right";
            return std::nullopt;
        }
    if (!Points(root.value("guide", Json()), "guide", 9, d.guide, error)) return std::nullopt;
    const Json tiles = root.value("tiles", Json());
    if (!tiles.is_object()) {
        error = "tiles is missing";
        return std::nullopt;
    }
    if (!Vec3(tiles.value("single", Json()), "tiles.single", d.tiles.single, error)) return std::nullopt;
    // The field is called `dbl` because the JSON key is a C++ keyword.
    if (!Vec3(tiles.value("double", Json()), "tiles.double", d.tiles.dbl, error)) return std::nullopt;
    if (!Vec3(tiles.value("prop", Json()), "tiles.prop", d.tiles.prop, error)) return std::nullopt;
    return d;
}
