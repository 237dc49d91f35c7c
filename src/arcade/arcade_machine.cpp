// Building the arcade scene from its data: the grid's spawn point and tile template, the
// floor, pusher, tray, walls, gold spawn point and ingot template. Called by ArcadeMgr::Bind.
#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/input/input.h"
#include "platform/core/node.h"
#include "platform/core/mesh_kinds.h"

namespace {

platform::Node* Child(platform::Node& parent, const std::string& name, const glm::vec3& position) {
    platform::Node* n = parent.CreateChild(name);
    n->localPosition = position;
    return n;
}

// The machine is seen face on under a light over the player's shoulder, so its upright wood
// and velvet catch little of it: their tints lift them, and the gold a little more.
glm::vec4 LookTint(int kind) {
    namespace render = platform::render;
    switch (kind) {
        case render::kMeshCabinet: return {1.3f, 1.22f, 1.15f, 1.0f};
        case render::kMeshFloor: return {1.3f, 1.0f, 1.1f, 1.0f};
        case render::kMeshArcadeTray: return {1.15f, 1.12f, 1.05f, 1.0f};
        case render::kMeshPusher: return {1.0f, 0.84f, 0.6f, 1.0f};
        case render::kMeshIngot: return {1.25f, 1.15f, 0.95f, 1.0f};
        default: return glm::vec4(1.0f);
    }
}

// A unit-box mesh kind is drawn scaled by its node, so the look sits on its own child.
platform::Node* AddLook(platform::Node& node, int kind, const glm::vec3& center, const glm::vec3& half) {
    platform::Node* look = node.CreateChild(node.name + "Look");
    look->localPosition = center;
    look->localScale = half * 2.0f;
    look->meshKind = kind;
    look->color = LookTint(kind);
    return look;
}

int WallKind(const std::string& look) {
    namespace render = platform::render;
    if (look == "cabinet") return render::kMeshCabinet;
    if (look == "glass") return render::kMeshGlass;
    if (look == "tray") return render::kMeshArcadeTray;
    return render::kMeshNone;
}

platform::BodyDesc BoxBody(platform::BodyType type, const ArcadeBoxData& box) {
    platform::BodyDesc d;
    d.type = type;
    d.friction = box.friction;
    d.boxes.push_back({box.center, box.half, nullptr});
    return d;
}

}  // namespace

void ArcadeMgr::Bind(const ArcadeMachineData& data, platform::App& app, platform::Node& parent,
                     platform::Camera* camera, platform::Input* input) {
    data_ = data;
    app_ = &app;
    sceneStep_ = app.physicsStep;
    // Most ingots lie still while the front of the pile is pushed: let them sleep one by one.
    world_.SetTuning(platform::PhysicsWorld::Tuning::ForPushedPiles());
    app.physicsStep = [this](double dt) {
        if (sceneStep_) sceneStep_(dt);
        if (root_ && root_->ActiveSelf()) world_.Step(static_cast<float>(dt));
    };
    camera_ = camera;
    input_ = input;
    goldCount = data.goldCount;
    timer = data.timer;
    goldForce = data.goldForce;  // in the machine's own frame; turned at each launch
    BuildMachine(parent);
}

void ArcadeMgr::BuildMachine(platform::Node& parent) {
    using platform::BodyType;
    namespace render = platform::render;
    const ArcadeMachineData& d = data_;
    // The machine stands where the main camera sees it once turned to Euler (0, 0, 0), so
    // entering the arcade only turns the camera, and leaving turns it back.
    glm::vec3 rootPosition = d.root;
    if (camera_ && camera_->GetNode()) rootPosition = camera_->GetNode()->WorldPosition() - d.cameraPosition;
    root_ = Child(parent, "Arcade", glm::vec3(0.0f));
    root_->SetWorldPosition(rootPosition);
    root_->SetActive(false);  // off until a round is set up

    tileSpawn = Child(*root_, "TileSpawn", d.tileSpawn);
    tilePrefab = Child(*root_, "ArcadeTile", glm::vec3(0.0f));
    tilePrefab->layer = d.tileLayer;
    tilePrefab->localScale = d.tileScale;
    tilePrefab->SetLocalEuler(d.tileEuler);
    tilePrefab->meshKind = render::kMeshArcadeTile;
    tilePrefab->SetActive(false);  // a template, never in play itself

    machine_ = Child(*root_, "ArcadeMachine", d.machinePosition);
    machine_->SetLocalEuler(d.machineEuler);
    // Gravity leans with the machine, so its bed stays "level" for the ingots. The machine's
    // physics runs in its own frame, where its walls, floor and resting ingots line up with the
    // axes and their bounding boxes are tight.
    machineTurn_ = machine_->WorldRotation();
    world_.SetFrame(machine_);
    world_.SetGravity(machineTurn_ * d.gravity);

    platform::Node* floor = Child(*machine_, "ArcadeBoard", d.floor.position);
    AddLook(*floor, render::kMeshFloor, d.floor.center, d.floor.half);
    // The ingots lying still on the sliding floor ride it asleep.
    platform::BodyDesc floorBody = BoxBody(BodyType::Kinematic, d.floor);
    floorBody.carrier = true;
    physics_->AddBody(*floor, floorBody);
    board.Bind(floor, &app_->routines, &app_->clock);

    platform::Node* pusher = Child(*machine_, "ArcadePiston", d.pusher.position);
    AddLook(*pusher, render::kMeshPusher, d.pusher.center, d.pusher.half);
    // What the pusher shoves and what lies on it move with it asleep until they fall off.
    platform::BodyDesc pusherBody = BoxBody(BodyType::Kinematic, d.pusher);
    pusherBody.carrier = true;
    physics_->AddBody(*pusher, pusherBody);
    piston.Bind(pusher, &app_->routines, &app_->clock);

    platform::Node* tray = Child(*machine_, "ArcadeTray", d.tray.position);
    AddLook(*tray, render::kMeshArcadeTray, d.tray.center, d.tray.half);
    physics_->AddBody(*tray, BoxBody(BodyType::Static, d.tray));
    platform::Node* volume = Child(*tray, "ArcadeCollection", glm::vec3(0.0f));
    collection.Bind(physics_->AddTrigger(*volume, {d.trayTriggerCenter, d.trayTriggerHalf, nullptr}));

    for (const ArcadeBoxData& wall : d.walls) {
        platform::Node* w = Child(*machine_, wall.name, wall.position);
        if (int kind = WallKind(wall.look)) {
            const bool own = wall.lookHalf != glm::vec3(0.0f);
            platform::Node* look = AddLook(*w, kind, own ? wall.lookCenter : wall.center,
                                           own ? wall.lookHalf : wall.half);
            if (kind == render::kMeshGlass) look->color.a = 0.16f;
        }
        if (wall.solid) physics_->AddBody(*w, BoxBody(BodyType::Static, wall));
    }

    for (const ArcadeBoxData& panel : d.panels) {
        platform::Node* n = Child(*root_, panel.name, panel.position);
        AddLook(*n, WallKind(panel.look), panel.center, panel.half);
    }

    goldSpawn = Child(*machine_, "GoldSpawn", d.goldSpawn);
    goldPrefab = Child(*root_, "Goldingot", glm::vec3(0.0f));
    goldPrefab->tag = ARCADE_GOLD_TAG;
    goldPrefab->meshKind = render::kMeshIngot;
    goldPrefab->color = LookTint(render::kMeshIngot);
    goldPrefab->SetActive(false);
}
