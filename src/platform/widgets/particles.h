// A pooled emitter of small overlay quads (bursts, glows, confetti, stars): a fixed number of
// particles, advanced by the owner's clock and drawn by the renderer in one call. The owner
// brings its own random generator, so effects never draw from the game's seeded stream.
#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/widgets/widget.h"

namespace platform {

enum class ParticleShape : uint8_t { Disc, Glow, Confetti, Star };

// One emission: how many particles, where they start, how they move, look and fade. Angles in
// degrees (0 = right, 90 = up the screen), speeds in canvas pixels a second, times in seconds.
struct Emitter {
    int count = 16;
    ParticleShape shape = ParticleShape::Disc;
    glm::vec2 area{0.0f};  // particles start anywhere in this box centred on the point
    float angleMin = 0.0f, angleMax = 360.0f;
    float speedMin = 200.0f, speedMax = 400.0f;
    float gravity = 0.0f;  // pixels a second per second, + = down
    float drag = 0.0f;     // share of the speed lost per second
    float lifeMin = 0.5f, lifeMax = 0.8f;
    float delayMax = 0.0f;  // each particle waits up to this long before it shows
    float sizeMin = 16.0f, sizeMax = 24.0f;  // width in canvas pixels
    float sizeEnd = 1.0f;  // size at the end of its life, as a share of its start
    float aspect = 1.0f;   // height over width (confetti strips)
    float spin = 0.0f;     // most turning, degrees a second, either way
    float fadeIn = 0.0f, fadeOut = 0.4f;  // shares of the life spent fading in and out
    std::vector<glm::vec4> colors{glm::vec4(1.0f)};
};

// Reads an emitter from JSON; every field optional ("shape": "disc", "glow", "confetti", "star";
// "colors": ["#RRGGBB", ...]). Nothing, with the reason in *error, when a field is malformed.
std::optional<Emitter> ParseEmitter(const nlohmann::json& j, std::string* error);

struct Particle {
    glm::vec2 pos{0.0f}, vel{0.0f};
    float size = 0, sizeEnd = 1, aspect = 1;
    float angle = 0, spin = 0;  // degrees
    float age = 0, life = 1, delay = 0;
    float gravity = 0, drag = 0, fadeIn = 0, fadeOut = 0;
    glm::vec4 color{1.0f};
    ParticleShape shape = ParticleShape::Disc;
    bool live = false;
    // Its look now: 0 while it waits or after it died.
    float Alpha() const;
    float Size() const;
};

class ParticleWidget : public Widget {
public:
    static constexpr int kDefaultCapacity = 300;
    explicit ParticleWidget(std::string name = "Particles", int capacity = kDefaultCapacity);

    // Starts emitter.count particles at `at` (canvas pixels); as many as free slots allow.
    // Returns how many started.
    int Emit(const Emitter& emitter, glm::vec2 at, std::minstd_rand& rng);
    void Advance(float dt);
    void Clear();
    int Capacity() const { return int(pool_.size()); }
    int LiveCount() const { return live_; }
    const std::vector<Particle>& Pool() const { return pool_; }

protected:
    std::unique_ptr<Widget> CloneSelf() const override;

private:
    std::vector<Particle> pool_;
    int live_ = 0;
};

}  // namespace platform
