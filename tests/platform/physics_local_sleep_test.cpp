// Local sleeping: the still part of a pile sleeps while another part moves, sleeping bodies
// hold like scenery, and pushes, drops and lost support wake what they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/physics_fixture.h"

using namespace platform;

namespace {

constexpr glm::vec3 kIngotHalf{0.25f, 0.12f, 0.15f};

void SetLocalSleep(PhysicsScene& w, bool on) {
    PhysicsWorld::Tuning t = w.physics.GetTuning();
    t.localSleep = on;
    w.physics.SetTuning(t);
}

// Ingots side by side along +x from x0, their long sides touching.
std::vector<Node*> Row(PhysicsScene& w, float x0, int n) {
    std::vector<Node*> row;
    for (int i = 0; i < n; ++i) row.push_back(w.Box(BodyType::Dynamic, {x0 + i * 0.5f, 0.12f, 0}, kIngotHalf));
    return row;
}

// A box hopping on the spot beside the row's first ingot every 40 frames, for `frames`; returns
// how many frames the far end of the row spent awake.
int HopBesideRow(PhysicsScene& w, const std::vector<Node*>& row, int frames) {
    Node* hopper = w.Box(BodyType::Dynamic, {0, 0.12f, 0.31f}, kIngotHalf);
    int farAwake = 0;
    for (int f = 0; f < frames; ++f) {
        if (f % 40 == 0) w.physics.BodyOf(hopper)->SetVelocity({0, 2, 0});
        w.Run(1);
        farAwake += !w.physics.BodyOf(row.back())->IsSleeping();
    }
    return farAwake;
}

TEST(PhysicsLocalSleep, StillPartOfARowSleepsWhileItsEndMoves) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local sleeping" : "Bullet's islands");
        PhysicsScene w;
        SetLocalSleep(w, local);
        w.Floor();
        std::vector<Node*> row = Row(w, 0, 12);
        w.Run(180);
        ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
        std::vector<glm::vec3> rest;
        for (Node* n : row) rest.push_back(n->localPosition);
        int farAwake = HopBesideRow(w, row, 600);
        if (!local) {
            EXPECT_GT(farAwake, 300) << "one island: the hopper keeps the whole row awake";
            continue;
        }
        EXPECT_EQ(farAwake, 0);
        for (size_t i = 2; i < row.size(); ++i) {
            EXPECT_TRUE(w.physics.BodyOf(row[i])->IsSleeping()) << i;
            EXPECT_EQ(row[i]->localPosition, rest[i]) << i;
        }
    }
}

TEST(PhysicsLocalSleep, AwakeBodyRestsOnASleepingOneAsOnTheFloor) {
    PhysicsScene w;
    SetLocalSleep(w, true);
    w.Floor();
    // A sleeping block, and beside it a pedestal with a hopper on it; the box put on the
    // block touches the hopper, so it stays awake (in the hopper's island) without moving.
    Node* block = w.Box(BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f));
    w.Box(BodyType::Static, {1.25f, 0.75f, 0}, {0.75f, 0.75f, 0.5f});
    w.Run(180);
    ASSERT_TRUE(w.physics.BodyOf(block)->IsSleeping());
    const glm::vec3 blockAt = block->localPosition;
    Node* box = w.Box(BodyType::Dynamic, {0, 1.5f, 0}, glm::vec3(0.5f));
    Node* hopper = w.Box(BodyType::Dynamic, {1.0f, 2.0f, 0}, glm::vec3(0.5f));
    float lowest = 10;
    int blockAsleepUnderAwakeBox = 0;
    for (int f = 0; f < 600; ++f) {
        if (f % 40 == 0) w.physics.BodyOf(hopper)->SetVelocity({0, 2, 0});
        w.Run(1);
        if (f <= 60) continue;
        lowest = std::min(lowest, box->localPosition.y);
        blockAsleepUnderAwakeBox += w.physics.BodyOf(block)->IsSleeping() && !w.physics.BodyOf(box)->IsSleeping();
    }
    // The hopper keeps the box awake while it comes down towards it, most of the time.
    EXPECT_GT(blockAsleepUnderAwakeBox, 300);
    EXPECT_NEAR(box->localPosition.y, 1.5f, 0.01f);
    EXPECT_GT(lowest, 1.49f) << "the box sank into the sleeping block";
    EXPECT_LT(glm::distance(block->localPosition, blockAt), 0.01f);
}

