// The particle pool (see particles.h): emission into free slots, the motion step, the look over
// a particle's life, and an emitter's JSON form.
#include "platform/widgets/particles.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Runs short-lived particles in a fixed pool of slots, from JSON settings to the look of each one
// at its current age. ParseEmitter checks the settings, Emit copies them with random variation
// into free slots, and Advance ages and moves those slots until they expire. Alpha and Size store
// nothing and derive the look from age and life. A running count of live particles is kept in step
// with the slots' flags, so every place that changes a flag must also adjust the count.
float Uniform(std::minstd_rand& rng, float lo, float hi) {
    // An empty or reversed range returns its lower bound without drawing from the generator, so an
    // emitter's settings affect how many numbers it consumes.
    if (hi <= lo) return lo;
    // The generator's raw output, scaled: the same numbers on every standard library.
    const float u = float(rng() - std::minstd_rand::min()) / float(std::minstd_rand::max() - std::minstd_rand::min());
    return lo + (hi - lo) * u;
}
constexpr float kDegrees = 3.14159265f / 180.0f;
}  // namespace

// The fades are fractions of life, not seconds. With life 2 and fadeIn 0.25, age 0.25 gives t =
// 0.125 and half the colour's alpha. Where the two fades overlap, their factors multiply.
float Particle::Alpha() const {
    if (!live || age < 0.0f || life <= 0.0f) return 0.0f;
    const float t = age / life;
    float a = color.a;
    if (fadeIn > 0.0f && t < fadeIn) a *= t / fadeIn;
    if (fadeOut > 0.0f && t > 1.0f - fadeOut) a *= std::max(0.0f, (1.0f - t) / fadeOut);
    return a;
}

// sizeEnd is a factor on the starting size: size 10 with sizeEnd 0.5 gives 7.5 at half life. The
// clamp holds a particle that is still waiting at its starting size.
float Particle::Size() const {
    const float t = life > 0.0f ? std::clamp(age / life, 0.0f, 1.0f) : 1.0f;
    return size * (1.0f + (sizeEnd - 1.0f) * t);
}

// The pool gets at least one slot; without the lower bound a negative capacity would convert to an
// enormous size.
ParticleWidget::ParticleWidget(std::string name, int capacity)
    : Widget(WidgetKind::Particles, std::move(name)), pool_(size_t(std::max(1, capacity))) {}

// Starts at most emitter.count particles and returns how many found a slot. Running particles are
// not replaced, so a full pool returns 0.
int ParticleWidget::Emit(const Emitter& emitter, glm::vec2 at, std::minstd_rand& rng) {
    int started = 0;
    for (Particle& p : pool_) {
        if (started >= emitter.count) break;
        if (p.live) continue;
        const float angle = Uniform(rng, emitter.angleMin, emitter.angleMax) * kDegrees;
        const float speed = Uniform(rng, emitter.speedMin, emitter.speedMax);
        // Clears whatever the slot's previous particle left behind, so this must come before the
        // fields are set.
        p = Particle{};
        p.live = true;
        // The area is centred on the given point: a width of 40 spreads particles up to 20 to
        // either side.
        p.pos = at + glm::vec2(Uniform(rng, -0.5f, 0.5f) * emitter.area.x, Uniform(rng, -0.5f, 0.5f) * emitter.area.y);
        // Canvas y runs down: an angle of 90 degrees goes up the screen.
        p.vel = glm::vec2(std::cos(angle), -std::sin(angle)) * speed;
        p.size = Uniform(rng, emitter.sizeMin, emitter.sizeMax);
        p.sizeEnd = emitter.sizeEnd;
        p.aspect = emitter.aspect;
        p.angle = Uniform(rng, 0.0f, 360.0f);
        p.spin = Uniform(rng, -emitter.spin, emitter.spin);
        p.life = Uniform(rng, emitter.lifeMin, emitter.lifeMax);
        p.delay = Uniform(rng, 0.0f, emitter.delayMax);
        // A negative age is the waiting time. With a delay of 0.5 the particle stays invisible and
        // still until its age reaches zero, and its life counts only from there.
        p.age = -p.delay;
        p.gravity = emitter.gravity;
        p.drag = emitter.drag;
        p.fadeIn = emitter.fadeIn;
        p.fadeOut = emitter.fadeOut;
        p.shape = emitter.shape;
        // The empty check also guards the remainder below, which would otherwise divide by zero;
        // without colours the particle is opaque white.
        p.color = emitter.colors.empty() ? glm::vec4(1.0f)
                                      : emitter.colors[size_t(rng() % emitter.colors.size())];
        ++started;
    }
    live_ += started;
    return started;
}

