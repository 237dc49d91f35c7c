// The table scene as data (data/scene.json): camera, table and invisible walls, slot and
// tutorial anchors, tile body sizes. MainScene loads and checks it before building anything.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/tile_mgr.h"

struct SceneBox {
    std::string name;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

struct SceneData {
    glm::vec3 cameraPosition{0.0f, 44.0f, -2.1f};
    glm::vec3 cameraEuler{90.0f, 0.0f, 0.0f};
    float fieldOfView = 31.0f;
    SceneBox table;
    std::vector<SceneBox> walls;
    glm::vec3 slotSize{1.1f, 0.1f, 1.5f};
    std::vector<glm::vec3> slots;  // at least 8, left to right, evenly spaced along x
    std::vector<glm::vec3> guide;  // at least 9
    TileBodySizes tiles;
};

// Parses and checks the text; nothing (and `error` names the field) when it is unusable.
std::optional<SceneData> ParseSceneData(const std::string& text, std::string& error);