TEST(PhysicsLocalSleep, PusherDrivesASleepingRowAheadOfIt) {
    struct Case {
        float speed;  // units per second
        const char* what;
    };
    for (Case c : {Case{3.6f, "fast, as the benchmark pusher"}, Case{0.1f, "slow, as the machine floor"}}) {
        SCOPED_TRACE(c.what);
        PhysicsScene w;
    SetLocalSleep(w, true);
    w.Floor();
        std::vector<Node*> row = Row(w, 0, 8);
        Node* pusher = w.Box(BodyType::Kinematic, {-0.8f, 0.2f, 0}, {0.5f, 0.2f, 1});
        w.Run(180);
        ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
        const float travel = 1.5f;
        int frames = int(travel / c.speed * 60);
        for (int f = 0; f < frames; ++f) {
            pusher->localPosition.x += c.speed / 60;
            w.Run(1);
        }
        w.Run(60);
        float face = pusher->localPosition.x + 0.5f;
        for (size_t i = 0; i < row.size(); ++i) {
            const glm::vec3 p = row[i]->localPosition;
            EXPECT_GT(p.x - kIngotHalf.x, face - 0.03f) << "ingot " << i << " is inside the pusher";
            EXPECT_NEAR(p.y, 0.12f, 0.05f) << "ingot " << i << " left the floor";
            if (i > 0) {
                EXPECT_GT(p.x, row[i - 1]->localPosition.x + 0.45f) << "ingots " << i - 1 << ", " << i;
            }
        }
        EXPECT_GT(row.back()->localPosition.x, 3.5f + travel - 0.5f) << "the far end was pushed too";
    }
}

TEST(PhysicsLocalSleep, DropsAndLostSupportWakeSleepingBodies) {
    PhysicsScene w;
    SetLocalSleep(w, true);
    w.Floor();
    Node* lower = w.Box(BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f));
    Node* upper = w.Box(BodyType::Dynamic, {0, 1.5f, 0}, glm::vec3(0.5f));
    w.Run(180);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    // A box dropped on the sleeping stack lands on it and settles there.
    Node* dropped = w.Box(BodyType::Dynamic, {0, 4, 0}, glm::vec3(0.5f));
    w.Run(240);
    EXPECT_NEAR(dropped->localPosition.y, 2.5f, 0.02f);
    EXPECT_NEAR(upper->localPosition.y, 1.5f, 0.02f);
    // The bottom box knocked out sideways: the two above fall to the floor.
    w.Run(120);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    w.physics.BodyOf(lower)->SetVelocity({8, 0, 0});
    w.Run(240);
    EXPECT_GT(lower->localPosition.x, 1.0f);
    EXPECT_LT(upper->localPosition.y, 1.5f) << "left floating where its support was";
    EXPECT_LT(dropped->localPosition.y, 2.5f);
}

// A kinematic floor of the given kind, its top at y = 0, from x = -6 to x = 6.
Node* MovingFloor(PhysicsScene& w, bool carrier) {
    Node* n = w.root->CreateChild("floor");
    n->localPosition = {0, -0.25f, 0};
    BodyDesc d{BodyType::Kinematic, 0, {{glm::vec3(0), {6, 0.25f, 2}}}};
    d.carrier = carrier;
    w.physics.AddBody(*n, d);
    return n;
}

// A pusher for the carrier floor: a carrier itself, its face at x + 0.5, as tall as an ingot and a bit.
Node* CarrierPusher(PhysicsScene& w, float x) {
    Node* n = w.root->CreateChild("pusher");
    n->localPosition = {x, 0.3f, 0};
    BodyDesc d{BodyType::Kinematic, 0, {{glm::vec3(0), {0.5f, 0.3f, 2}}}};
    d.carrier = true;
    w.physics.AddBody(*n, d);
    return n;
}

