// PhysicsWorld on small scenes: picking rays through the camera with layer masks, trigger
// enter/leave, kinematic pushing, gravity reaching sleeping bodies, a settling heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/physics_fixture.h"

#include <LinearMath/btAlignedAllocator.h>

using namespace platform;

namespace {

constexpr glm::vec3 kTileHalf{0.5f, 0.35f, 0.7f};

TEST(PhysicsRaycast, PickThroughCameraRespectsLayersAndDepth) {
    PhysicsScene w;
    Node* camNode = w.root->CreateChild("camera");
    camNode->localPosition = {0, 60, 0};
    camNode->SetLocalEuler({90, 0, 0});
    Camera cam(camNode);

    Node* tile = w.Box(BodyType::Static, {1, 0.35f, -2}, kTileHalf, 8, "Tile");
    Node* above = w.Box(BodyType::Static, {1, 3, -2}, kTileHalf, 9);      // nearer, arcade layer
    Node* below = w.Box(BodyType::Static, {1, -2, -2}, kTileHalf, 8);     // behind the tile
    Node* trig = w.root->CreateChild("trigger");
    trig->localPosition = {1, 10, -2};
    w.physics.AddTrigger(*trig, {glm::vec3(0), glm::vec3(3)});  // must not stop the ray
    w.Run(1);

    ScreenPoint sp = cam.WorldToScreen({1, 0.7f, -2});
    ASSERT_TRUE(sp.inFront);
    Ray ray = cam.ScreenPointToRay(sp.canvas);

    struct Case { uint32_t mask; Node* expected; };
    for (Case c : {Case{256, tile}, Case{512, above}, Case{256 | 512, above}, Case{0, nullptr},
                   Case{1, nullptr}}) {
        SCOPED_TRACE(c.mask);
        auto hit = w.physics.Raycast(ray.origin, ray.direction, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->node, c.expected);
        if (c.expected == tile) {
            EXPECT_NEAR(hit->point.y, 0.7f, 1e-3f);
            EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
            EXPECT_NEAR(hit->distance, glm::length(hit->point - ray.origin), 1e-3f);
        }
    }
    (void)below;
    // Too short to reach the tile.
    EXPECT_FALSE(w.physics.Raycast(ray.origin, ray.direction, 50, 256).has_value());
    // A disabled collider is passed through: the tile behind is hit instead.
    w.physics.BodyOf(tile)->SetColliderEnabled(false);
    auto hit = w.physics.Raycast(ray.origin, ray.direction, 100, 256);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, below);
}

TEST(PhysicsRaycast, CompoundReportsTheHitBoxNode) {
    PhysicsScene w;
    Node* body = w.root->CreateChild("double");
    Node* left = body->CreateChild("Left");
    Node* right = body->CreateChild("Right");
    left->layer = 8;
    right->layer = 9;
    w.physics.AddBody(*body, BodyDesc{BodyType::Kinematic, 1,
                                      {{{-1, 0, 0}, glm::vec3(0.5f), left}, {{1, 0, 0}, glm::vec3(0.5f), right}}});
    auto l = w.physics.Raycast({-1, 10, 0}, {0, -1, 0}, 100, 256);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->node, left);
    EXPECT_FALSE(w.physics.Raycast({1, 10, 0}, {0, -1, 0}, 100, 256).has_value());
    auto r = w.physics.Raycast({1, 10, 0}, {0, -1, 0}, 100, 512);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->node, right);
    body->Detach(right).reset();  // a box's node dying takes the body along
    EXPECT_EQ(w.physics.BodyOf(body), nullptr);
    EXPECT_FALSE(w.physics.Raycast({-1, 10, 0}, {0, -1, 0}, 100).has_value());
}

