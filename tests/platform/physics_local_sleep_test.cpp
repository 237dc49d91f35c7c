// Local sleeping: the still part of a pile sleeps while another part moves, sleeping bodies
// hold like scenery, and pushes, drops and lost support wake what they should.
#include <gtest/gtest.h>

#include <vector>

#include "platform/node.h"
#include "platform/physics.h"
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
    EXPECT_GT(blockAsleepUnderAwakeBox, 400);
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