// Largest depth by which two of the ingots' bounding boxes overlap (they lie level and square).
float DeepestOverlap(const std::vector<Node*>& ingots) {
    float deepest = 0;
    for (size_t i = 0; i < ingots.size(); ++i)
        for (size_t j = i + 1; j < ingots.size(); ++j) {
            const glm::vec3 d = glm::abs(ingots[i]->localPosition - ingots[j]->localPosition);
            const glm::vec3 depth = 2.0f * kIngotHalf - d;
            deepest = std::max(deepest, std::min({depth.x, depth.y, depth.z}));
        }
    return deepest;
}

TEST(PhysicsLocalSleep, SleepingBodiesRideACarrierFloor) {
    for (bool carrier : {false, true}) {
        SCOPED_TRACE(carrier ? "a carrier" : "a plain kinematic floor");
        PhysicsScene w;
        SetLocalSleep(w, true);
        Node* floor = MovingFloor(w, carrier);
        std::vector<Node*> ingots = Row(w, -1, 6);
        for (int i = 0; i < 3; ++i)  // a second layer on the row's middle
            ingots.push_back(w.Box(BodyType::Dynamic, {0.25f + i * 0.5f, 0.36f, 0}, kIngotHalf));
        w.Run(180);
        ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
        std::vector<glm::vec3> start;
        for (Node* n : ingots) start.push_back(n->localPosition);
        // The floor slides back at the machine's pace for 5 s.
        int awakeFrames = 0;
        for (int f = 0; f < 300; ++f) {
            floor->localPosition.x -= 0.1f / 60;
            w.Run(1);
            awakeFrames += w.physics.AwakeBodyCount() > 0;
        }
        if (!carrier) {
            EXPECT_GT(awakeFrames, 250) << "a plain kinematic floor wakes what it moves";
            continue;
        }
        EXPECT_LT(awakeFrames, 10);
        for (size_t i = 0; i < ingots.size(); ++i) {
            const glm::vec3 moved = ingots[i]->localPosition - start[i];
            EXPECT_NEAR(moved.x, -0.5f, 0.01f) << "ingot " << i << " did not ride the floor";
            EXPECT_NEAR(moved.y, 0.0f, 0.005f) << i;
            EXPECT_NEAR(moved.z, 0.0f, 0.005f) << i;
        }
        // A box dropped on the riding pile wakes it where it lands, and lands on it.
        Node* dropped = w.Box(BodyType::Dynamic, {0.0f, 1.5f, 0}, kIngotHalf);
        for (int f = 0; f < 240; ++f) {
            floor->localPosition.x -= 0.1f / 60;
            w.Run(1);
        }
        EXPECT_GT(dropped->localPosition.y, 0.55f) << "fell into the pile";
        EXPECT_LT(dropped->localPosition.y, 0.65f);
        ingots.push_back(dropped);
        EXPECT_LT(DeepestOverlap(ingots), 0.02f);
    }
}