TEST(PhysicsBody, BoxFollowsItsColliderNodeScale) {
    PhysicsScene w;
    w.Floor();
    Node* tile = w.root->CreateChild("tile");
    Node* col = tile->CreateChild("Collider");
    col->layer = 8;
    col->localScale = glm::vec3(0);  // shrunk at spawn
    tile->localPosition = {0, 0.05f, 0};
    w.physics.AddBody(*tile, BodyDesc{BodyType::Kinematic, 1, {{glm::vec3(0), kTileHalf, col}}});
    w.Run(1);
    EXPECT_FALSE(w.physics.Raycast({0.4f, 10, 0}, {0, -1, 0}, 100, 256).has_value());
    Node* box = w.Box(BodyType::Dynamic, {0.3f, 0.9f, 0}, glm::vec3(0.2f));  // sits above
    w.Run(30);
    EXPECT_LT(box->localPosition.y, 0.25f);  // fell through the shrunk tile to the floor
    col->localScale = glm::vec3(1);
    w.Run(1);
    auto hit = w.physics.Raycast({0.4f, 10, 0}, {0, -1, 0}, 100, 256);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.4f, 1e-3f);
}

struct Counts {
    int enter = 0, leave = 0;
    std::string tag;
    int layer = -1;
};

TriggerVolume* CountingTrigger(PhysicsScene& w, const glm::vec3& pos, const glm::vec3& half, Counts& c) {
    Node* n = w.root->CreateChild("tray");
    n->localPosition = pos;
    TriggerVolume* t = w.physics.AddTrigger(*n, {glm::vec3(0), half});
    t->onEnter = [&c](Node*, const std::string& tag, int layer) { ++c.enter; c.tag = tag; c.layer = layer; };
    t->onLeave = [&c](Node*, const std::string&, int) { ++c.leave; };
    return t;
}

TEST(PhysicsTrigger, EntersOnceWhileRestingAndLeavesOnce) {
    PhysicsScene w;
    w.Floor();
    Counts c;
    CountingTrigger(w, {0, 0.5f, 0}, {2, 0.5f, 2}, c);
    Node* ingot = w.Box(BodyType::Dynamic, {0, 3, 0}, {0.25f, 0.12f, 0.15f}, 9, "Goldingot");
    w.Run(60);
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(c.tag, "Goldingot");
    EXPECT_EQ(c.layer, 9);
    w.Run(600);  // rests, falls asleep, stays inside
    EXPECT_TRUE(w.physics.BodyOf(ingot)->IsSleeping());
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(c.leave, 0);
    ingot->localPosition = {10, 0.12f, 0};  // moved by hand: teleported out
    w.Run(2);
    EXPECT_EQ(c.leave, 1);
    ingot->localPosition = {0, 0.2f, 0};
    w.Run(2);
    EXPECT_EQ(c.enter, 2);
}

TEST(PhysicsTrigger, DisabledAndDestroyedBodiesLeave) {
    PhysicsScene w;
    w.Floor();
    Counts c;
    CountingTrigger(w, {0, 0.5f, 0}, {3, 0.5f, 3}, c);
    Node* a = w.Box(BodyType::Dynamic, {-1, 0.3f, 0}, glm::vec3(0.25f));
    Node* b = w.Box(BodyType::Dynamic, {1, 0.3f, 0}, glm::vec3(0.25f));
    w.Run(5);
    ASSERT_EQ(c.enter, 2);
    w.physics.BodyOf(a)->SetColliderEnabled(false);
    w.Run(1);
    EXPECT_EQ(c.leave, 1);
    // Destroying the node reports at once, while the node still exists.
    Node* seen = nullptr;
    w.physics.TriggerOf(w.root->Find("tray"))->onLeave = [&](Node* n, const std::string&, int) { seen = n; };
    w.root->Detach(b).reset();
    EXPECT_EQ(seen, b);
    EXPECT_EQ(w.physics.BodyCount(), 2);  // floor and a
    w.Run(5);
}

TEST(PhysicsTrigger, DoesNotReportNearMissesOfOverlappingBounds) {
    // A box resting diagonally off the trigger's corner overlaps its bounding box but not
    // the volume itself.
    PhysicsScene w;
    w.Floor();
    Counts c;
    Node* tn = w.root->CreateChild("t");
    tn->localPosition = {0, 0.5f, 0};
    tn->SetLocalEuler({0, 45, 0});
    TriggerVolume* t = w.physics.AddTrigger(*tn, {glm::vec3(0), {1, 0.5f, 1}});
    t->onEnter = [&](Node*, const std::string&, int) { ++c.enter; };
    w.Box(BodyType::Dynamic, {1.2f, 0.25f, 1.2f}, glm::vec3(0.25f));
    w.Run(30);
    EXPECT_EQ(c.enter, 0);
}

