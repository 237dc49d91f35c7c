// Parsing data/arcade.json into ArcadeMachineData, with one clear sentence for what is wrong.
// Called by the scene builder and the tuning tools.
#include "arcade/arcade_machine_data.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace {

using Json = nlohmann::json;

// Holds the first error and turns each later read into a no-op: every getter goes through Field,
// which gives nullptr once error is set. So the parser can call one getter after another without
// checking, and the message names the earliest problem, not a follow-up of it. A target that is
// not read keeps its default.
struct Reader {
    std::string error;

    // Returns a pointer into the parsed document, so it is valid only while that document lives.
    // The key must be tested first, because indexing a const JSON object with an absent key is
    // undefined. A key holding null counts as present and is left to the caller's type check.
    const Json* Field(const Json& obj, const char* key, const std::string& where) {
        if (!error.empty()) return nullptr;
        if (!obj.is_object() || !obj.contains(key)) {
            error = "arcade.json: " + where + " has no \"" + key + "\"";
            return nullptr;
        }
        return &obj[key];
    }
    // All three elements are checked before the first is written, so a bad vector leaves out
    // untouched.
    void Vec3(const Json& obj, const char* key, const std::string& where, glm::vec3& out) {
        const Json* v = Field(obj, key, where);
        if (!v) return;
        if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
            !(*v)[2].is_number()) {
            error = "arcade.json: " + where + "." + key + " must be three numbers";
            return;
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    void Vec4(const Json& obj, const char* key, const std::string& where, glm::vec4& out) {
        const Json* v = Field(obj, key, where);
        if (!v) return;
        if (!v->is_array() || v->size() != 4) {
            error = "arcade.json: " + where + "." + key + " must be four numbers";
            return;
        }
        // Components are written as they pass, so a bad third one leaves the first two changed.
        // That does no harm here, since an error makes ParseArcadeMachine drop the whole result.
        for (int i = 0; i < 4; ++i) {
            if (!(*v)[i].is_number()) {
                error = "arcade.json: " + where + "." + key + " must be four numbers";
                return;
            }
            out[i] = (*v)[i].get<float>();
        }
    }
    void Number(const Json& obj, const char* key, const std::string& where, float& out) {
        const Json* v = Field(obj, key, where);
        if (!v) return;
        if (!v->is_number()) {
            error = "arcade.json: " + where + "." + key + " must be a number";
            return;
        }
        out = v->get<float>();
    }
    void Int(const Json& obj, const char* key, const std::string& where, int& out, int lo, int hi) {
        const Json* v = Field(obj, key, where);
        if (!v) return;
        // The range is tested as long long before narrowing to int, so a value like 5000000000 is
        // refused, not wrapped. A number written as 9.0 is refused too, being stored as floating
        // point.
        if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
            error = "arcade.json: " + where + "." + key + " must be a whole number from " +
                    std::to_string(lo) + " to " + std::to_string(hi);
            return;
        }
        out = v->get<int>();
    }
    const Json* Object(const Json& obj, const char* key, const std::string& where) {
        const Json* v = Field(obj, key, where);
        // When Field has already failed, v is null and its message is kept.
        if (v && !v->is_object()) {
            error = "arcade.json: " + where + "." + key + " must be an object";
            return nullptr;
        }
        return v;
    }
    void Box(const Json& obj, const std::string& where, ArcadeBoxData& out, bool withCenter,
             bool withFriction) {
        // The path serves as the name until the caller finds a better one, so an unnamed wall's
        // node is called "walls[3]".
        out.name = where;
        Vec3(obj, "position", where, out.position);
        if (withCenter) Vec3(obj, "center", where, out.center);
        Vec3(obj, "half", where, out.half);
        if (withFriction) Number(obj, "friction", where, out.friction);
        // Half extents are measured from the centre, so a zero would make a flat box. The test
        // waits for a clean read, so it cannot replace an earlier error.
        if (error.empty() && (out.half.x <= 0 || out.half.y <= 0 || out.half.z <= 0))
            error = "arcade.json: " + where + ".half must be positive";
    }
};

}  // namespace

