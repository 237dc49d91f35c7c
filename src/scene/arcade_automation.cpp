// "state".arcade {timer, collected, target, grid, cells} and "pointer" {action, x, y}: the
// pointer goes through the same input queue as a finger, so the real touch handlers see it.
#include "scene/arcade_automation.h"

#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;
}

void RegisterArcadeAutomation(MainScene& scene) {
    Automation& a = scene.automation;

    a.AddStateContributor([](Json& s) {
        ArcadeMgr* m = ArcadeMgr::Instance;
        if (!m || !GameMgr::CompareMode(GAME_MODE::ARCADE)) return;
        Json grid = Json::array(), cells = Json::array();
        for (int y = 0; y < ARCADE_ROWS; ++y) {
            for (int x = 0; x < ARCADE_COLUMNS; ++x) {
                const glm::vec2 cell(x, y);
                grid.push_back(ArcadeTileTypeName(m->coords.GetParam(cell)));
                const glm::vec2 p = m->CellScreenPoint(cell);
                cells.push_back({p.x, p.y});
            }
        }
        s["arcade"] = {{"timer", GameMgr::Instance ? GameMgr::Instance->timer : 0.0f},
                       {"collected", m->collection.Count()},
                       {"target", m->collectCount},
                       {"grid", grid},
                       {"cells", cells}};
    });

    a.AddCommand("pointer", [&scene](const Json& req) -> Json {
        Json error;
        std::string action;
        double x = 0, y = 0;
        if (!Automation::RequireString(req, "action", action, error)) return error;
        if (!Automation::RequireNumber(req, "x", x, error)) return error;
        if (!Automation::RequireNumber(req, "y", y, error)) return error;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (action == "down") scene.input.Push(platform::PointerDown{fx, fy});
        else if (action == "move") scene.input.Push(platform::PointerMove{fx, fy});
        else if (action == "up") scene.input.Push(platform::PointerUp{fx, fy});
        else return Automation::Fail("\"action\" must be \"down\", \"move\" or \"up\", not \"" + action + "\".");
        // One frame, so the handlers see this event before the next command arrives.
        scene.app.Frame();
        return Json::object();
    });
}