TEST(PhysicsKinematic, NodeMovedLikeATweenPushesDynamicBodies) {
    PhysicsScene w;
    w.Floor();
    Node* pusher = w.Box(BodyType::Kinematic, {-3, 0.5f, 0}, {0.5f, 0.5f, 2});
    Node* ingot = w.Box(BodyType::Dynamic, {0, 0.25f, 0}, glm::vec3(0.25f));
    w.Run(60);
    ASSERT_NEAR(ingot->localPosition.x, 0, 0.01f);
    for (int f = 0; f < 180; ++f) {  // 1 unit/s for 3 s
        pusher->localPosition.x += 1.0f / 60;
        w.Run(1);
    }
    EXPECT_GT(ingot->localPosition.x, 0.7f);  // carried along in front of the pusher face
    EXPECT_LT(ingot->localPosition.x, 1.5f);
    EXPECT_NEAR(pusher->localPosition.x, 0, 1e-3f);  // nothing but the "tween" moves it
}

TEST(PhysicsKinematic, BoxOffItsNodeStandsWhereItIsPlacedAndMovesWithIt) {
    // One box away from its node's origin, on a turned node: where the box is, things rest on
    // it and rays hit it; where the node is, nothing is. It follows the node as it moves.
    PhysicsScene w;
    Node* floor = w.root->CreateChild("floor");
    floor->SetLocalEuler({0, 90, 0});
    BodyDesc desc{BodyType::Kinematic, 1, {{glm::vec3(3, -0.5f, 0), glm::vec3(1, 0.5f, 1)}}};
    ASSERT_NE(w.physics.AddBody(*floor, desc), nullptr);
    const glm::vec3 boxAt = floor->WorldRotation() * glm::vec3(3, 0, 0);  // (0, 0, -3)
    Node* onBox = w.Box(BodyType::Dynamic, boxAt + glm::vec3(0, 1, 0), glm::vec3(0.25f));
    Node* offBox = w.Box(BodyType::Dynamic, {0, 1, 0}, glm::vec3(0.25f));
    w.Run(90);
    EXPECT_NEAR(onBox->localPosition.y, 0.25f, 0.02f);
    EXPECT_LT(offBox->localPosition.y, -1.0f);
    floor->localPosition.x += 0.5f;
    w.Run(1);
    auto hit = w.physics.Raycast(boxAt + glm::vec3(1.4f, 5, 0), {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, floor);
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);
    EXPECT_FALSE(w.physics.Raycast(boxAt + glm::vec3(-0.7f, 5, 0.5f), {0, -1, 0}, 5.5f));
}

TEST(PhysicsKinematic, PausedFloorLetsIngotsSleepAndCarriesThemOnResume) {
    PhysicsScene w;
    Node* floor = w.Box(BodyType::Kinematic, {0, -0.5f, 0}, {5, 0.5f, 5});
    Node* ingot = w.Box(BodyType::Dynamic, {0, 0.12f, 0}, {0.25f, 0.12f, 0.15f});
    w.Run(180);  // the floor stands still (a pause): the ingot on it falls asleep
    ASSERT_TRUE(w.physics.BodyOf(ingot)->IsSleeping());
    for (int f = 0; f < 120; ++f) {  // the floor travels towards smaller x again
        floor->localPosition.x -= 0.5f / 60;
        w.Run(1);
    }
    EXPECT_FALSE(w.physics.BodyOf(ingot)->IsSleeping());
    EXPECT_LT(ingot->localPosition.x, -0.8f);  // carried by friction
}

