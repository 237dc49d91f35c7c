// The feedback of play: the meld caption's timing, the burst where a meld leaves the bar and the
// glow on the slots it frees, the combo banner that grows with the combo, and the celebration over
// the table while a win waits for its result. Presentation only: the particles draw from a
// generator of their own and nothing here changes the game's state. CanvasMgr owns it; the bar,
// the auto-match and the result call it.
#pragma once
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/widgets/particles.h"

namespace platform {
class App;
class Camera;
class Widget;
class TextWidget;
}  // namespace platform

class EffectItem {
public:
    // A pop-in with overshoot, a hold and a fade, in seconds; from is the starting scale, rise
    // how far (canvas pixels) the text drifts up while it fades.
    struct PopTiming {
        float from = 0.35f, pop = 0.3f, hold = 0.5f, fade = 0.35f, rise = 0.0f;
        float Total() const { return pop + hold + fade; }
    };
    // A tile's flight into the bar: how far its arc bows off the straight line, in the table's
    // plane (world units), and how much it flattens on landing (a share of its size) over how long.
    struct FlightLook {
        float lift = 1.2f, squash = 0.24f, squashSeconds = 0.18f;
    };
    struct Data {
        FlightLook flight;
        PopTiming caption;
        PopTiming combo;
        std::array<float, 4> comboScales{1.0f, 1.18f, 1.36f, 1.56f};  // x2 .. x5
        std::array<glm::vec4, 4> comboColors{glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)};
        platform::Emitter comboSparks, meldFlash, meldSparks, meldStars, slotGlow, winConfetti, winStars;
        PopTiming win;
        int winRounds = 3;
        float winInterval = 0.4f;
        std::vector<glm::vec2> winPoints{{0.5f, 0.36f}};  // shares of the play area
    };
    // The effect data (data/effects.json); nothing, with the reason in *error, when it is broken.
    static std::optional<Data> Parse(const std::string& text, std::string* error);

    EffectItem();
    ~EffectItem();
    EffectItem(const EffectItem&) = delete;
    EffectItem& operator=(const EffectItem&) = delete;

    // Finds its widgets under root ("Game/Fx/..."), reads the data and starts advancing the
    // particles every frame. "" when complete, else what is missing.
    std::string Setup(platform::App* app, platform::Widget& root, const std::optional<std::string>& dataText);

    // The meld caption pops in over the slot bar (where the meld left, clear of the tiles still
    // to pick), holds, drifts up as it fades, and hides.
    void PlayCaption(platform::Widget* fx);
    // A meld's tiles left these bar slots and gather at `gather`, where they vanish after
    // `flightSeconds` of game time: the slots glow now, the burst comes when they vanish.
    void MeldLeaves(const std::vector<glm::vec3>& freedSlots, glm::vec3 gather, float flightSeconds);
    // The combo meter now shows `combo` (2 .. 5): the banner says so under the meter, growing
    // downwards (the meter stays in sight), bigger and hotter as the combo grows.
    void ComboBanner(int combo);
    // The table was won: confetti and star bursts over the table (between the HUD and the bar,
    // never over them), and the win caption (its translation key) in the table's middle, gone
    // before the result opens after `waitSeconds`.
    void WinCelebration(const std::string& titleKey, float waitSeconds);
    // The canvas band between the HUD's combo meter and the slot bar: the table as the player
    // sees it, whatever the screen's shape. {top, bottom} in canvas pixels.
    glm::vec2 PlayBand() const;
    // Takes every effect off the screen (a new deal, the menu).
    void Clear();

    const Data& Values() const { return data_; }
    platform::ParticleWidget* Particles() const { return particles_; }
    platform::Widget* Banner() const { return banner_; }
    platform::TextWidget* WinTitle() const { return winTitle_; }

private:
    void Pop(platform::Widget* w, const PopTiming& t, float scale, bool unscaled);
    static void CentreOn(platform::Widget* w, glm::vec2 canvasPoint);
    void Emit(const platform::Emitter& emitter, glm::vec2 at);
    std::optional<glm::vec2> OnCanvas(glm::vec3 world) const;
    glm::vec2 CanvasSize() const;

    platform::App* app_ = nullptr;
    Data data_;
    platform::ParticleWidget* particles_ = nullptr;
    platform::Widget* meter_ = nullptr;  // the combo meter the banner stands under
    platform::Widget* banner_ = nullptr;
    platform::TextWidget* bannerText_ = nullptr;
    platform::Widget* bannerRibbon_ = nullptr;
    platform::TextWidget* winTitle_ = nullptr;
    // The effects' own draws: the game's seeded stream never sees them.
    std::minstd_rand rng_{20240517u};
};
