// The game's HUD on screens taller than the reference: its rows move down as far as the settings
// and help buttons do (the adaptive element) and stay together in one compact band at the top,
// which grows to the top edge and holds the help button; the combo meter keeps its place just
// over the table, which keeps its distance from the bottom. UiScene binds it after the layouts'
// anchoring and updates it every frame; it changes widgets only when the screen's shape has
// changed.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Widget;
}

class HudFit {
public:
    // "" when the HUD was found, else what is missing.
    std::string Bind(platform::Widget& root);
    void Update();
    // The table's far edge stands this much higher over the bottom edge than in the layout (a tall
    // screen brings it closer): the combo meter goes with it.
    void SetTableRise(float canvasUnits);

private:
    struct Placed {
        platform::Widget* widget;
        float y;
    };
    std::vector<Placed> rows_;  // the HUD's top rows, at their layout places
    platform::Widget* band_ = nullptr;
    glm::vec2 bandPos_{0.0f}, bandSize_{0.0f};
    platform::Widget* follow_ = nullptr;
    platform::Widget* help_ = nullptr;  // the lowest of the buttons beside the band
    platform::Widget* hud_ = nullptr;
    platform::Widget* meter_ = nullptr;
    float meterY_ = 0.0f;  // its place from the bottom edge, in the layout
    glm::vec2 applied_{-1.0f};  // (down, canvas height) last laid out
};