TEST(PhysicsLocalSleep, PusherOnACarrierFloorShovesThePileOverTheEdge) {
    // The machine in small: the floor slides back, a pusher advances over it, and what it
    // shoves past the floor's far end falls off.
    PhysicsScene w;
    SetLocalSleep(w, true);
    w.Box(BodyType::Static, {0, -3, 0}, {20, 0.5f, 20});  // the tray below
    Node* floor = MovingFloor(w, true);
    Node* pusher = CarrierPusher(w, -5);
    std::vector<Node*> ingots = Row(w, 1.5f, 8);  // up to x = 5.25, near the far end (6)
    w.Run(180);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    int awake = 0;
    float worstInPusher = 0;
    const int frames = 60 * 40;
    for (int f = 0; f < frames; ++f) {
        floor->localPosition.x -= 0.1f / 60;
        pusher->localPosition.x += 0.14f / 60;
        w.Run(1);
        awake += w.physics.AwakeBodyCount();
        const float face = pusher->localPosition.x + 0.5f;
        for (Node* n : ingots)
            if (n->localPosition.y > -0.1f) worstInPusher = std::max(worstInPusher, face - (n->localPosition.x - kIngotHalf.x));
    }
    // The pusher has come 5.6 units and the far end 4 back: the first ingots fell, the rest
    // were shoved along and lie before the pusher in their order.
    int fell = 0;
    for (Node* n : ingots) fell += n->localPosition.y < -1.5f;
    EXPECT_GE(fell, 2);
    EXPECT_LT(worstInPusher, 0.03f) << "an ingot inside the pusher";
    std::vector<Node*> onFloor;
    for (Node* n : ingots)
        if (n->localPosition.y > -0.1f) onFloor.push_back(n);
    EXPECT_LT(DeepestOverlap(onFloor), 0.02f);
    EXPECT_LT(double(awake) / frames, 2.0) << "the shoved row should ride the pusher asleep";
}

TEST(PhysicsLocalSleep, RidersOfTwoCarriersMeetWhenTheyFirstComeNearAsleep) {
    // A row shoved by the pusher and a row riding the floor the other way, a gap between them:
    // they first come near each other with both asleep, and must still meet, not pass through.
    PhysicsScene w;
    SetLocalSleep(w, true);
    Node* floor = MovingFloor(w, true);
    Node* pusher = CarrierPusher(w, -3.5f);
    std::vector<Node*> shoved = Row(w, -2.75f, 3);  // against the pusher's face, up to x = -1.5
    std::vector<Node*> riding = Row(w, -0.25f, 3);  // a gap of 1 unit beyond them
    w.Run(180);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    std::vector<Node*> all = shoved;
    all.insert(all.end(), riding.begin(), riding.end());
    float deepest = 0;
    for (int f = 0; f < 60 * 12; ++f) {  // they close at 0.24 a second: met after ~4 s
        floor->localPosition.x -= 0.1f / 60;
        pusher->localPosition.x += 0.14f / 60;
        w.Run(1);
        deepest = std::max(deepest, DeepestOverlap(all));
    }
    EXPECT_LT(deepest, 0.03f) << "the rows passed into each other";
    for (Node* n : riding) EXPECT_GT(n->localPosition.x, shoved.back()->localPosition.x) << "and through";
}

TEST(PhysicsLocalSleep, ARiderMeetsASleeperThatDoesNotRide) {
    // An ingot asleep on a low step that stands on the floor rests on scenery, so it does not
    // ride; an ingot riding the floor towards it, or shoved by the pusher, must push it or stop,
    // not walk into it.
    for (bool shoved : {false, true}) {
        SCOPED_TRACE(shoved ? "shoved by the pusher" : "riding the floor");
        PhysicsScene w;
        SetLocalSleep(w, true);
        Node* floor = MovingFloor(w, true);
        w.Box(BodyType::Static, {0, 0.01f, 0}, {0.15f, 0.01f, 2});  // the step, top at 0.02, under the sleeper
        Node* sleeper = w.Box(BodyType::Dynamic, {0, 0.02f + kIngotHalf.y, 0}, kIngotHalf);
        Node* pusher = shoved ? CarrierPusher(w, -1.5f) : nullptr;
        Node* rider = w.Box(BodyType::Dynamic, {shoved ? -0.75f : 0.85f, kIngotHalf.y, 0}, kIngotHalf);
        w.Run(180);
        ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
        const float sleeperX = sleeper->localPosition.x;
        float deepest = 0;
        for (int f = 0; f < 60 * 10; ++f) {
            floor->localPosition.x -= 0.1f / 60;
            if (pusher) pusher->localPosition.x += 0.14f / 60;
            w.Run(1);
            for (const auto& o : w.physics.Overlaps()) deepest = std::max(deepest, o.depth);
        }
        EXPECT_LT(deepest, 0.05f) << "the rider walked into the sleeper";
        EXPECT_GT(std::abs(sleeper->localPosition.x - sleeperX), 0.05f) << "and it was not pushed";
        EXPECT_GT(std::abs(rider->localPosition.x - sleeper->localPosition.x), 2 * kIngotHalf.x - 0.05f);
    }
}

