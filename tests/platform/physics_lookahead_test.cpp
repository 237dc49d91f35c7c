// Fast boxes meet what they hit face to face: a box thrown faster than its own thickness a step
// does not sink into the floor, a resting box or a sleeping one, whichever way it comes in.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"

namespace platform {
namespace {

constexpr glm::vec3 kIngot{0.4f, 0.2f, 0.25f};

struct Landing {
    const char* name;
    glm::vec3 velocity;
    glm::vec3 spin;
    bool onBox;  // onto a box lying on the floor, else onto the floor itself
    bool boxAsleep;
    float offset = 0;  // across, from the box below
};

float DeepestLanding(const Landing& c, bool lookahead) {
    PhysicsScene w;
    PhysicsWorld::Tuning t = PhysicsWorld::Tuning::ForPushedPiles();
    t.lookaheadContacts = lookahead;
    w.physics.SetTuning(t);
    w.Floor();
    if (c.onBox) {
        w.Box(BodyType::Dynamic, {0, kIngot.y, 0}, kIngot);
        w.Run(c.boxAsleep ? 150 : 1);
        EXPECT_EQ(w.physics.AwakeBodyCount() == 0, c.boxAsleep) << c.name;
    }
    Node* thrown = w.Box(BodyType::Dynamic, {c.offset - c.velocity.x * 0.15f, 2.5f, 0}, kIngot);
    w.physics.BodyOf(thrown)->SetVelocity(c.velocity);
    w.physics.BodyOf(thrown)->SetAngularVelocity(c.spin);
    float deepest = 0;
    for (int f = 0; f < 90; ++f) {
        w.Run(1);
        for (const auto& o : w.physics.Overlaps()) deepest = std::max(deepest, o.depth);
    }
    return deepest;
}

}  // namespace

TEST(PhysicsLookahead, FastLandingsDoNotSinkIn) {
    const Landing cases[] = {
        {"straight down onto the floor", {0, -10, 0}, {0, 0, 0}, false, false},
        {"fast straight down onto the floor", {0, -18, 0}, {0, 0, 0}, false, false},
        {"slanting and spinning onto the floor", {6, -12, 0}, {3, 1, 7}, false, false},
        {"straight down onto a resting box", {0, -10, 0}, {0, 0, 0}, true, false},
        {"tumbling onto a resting box", {2, -9, 0}, {2, 4, 9}, true, false},
        {"spinning onto a sleeping box", {0, -14, 0}, {8, 0, 3}, true, true},
        {"slanting onto the end of a resting box", {5, -11, 0}, {0, 0, 0}, true, false, 0.3f},
        {"slanting onto the end of a sleeping box", {5, -11, 0}, {0, 0, 0}, true, true, 0.3f},
        {"slanting onto the far end of a resting box", {5, -11, 0}, {0, 0, 0}, true, false, -0.5f},
    };
    for (const Landing& c : cases) EXPECT_LT(DeepestLanding(c, true), 0.05f) << c.name;
    // The fault they guard against: without them a landing on a box sinks in.
    EXPECT_GT(DeepestLanding(cases[3], false), 0.1f) << cases[3].name;
}

}  // namespace platform