void ParticleWidget::Advance(float dt) {
    // A zero or negative step changes nothing, so particles cannot grow younger.
    if (live_ == 0 || dt <= 0.0f) return;
    for (Particle& p : pool_) {
        if (!p.live) continue;
        p.age += dt;
        // Expiry is tested before motion, and freeing the slot here makes it available to the next
        // Emit.
        if (p.age >= p.life) {
            p.live = false;
            --live_;
            continue;
        }
        if (p.age < 0.0f) continue;  // still waiting to show
        p.vel.y += p.gravity * dt;
        // The floor at zero stops strong drag from reversing the motion: drag 60 with a step of
        // 0.05 would otherwise scale the velocity by -2.
        p.vel *= std::max(0.0f, 1.0f - p.drag * dt);
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
}

void ParticleWidget::Clear() {
    // Dropping the flag is enough, since Emit resets a slot before reusing it.
    for (Particle& p : pool_) p.live = false;
    live_ = 0;
}

// The clone gets the name and capacity only; running particles are not copied.
std::unique_ptr<Widget> ParticleWidget::CloneSelf() const {
    return std::make_unique<ParticleWidget>(name, Capacity());
}

// Fields missing from the JSON keep the Emitter defaults. The first problem found ends parsing
// with nullopt and, if error is not null, a reason; on success error is left untouched.
std::optional<Emitter> ParseEmitter(const nlohmann::json& j, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<Emitter> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("an emitter must be a JSON object");
    Emitter s;
    struct NumField {
        const char* key;
        float* out;
        float lo, hi;
    };
    // Held as a float so that count can share the table of float targets; the later conversion to
    // int drops any fraction, so 2.9 becomes 2.
    float count = float(s.count);
    // Each entry points into the local emitter or count, so both must stay in place until the loop
    // below has written them.
    const NumField nums[] = {
        {"count", &count, 1, 300},           {"angleMin", &s.angleMin, -720, 720},
        {"angleMax", &s.angleMax, -720, 720}, {"speedMin", &s.speedMin, 0, 10000},
        {"speedMax", &s.speedMax, 0, 10000},  {"gravity", &s.gravity, -10000, 10000},
        {"drag", &s.drag, 0, 60},             {"lifeMin", &s.lifeMin, 0.01f, 30},
        {"lifeMax", &s.lifeMax, 0.01f, 30},   {"delayMax", &s.delayMax, 0, 30},
        {"sizeMin", &s.sizeMin, 0.5f, 2000},  {"sizeMax", &s.sizeMax, 0.5f, 2000},
        {"sizeEnd", &s.sizeEnd, 0, 20},       {"aspect", &s.aspect, 0.05f, 20},
        {"spin", &s.spin, 0, 7200},           {"fadeIn", &s.fadeIn, 0, 1},
        {"fadeOut", &s.fadeOut, 0, 1},
    };
    // Unknown keys are rejected rather than ignored, so a misspelt field is reported instead of
    // silently leaving its default. A new field must be added to the table or to this list.
    for (const auto& [key, value] : j.items()) {
        bool known = key == "shape" || key == "colors" || key == "area";
        for (const NumField& f : nums) known = known || key == f.key;
        if (!known) return fail("unknown field '" + key + "'");
    }
    for (const NumField& f : nums) {
        if (!j.contains(f.key)) continue;
        const nlohmann::json& v = j[f.key];
        if (!v.is_number()) return fail(std::string("field '") + f.key + "' must be a number");
        const double d = v.get<double>();
        if (!(d >= f.lo && d <= f.hi))
            return fail(std::string("field '") + f.key + "' must lie in " + std::to_string(f.lo) + " .. " +
                        std::to_string(f.hi));
        *f.out = float(d);
    }
    s.count = int(count);
    // Runs after the defaults are merged in, so setting only speedMin can fail against the default
    // speedMax.
    if (s.angleMin > s.angleMax || s.speedMin > s.speedMax || s.lifeMin > s.lifeMax || s.sizeMin > s.sizeMax)
        return fail("a field's minimum exceeds its maximum");
    if (j.contains("area")) {
        const nlohmann::json& a = j["area"];
        if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number() || a[0].get<double>() < 0 ||
            a[1].get<double>() < 0)
            return fail("field 'area' must be [width, height], neither below 0");
        s.area = {a[0].get<float>(), a[1].get<float>()};
    }
    if (j.contains("shape")) {
        const std::string shape = j["shape"].is_string() ? j["shape"].get<std::string>() : "";
        if (shape == "disc") s.shape = ParticleShape::Disc;
        else if (shape == "glow") s.shape = ParticleShape::Glow;
        else if (shape == "confetti") s.shape = ParticleShape::Confetti;
        else if (shape == "star") s.shape = ParticleShape::Star;
        else return fail("field 'shape' must be disc, glow, confetti or star");
    }
    if (j.contains("colors")) {
        const nlohmann::json& c = j["colors"];
        if (!c.is_array() || c.empty()) return fail("field 'colors' must be a non-empty array of colours");
        // The listed colours replace the default ones instead of adding to them.
        s.colors.clear();
        for (const nlohmann::json& e : c) {
            // An entry that is not a string takes the same error path as a colour that cannot be
            // parsed.
            auto col = e.is_string() ? ParseColor(e.get<std::string>()) : std::nullopt;
            if (!col) return fail("field 'colors' holds a colour that is not \"#RRGGBB\" or \"#RRGGBBAA\"");
            s.colors.push_back(*col);
        }
    }
    return s;
}

}  // namespace platform