TEST(PhysicsKinematic, PickedTileSwitchesToKinematicAndBack) {
    PhysicsScene w;
    w.Floor();
    Node* tile = w.Box(BodyType::Dynamic, {0, 5, 0}, kTileHalf, 8);
    RigidBody* b = w.physics.BodyOf(tile);
    w.Run(10);
    b->SetKinematic(true);
    float y = tile->localPosition.y;
    w.Run(60);
    EXPECT_EQ(tile->localPosition.y, y);  // held: gravity no longer moves it
    tile->localPosition = {2, 4, 0};      // a tween flies it
    w.Run(1);
    b->SetKinematic(false);
    w.Run(240);
    EXPECT_NEAR(tile->localPosition.x, 2, 0.05f);
    EXPECT_NEAR(tile->localPosition.y, 0.35f, 0.05f);
}

TEST(PhysicsBody, VelocityAndGravityReachSleepingBodies) {
    PhysicsScene w;
    w.physics.SetGravity({0, -1, 0});
    w.Floor();
    Node* box = w.Box(BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f));
    RigidBody* b = w.physics.BodyOf(box);
    w.Run(300);
    ASSERT_TRUE(b->IsSleeping());
    b->SetVelocity({0, 3, 0});  // lost on a sleeping Bullet body unless it is woken
    w.Run(1);
    EXPECT_FALSE(b->IsSleeping());
    EXPECT_GT(box->localPosition.y, 0.5f + 0.03f);
    w.Run(600);
    ASSERT_TRUE(b->IsSleeping());
    w.physics.SetGravity({0, -10, 0});
    box->localPosition.y = 5.5f;  // lifted by hand: wakes and falls under the new gravity
    w.Run(30);                    // 0.5 s: 1.25 units at g = 10, 0.125 at g = 1
    EXPECT_LT(box->localPosition.y, 4.5f);
}

TEST(PhysicsBody, DestroyedNodeTakesItsBodyAlong) {
    PhysicsScene w;
    Node* n = w.Box(BodyType::Dynamic, {0, 1, 0}, glm::vec3(0.5f));
    EXPECT_EQ(w.physics.AddBody(*n, BodyDesc{BodyType::Dynamic, 1, {{}}}), nullptr);  // one per node
    EXPECT_EQ(w.physics.AddBody(*n, BodyDesc{}), nullptr);                           // no boxes
    w.root->Detach(n).reset();
    EXPECT_EQ(w.physics.BodyOf(n), nullptr);
    EXPECT_EQ(w.physics.BodyCount(), 0);
    w.Run(3);
    EXPECT_FALSE(w.physics.Raycast({0, 10, 0}, {0, -1, 0}, 100).has_value());
}

TEST(PhysicsBody, BodiesOutliveNoWorld) {
    auto root = std::make_unique<Node>("root");
    Node* n = root->CreateChild("n");
    {
        PhysicsWorld world;
        world.AddBody(*n, BodyDesc{BodyType::Dynamic, 1, {{}}});
    }
    root.reset();  // the destroy handler must not touch the dead world
}

namespace {
// Bullet's heap blocks still held, counted through its allocator hooks.
long g_bulletBlocks = 0;
void* CountedAlloc(size_t n) {
    ++g_bulletBlocks;
    return std::malloc(n);
}
void CountedFree(void* p) {
    if (p) --g_bulletBlocks;
    std::free(p);
}
}  // namespace

// A world destroyed right after a step gives back every block: with more touching pairs than
// the manifold pool holds, the step's predictive contacts (of a fast body) come from the heap,
// and Bullet would free them only at the next step.
TEST(PhysicsBody, AWorldDestroyedAfterAStepHoldsNoManifold) {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    {
        PhysicsScene w;
        w.Floor();
        for (int i = 0; i < 320; ++i)
            w.Box(BodyType::Dynamic, {-16.0f + 1.6f * (i % 20), 0.49f, -12.0f + 1.6f * (i / 20)}, {0.5f, 0.5f, 0.5f});
        w.Run(2);
        for (int i = 0; i < 8; ++i) {
            Node* fast = w.Box(BodyType::Dynamic, {-10.0f + 2.5f * i, 3.0f, 14.0f}, {0.1f, 0.1f, 0.1f});
            w.physics.BodyOf(fast)->SetVelocity({0, -300, 0});
        }
        w.Run(1);
        w.root.reset();
    }
    EXPECT_EQ(g_bulletBlocks, 0);
    btAlignedAllocSetCustom(nullptr, nullptr);
}