TEST(PhysicsLocalSleep, ShoveCarriesPastAnAwakeBodyAtThePushersPace) {
    // Ingots keep landing on the front of a shoved row, so the ones under them are awake while
    // they move along with the pusher; the rest of the row ahead still rides it asleep.
    PhysicsScene w;
    SetLocalSleep(w, true);
    Node* floor = MovingFloor(w, true);
    Node* pusher = CarrierPusher(w, -3.5f);
    std::vector<Node*> row = Row(w, -2.75f, 10);
    w.Run(180);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    int farAwake = 0;  // frames times ingots, of the row's far half
    float deepest = 0;
    const int frames = 60 * 8;
    for (int f = 0; f < frames; ++f) {
        if (f % 60 == 0) w.Box(BodyType::Dynamic, {row[1]->localPosition.x, 0.6f, 0}, kIngotHalf);
        floor->localPosition.x -= 0.1f / 60;
        pusher->localPosition.x += 0.14f / 60;
        w.Run(1);
        for (size_t i = 5; i < row.size(); ++i) farAwake += !w.physics.BodyOf(row[i])->IsSleeping();
        deepest = std::max(deepest, DeepestOverlap(row));
    }
    EXPECT_LT(farAwake, frames / 10) << "the row ahead of the landings was kept awake";
    EXPECT_LT(deepest, 0.03f) << "ingots of the row passed into each other";
    EXPECT_GT(row.back()->localPosition.x, 1.5f + 8 * 0.14f - 0.1f) << "the far end was not shoved along";
}

TEST(PhysicsLocalSleep, BoxesGrownIntoEachOtherOnACarrierStillMeet) {
    // Two boxes afloat beside each other in a world with a carrier, one turned so that their
    // bounds overlap before they touch; they grow in two steps, first to nearly touching, then
    // into each other: they must be pushed apart.
    PhysicsScene w;
    SetLocalSleep(w, true);
    w.physics.SetGravity({0, 0, 0});
    MovingFloor(w, true)->localPosition.y = -20;
    std::vector<Node*> boxes, colliders;
    for (float x : {-1.2f, 1.2f}) {
        Node* n = w.root->CreateChild("box");
        n->localPosition = {x, 0, 0};
        if (x > 0) n->SetLocalEuler({0, 45, 0});
        Node* col = n->CreateChild("Collider");
        ASSERT_NE(w.physics.AddBody(*n, BodyDesc{BodyType::Dynamic, 1, {{glm::vec3(0), glm::vec3(0.5f), col}}}), nullptr);
        boxes.push_back(n);
        colliders.push_back(col);
    }
    for (float scale : {1.9f, 2.1f}) {
        for (Node* col : colliders) col->localScale = glm::vec3(scale);
        w.Run(30);
    }
    // Apart, the square's face is a half-size from its centre, the turned one's edge a half-diagonal.
    EXPECT_GT(boxes[1]->localPosition.x - boxes[0]->localPosition.x, 1.05f * (1 + std::sqrt(2.0f)) - 0.03f);
}

TEST(PhysicsLocalSleep, TurningItOffGivesBackOrdinaryBodies) {
    PhysicsScene w;
    SetLocalSleep(w, true);
    w.Floor();
    std::vector<Node*> row = Row(w, 0, 6);
    w.Run(180);
    ASSERT_EQ(w.physics.AwakeBodyCount(), 0);
    SetLocalSleep(w, false);
    w.physics.SetGravity({0, 10, 0});  // upwards: only bodies with mass again go anywhere
    for (Node* n : row) w.physics.BodyOf(n)->WakeUp();
    w.Run(30);
    for (Node* n : row) EXPECT_GT(n->localPosition.y, 0.5f);
}

}  // namespace
