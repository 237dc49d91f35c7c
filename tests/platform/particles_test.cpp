// The particle pool: emission bounded by its slots, motion and death over time, the look over a
// life, and the emitter's JSON form with its errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/widgets/particles.h"

using namespace platform;
using ::testing::HasSubstr;

// Equal minimum and maximum pin the lifetime to 0.5 s, so all ten particles are alive at 0.49 s
// and dead at 0.51 s. The second burst asks for 6 but gets the 4 slots left of 10.
TEST(Particles, ThePoolBoundsEmissionAndSlotsComeBackWhenParticlesDie) {
    ParticleWidget pool("Fx", 10);
    std::minstd_rand rng(1);
    Emitter emitter;
    emitter.count = 6;
    emitter.lifeMin = emitter.lifeMax = 0.5f;
    EXPECT_EQ(pool.Emit(emitter, {100, 100}, rng), 6);
    EXPECT_EQ(pool.Emit(emitter, {100, 100}, rng), 4) << "only the free slots";
    EXPECT_EQ(pool.LiveCount(), 10);
    EXPECT_EQ(pool.Emit(emitter, {100, 100}, rng), 0);
    pool.Advance(0.49f);
    EXPECT_EQ(pool.LiveCount(), 10);
    pool.Advance(0.02f);
    EXPECT_EQ(pool.LiveCount(), 0);
    EXPECT_EQ(pool.Emit(emitter, {0, 0}, rng), 6);
    pool.Clear();
    EXPECT_EQ(pool.LiveCount(), 0);
    // Walks the slots themselves, so a live flag left behind shows even if the count says 0.
    for (const Particle& p : pool.Pool()) EXPECT_FALSE(p.live);
}

TEST(Particles, MoveFallFadeAndWaitTheirDelay) {
    ParticleWidget pool("Fx", 4);
    std::minstd_rand rng(2);
    Emitter up;
    up.count = 1;
    up.angleMin = up.angleMax = 90;  // straight up the screen
    up.speedMin = up.speedMax = 100;
    up.gravity = 200;
    up.lifeMin = up.lifeMax = 1.0f;
    up.fadeOut = 0.5f;
    up.sizeMin = up.sizeMax = 20;
    up.sizeEnd = 0.5f;
    pool.Emit(up, {500, 500}, rng);
    // A single particle in an empty pool lands in slot 0. The reference stays bound to that slot,
    // so the checks below see each later step.
    const Particle& p = pool.Pool()[0];
    pool.Advance(0.1f);
    EXPECT_LT(p.pos.y, 500.0f) << "canvas y runs down: up is smaller";
    EXPECT_NEAR(p.pos.x, 500.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.Alpha(), 1.0f);
    // Seven more steps bring the age to 0.8 s. Vertical speed is then about -100 + 200 * 0.8 = 60,
    // downwards; alpha is 0.2 / 0.5 = 0.4, and size is 20 * 0.6 = 12.
    for (int i = 0; i < 7; ++i) pool.Advance(0.1f);
    EXPECT_GT(p.vel.y, 0.0f) << "gravity turned it back down";
    EXPECT_NEAR(p.Alpha(), 0.4f, 0.02f) << "fading over the last half";
    EXPECT_NEAR(p.Size(), 20.0f * (1.0f - 0.5f * 0.8f), 0.2f);

    Emitter later = up;
    later.delayMax = 5.0f;
    pool.Clear();
    // Reseeding makes the delay independent of how many numbers the first burst drew.
    rng.seed(3);
    pool.Emit(later, {0, 0}, rng);
    const Particle& q = pool.Pool()[0];
    ASSERT_GT(q.delay, 0.0f);
    // Half the delay has passed, so despite its speed of 100 the particle must still be at its
    // origin.
    pool.Advance(q.delay * 0.5f);
    EXPECT_EQ(q.Alpha(), 0.0f) << "unseen while it waits";
    EXPECT_EQ(q.pos, glm::vec2(0.0f));
}

TEST(Particles, TheSameGeneratorSeedGivesTheSameBurst) {
    Emitter emitter;
    emitter.count = 20;
    emitter.colors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)};
    ParticleWidget a("A"), b("B");
    // Emitting advances the generator, so each pool needs its own, started from the same seed;
    // sharing one would give the second burst other numbers.
    std::minstd_rand ra(9), rb(9);
    a.Emit(emitter, {0, 0}, ra);
    b.Emit(emitter, {0, 0}, rb);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(a.Pool()[i].vel, b.Pool()[i].vel);
        EXPECT_EQ(a.Pool()[i].color, b.Pool()[i].color);
    }
}

TEST(Particles, EmitterSpecReadsItsFieldsAndRefusesBadOnes) {
    std::string error;
    auto emitter = ParseEmitter(nlohmann::json::parse(R"({"count": 12, "shape": "star", "area": [100, 20],
        "angleMin": 10, "angleMax": 170, "lifeMin": 0.2, "lifeMax": 0.4, "colors": ["#FF0000", "#00FF0080"]})"),
                                 &error);
    ASSERT_TRUE(emitter) << error;
    EXPECT_EQ(emitter->count, 12);
    EXPECT_EQ(emitter->shape, ParticleShape::Star);
    EXPECT_EQ(emitter->area, glm::vec2(100, 20));
    ASSERT_EQ(emitter->colors.size(), 2u);
    // The eight-digit colour carries its alpha in the last two digits: 0x80 is 128, so about
    // 0.502.
    EXPECT_NEAR(emitter->colors[1].a, 0x80 / 255.0f, 1e-6f);

    // Each row pairs a spec with a part of the message it must produce. In the lifetime row the
    // fault is the order of the two values, which takes a check across fields.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"count": 301})", "field 'count' must lie in"},
        {R"({"count": "3"})", "field 'count' must be a number"},
        {R"({"shape": "heart"})", "field 'shape' must be disc, glow, confetti or star"},
        {R"({"colors": []})", "field 'colors' must be a non-empty array"},
        {R"({"colors": ["red"]})", "holds a colour that is not"},
        {R"({"area": [1]})", "field 'area' must be [width, height]"},
        {R"({"lifeMin": 2, "lifeMax": 1})", "minimum exceeds its maximum"},
        {R"({"lifetime": 2})", "unknown field 'lifetime'"},
        {R"([1, 2])", "must be a JSON object"},
    };
    for (auto [text, want] : bad) {
        // Cleared so that a message left from the previous row cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ParseEmitter(nlohmann::json::parse(text), &error)) << text;
        EXPECT_THAT(error, HasSubstr(want)) << text;
    }
}