// 360 tiles thrown on a walled table under weak gravity, as a level deals them.
std::vector<glm::vec3> DropHeap(int* stepsToSleep) {
    PhysicsScene w;
    w.physics.SetGravity({0, -1, 0});
    const float hx = 6, hz = 8;
    w.Box(BodyType::Static, {0, -0.5f, -2}, {hx + 1, 0.5f, hz + 1});
    w.Box(BodyType::Static, {-hx - 0.5f, 9, -2}, {0.5f, 9, hz + 1});
    w.Box(BodyType::Static, {hx + 0.5f, 9, -2}, {0.5f, 9, hz + 1});
    w.Box(BodyType::Static, {0, 9, -2 - hz - 0.5f}, {hx + 1, 9, 0.5f});
    w.Box(BodyType::Static, {0, 9, -2 + hz + 0.5f}, {hx + 1, 9, 0.5f});
    std::vector<Node*> tiles;
    int step = 0;
    for (; step < 360; ++step) {
        float a = glm::radians(137.5f * step), r = 4.0f * std::sqrt(1.0f - 0.9f * step / 360);
        Node* t = w.Box(BodyType::Dynamic, {r * std::cos(a), 6.0f + 2.0f * (step % 6), -2 + r * std::sin(a)},
                        kTileHalf, 8, "Tile");
        t->SetLocalEuler({float(step * 37 % 360), float(step * 53 % 360), float(step * 11 % 360)});
        w.physics.BodyOf(t)->SetVelocity({-std::sin(a) * 0.5f, 1.5f, std::cos(a) * 0.5f});
        tiles.push_back(t);
        w.Run(1);
    }
    for (; step < 4000 && w.physics.AwakeBodyCount() > 0; ++step) w.Run(1);
    *stepsToSleep = step;
    std::vector<glm::vec3> out;
    for (Node* t : tiles) {
        out.push_back(t->localPosition);
        EXPECT_TRUE(w.physics.BodyOf(t)->IsSleeping());
    }
    return out;
}

TEST(PhysicsHeap, SettlesAsleepOnTheTableAndRepeatsExactly) {
    int stepsA = 0, stepsB = 0;
    std::vector<glm::vec3> a = DropHeap(&stepsA);
    EXPECT_LT(stepsA, 2400) << "asleep within 40 s of play";
    for (const glm::vec3& p : a) {
        EXPECT_GT(p.y, 0.2f);  // nothing sank through the table or left over a wall
        EXPECT_LT(p.y, 6.0f);
        EXPECT_LT(std::abs(p.x), 6.0f);
        EXPECT_LT(std::abs(p.z + 2), 8.0f);
    }
    std::vector<glm::vec3> b = DropHeap(&stepsB);
    EXPECT_EQ(stepsA, stepsB);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << "tile " << i;  // bit-equal
}

}  // namespace

namespace platform {
namespace {

// A slanted machine: a floor sliding along the machine's own x under gravity that leans with
// it, a box thrown across it, a wall it stops at and a trigger past the wall's top.
struct SlantedMachine {
    PhysicsScene w;
    Node* machine = nullptr;
    Node* box = nullptr;
    Node* floor = nullptr;
    int entered = 0;