ArcadeMachineLoad ParseArcadeMachine(const std::string& text) {
    ArcadeMachineLoad result;
    std::string why;
    auto parsed = platform::ParseJsonText<Json>(text, why);
    if (!parsed || !parsed->is_object()) {
        // The parser's reason is added only when the text did not parse. Valid JSON of another
        // kind, such as a list, gets the plain sentence.
        result.error = "arcade.json is not a JSON object" + (parsed ? std::string() : ": " + why);
        return result;
    }
    const Json& j = *parsed;
    Reader r;
    // Filled piece by piece and copied to the result only at the end, so the caller gets either
    // complete data or an error, never both.
    ArcadeMachineData d;
    const std::string top = "the file";
    r.Vec3(j, "root", top, d.root);
    r.Vec3(j, "gravity", top, d.gravity);
    r.Vec3(j, "machineEuler", top, d.machineEuler);
    r.Vec3(j, "machinePosition", top, d.machinePosition);
    if (const Json* c = r.Object(j, "camera", top)) {
        r.Vec3(*c, "position", "camera", d.cameraPosition);
        r.Vec3(*c, "euler", "camera", d.cameraEuler);
        // Optional: without it the view keeps the default of 31 degrees.
        if (c->contains("fov")) r.Number(*c, "fov", "camera", d.cameraFov);
    }
    r.Vec3(j, "tileSpawn", top, d.tileSpawn);
    if (const Json* t = r.Object(j, "tile", top)) {
        r.Vec3(*t, "scale", "tile", d.tileScale);
        r.Vec3(*t, "euler", "tile", d.tileEuler);
        r.Vec3(*t, "half", "tile", d.tileHalf);
        r.Int(*t, "layer", "tile", d.tileLayer, 0, 31);
        r.Vec4(*t, "highlight", "tile", d.tileHighlight);
    }
    if (const Json* f = r.Object(j, "floor", top)) r.Box(*f, "floor", d.floor, true, true);
    if (const Json* p = r.Object(j, "pusher", top)) r.Box(*p, "pusher", d.pusher, true, true);
    if (const Json* t = r.Object(j, "tray", top)) {
        // No centre or friction is read for the tray, so its box sits on its node with the default
        // friction of 0.5.
        r.Box(*t, "tray", d.tray, false, false);
        r.Vec3(*t, "triggerCenter", "tray", d.trayTriggerCenter);
        r.Vec3(*t, "triggerHalf", "tray", d.trayTriggerHalf);
    }
    if (const Json* w = r.Field(j, "walls", top)) {
        if (!w->is_array()) r.error = "arcade.json: walls must be a list";
        // Stops at the first bad wall; a value that is not a list has set the error already, so
        // the loop never starts.
        for (size_t i = 0; r.error.empty() && i < w->size(); ++i) {
            ArcadeBoxData box;
            const std::string where = "walls[" + std::to_string(i) + "]";
            r.Box((*w)[i], where, box, false, false);
            // Once Box has succeeded the element is known to be an object, so it can be indexed by
            // key here and below. A name that is not a string is ignored and the path stays.
            if (r.error.empty() && (*w)[i].contains("name") && (*w)[i]["name"].is_string())
                box.name = (*w)[i]["name"].get<std::string>();
            if (r.error.empty() && (*w)[i].contains("visible")) {
                if (!(*w)[i]["visible"].is_boolean()) r.error = "arcade.json: " + where + ".visible must be true or false";
                else box.visible = (*w)[i]["visible"].get<bool>();
            }
            if (r.error.empty() && (*w)[i].contains("look")) {
                const Json& look = (*w)[i]["look"];
                if (!look.is_string() || (look != "tray" && look != "cabinet" && look != "glass"))
                    r.error = "arcade.json: " + where + ".look must be \"tray\", \"cabinet\" or \"glass\"";
                else box.look = look.get<std::string>();
            }
            // BuildMachine draws a wall according to its look alone, so a visible wall without one
            // must be given a look here, after both keys have been read.
            if (box.visible && box.look.empty()) box.look = "tray";
            if (r.error.empty() && (*w)[i].contains("solid")) {
                if (!(*w)[i]["solid"].is_boolean()) r.error = "arcade.json: " + where + ".solid must be true or false";
                else box.solid = (*w)[i]["solid"].get<bool>();
            }
            // Giving lookHalf makes lookCenter required. Without lookHalf both stay zero, which
            // BuildMachine takes as "draw the solid box".
            if (r.error.empty() && (*w)[i].contains("lookHalf")) {
                r.Vec3((*w)[i], "lookHalf", where, box.lookHalf);
                r.Vec3((*w)[i], "lookCenter", where, box.lookCenter);
            }
            d.walls.push_back(box);
        }
    }
    // Panels are optional: a machine without them shows the grid on the backdrop.
    if (r.error.empty() && j.contains("panels")) {
        const Json& list = j["panels"];
        if (!list.is_array()) r.error = "arcade.json: panels must be a list";
        for (size_t i = 0; r.error.empty() && i < list.size(); ++i) {
            ArcadeBoxData box;
            const std::string where = "panels[" + std::to_string(i) + "]";
            r.Box(list[i], where, box, false, false);
            if (r.error.empty() && list[i].contains("name") && list[i]["name"].is_string())
                box.name = list[i]["name"].get<std::string>();
            // Unlike a wall, a panel must name its look, since being drawn is all it does.
            const Json* look = r.error.empty() ? r.Field(list[i], "look", where) : nullptr;
            if (look && (!look->is_string() || (*look != "tray" && *look != "cabinet" && *look != "glass")))
                r.error = "arcade.json: " + where + ".look must be \"tray\", \"cabinet\" or \"glass\"";
            else if (look) box.look = look->get<std::string>();
            // Fixed here whatever the file says: BuildMachine gives panels a look but no physics
            // body.
            box.visible = true;
            box.solid = false;
            d.panels.push_back(box);
        }
    }
    r.Vec3(j, "goldSpawn", top, d.goldSpawn);
    r.Vec3(j, "goldForce", top, d.goldForce);
    r.Vec3(j, "goldSpawnSpacing", top, d.goldSpawnSpacing);
    if (const Json* g = r.Object(j, "ingot", top)) {
        r.Vec3(*g, "half", "ingot", d.ingotHalf);
        r.Number(*g, "mass", "ingot", d.ingotMass);
        r.Number(*g, "friction", "ingot", d.ingotFriction);
        r.Number(*g, "restitution", "ingot", d.ingotRestitution);
        r.Number(*g, "linearDamping", "ingot", d.ingotLinearDamping);
        r.Number(*g, "angularDamping", "ingot", d.ingotAngularDamping);
        if (r.error.empty() && d.ingotMass <= 0) r.error = "arcade.json: ingot.mass must be positive";
    }
    // The opening drop waits 0.01 s after each ingot, so 200 take at least about 2 s and the limit
    // of 2000 about 20 s before the round starts. Zero is allowed and starts it without a drop.
    r.Int(j, "goldCount", top, d.goldCount, 0, 2000);
    r.Number(j, "timer", top, d.timer);
    if (r.error.empty() && d.timer <= 0) r.error = "arcade.json: timer must be positive";
    if (!r.error.empty()) {
        result.error = r.error;
        return result;
    }
    result.data = d;
    return result;
}
