// The arcade scene as data (data/arcade.json): camera view, grid placement, the floor, pusher,
// tray, walls, spawn point and ingot shape of the pusher machine. Read by MainScene / tools.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct ArcadeBoxData {
    std::string name;
    glm::vec3 position{0.0f};  // of the node, local to the arcade root
    glm::vec3 center{0.0f};    // of the box, local to the node
    glm::vec3 half{0.5f};
    float friction = 0.5f;
    bool visible = false;  // walls: drawn (else an unseen stop)
    bool solid = true;     // walls: false for a cabinet panel that is only drawn
    std::string look;      // walls: "tray" (default when visible), "cabinet" or "glass"
    // walls: the drawn box when it differs from the solid one (a low pane in front of a
    // tall invisible stop), local to the node; lookHalf zero means the solid box itself.
    glm::vec3 lookCenter{0.0f};
    glm::vec3 lookHalf{0.0f};
};

struct ArcadeMachineData {
    // World position of the arcade root when no camera is given; everything else is local to
    // it. With a camera, the root is placed so that the camera stands at cameraPosition.
    glm::vec3 root{0.0f};
    glm::vec3 cameraPosition{0.0f, 0.0f, -70.0f};
    glm::vec3 cameraEuler{0.0f};
    // Vertical field of view of the arcade view, in degrees; the table view has its own.
    float cameraFov = 31.0f;
    glm::vec3 gravity{0.0f, -10.0f, 0.0f};
    // The whole machine (floor, pusher, tray, walls, gold spawn) leans by this Euler turn
    // about the arcade root so its bed faces the camera; gravity and launch velocities lean
    // with it, so the ingots behave exactly as in an upright machine.
    glm::vec3 machineEuler{0.0f};
    glm::vec3 machinePosition{0.0f};  // where the leaning machine stands, local to the root

    glm::vec3 tileSpawn{0.0f};
    glm::vec3 tileScale{1.0f};
    glm::vec3 tileEuler{0.0f};
    glm::vec3 tileHalf{0.5f};
    int tileLayer = 9;
    glm::vec4 tileHighlight{1.0f};

    ArcadeBoxData floor, pusher, tray;
    glm::vec3 trayTriggerCenter{0.0f};
    glm::vec3 trayTriggerHalf{0.5f};
    std::vector<ArcadeBoxData> walls;
    // Drawn-only parts of the cabinet that stand upright around the grid (its framed board,
    // the backboard), local to the arcade root, not to the leaning machine.
    std::vector<ArcadeBoxData> panels;

    glm::vec3 goldSpawn{0.0f};
    glm::vec3 goldForce{0.0f};
    // Ingots appear in ten places around goldSpawn, this far apart (y: two heights, z: five
    // across the depth), so ingots of several payouts never appear inside one another.
    glm::vec3 goldSpawnSpacing{0.0f, 0.6f, 1.0f};
    glm::vec3 ingotHalf{0.4f, 0.2f, 0.25f};
    float ingotMass = 1.0f;
    float ingotFriction = 0.5f;
    float ingotRestitution = 0.0f;
    float ingotLinearDamping = 0.0f;
    float ingotAngularDamping = 0.05f;

    int goldCount = 200;
    float timer = 60.0f;
};

struct ArcadeMachineLoad {
    std::optional<ArcadeMachineData> data;
    std::string error;  // one sentence naming what is missing or wrong
};

// Parses the text of data/arcade.json; every field is required, so a short file is an error
// at start-up rather than a machine built from guesses.
ArcadeMachineLoad ParseArcadeMachine(const std::string& text);