    explicit SlantedMachine(bool ownFrame, bool frameFirst) {
        machine = w.root->CreateChild("machine");
        machine->localPosition = {1.5f, 2.2f, 34};
        machine->SetLocalEuler({-30, 10, 0});
        if (ownFrame && frameFirst) w.physics.SetFrame(machine);
        w.physics.SetGravity(machine->WorldRotation() * glm::vec3(0, -10, 0));
        floor = Part(BodyType::Kinematic, {0, -0.25f, 0}, {6, 0.25f, 3});
        Part(BodyType::Static, {4, 1, 0}, {0.25f, 1, 3});
        box = Part(BodyType::Dynamic, {-3, 0.3f, 0.5f}, {0.4f, 0.2f, 0.25f});
        Node* volume = machine->CreateChild("volume");
        volume->localPosition = {-3, 0.3f, 0.5f};
        TriggerVolume* t = w.physics.AddTrigger(*volume, {glm::vec3(0), glm::vec3(0.6f)});
        t->onEnter = [this](Node*, const std::string&, int) { ++entered; };
        if (ownFrame && !frameFirst) w.physics.SetFrame(machine);
        w.physics.BodyOf(box)->SetVelocity(machine->WorldRotation() * glm::vec3(5, 0, 0));
    }
    Node* Part(BodyType type, const glm::vec3& at, const glm::vec3& half) {
        Node* n = machine->CreateChild("part");
        n->localPosition = at;
        EXPECT_NE(w.physics.AddBody(*n, BodyDesc{type, 1, {{glm::vec3(0), half}}}), nullptr);
        return n;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            floor->localPosition.x -= 0.1f / 60;
            w.Run(1);
        }
    }
};

TEST(PhysicsFrame, SlantedMachineInItsOwnFrameMovesAsInTheWorldFrame) {
    // Everything in and out stays in world space: the same scene in the world's frame and in
    // the machine's (set before and after the bodies are added) moves the same.
    SlantedMachine world(false, false), first(true, true), after(true, false);
    for (SlantedMachine* m : {&world, &first, &after}) m->Run(240);
    for (SlantedMachine* m : {&first, &after}) {
        EXPECT_LT(glm::length(m->box->WorldPosition() - world.box->WorldPosition()), 2e-3f);
        EXPECT_LT(glm::length(m->w.physics.BodyOf(m->box)->Velocity() -
                              world.w.physics.BodyOf(world.box)->Velocity()), 5e-3f);
        EXPECT_LT(glm::length(m->w.physics.Gravity() - world.w.physics.Gravity()), 1e-4f);
        EXPECT_EQ(m->entered, world.entered);
        // A ray straight down the machine's lean onto its floor.
        const glm::vec3 down = world.machine->WorldRotation() * glm::vec3(0, -1, 0);
        const glm::vec3 from = world.machine->WorldPosition() + world.machine->WorldRotation() * glm::vec3(1, 3, 1);
        auto a = world.w.physics.Raycast(from, down, 10);
        auto b = m->w.physics.Raycast(from, down, 10);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->node, m->floor);
        EXPECT_LT(glm::length(b->point - a->point), 1e-3f);
        EXPECT_LT(glm::length(b->normal - a->normal), 1e-4f);
    }
    // The box was thrown along the machine, slid a long way and lies on the sliding floor's
    // top, carried by it; it started in the trigger.
    EXPECT_GE(world.entered, 1);
    const glm::vec3 local = glm::inverse(world.machine->WorldRotation()) *
                            (world.box->WorldPosition() - world.machine->WorldPosition());
    EXPECT_NEAR(local.y, 0.2f, 0.02f);
    EXPECT_GT(local.x, 0.0f);
    const glm::vec3 v = glm::inverse(world.machine->WorldRotation()) * world.w.physics.BodyOf(world.box)->Velocity();
    EXPECT_NEAR(v.x, -0.1f, 0.02f);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(PhysicsTuning, EachWorldKeepsItsOwnTimeBeforeSleeping) {
    // Two worlds stepping in turn: the one tuned last must not hand its time to the other.
    PhysicsScene patient, quick;
    PhysicsWorld::Tuning slow;
    slow.deactivationTime = 3.0f;
    patient.physics.SetTuning(slow);
    PhysicsWorld::Tuning fast;
    fast.deactivationTime = 0.2f;
    quick.physics.SetTuning(fast);
    Node* a = nullptr;
    Node* b = nullptr;
    for (PhysicsScene* w : {&patient, &quick}) {
        w->Floor();
        (w == &patient ? a : b) = w->Box(BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f));
    }
    for (int f = 0; f < 90; ++f) {  // 1.5 s, at rest from the start
        patient.Run(1);
        quick.Run(1);
    }
    EXPECT_FALSE(patient.physics.BodyOf(a)->IsSleeping());
    EXPECT_TRUE(quick.physics.BodyOf(b)->IsSleeping());
}

}  // namespace
}  // namespace platform
