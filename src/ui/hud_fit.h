// The game's HUD on screens taller than the reference: its top row moves down as far as the
// settings and help buttons do (the adaptive element); the combo meter keeps its place just over
// the table, which keeps its distance from the bottom; and the room this opens between them
// takes the second row (the deal's meld chips and the tile count), centred in it, while the
// top band shrinks to the first row. UiScene binds it after the layouts' anchoring and updates
// it every frame; it changes widgets only when the screen's shape has changed.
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
    // How far the second row moved down below the first, in canvas units.
    float SecondRowDrop() const { return drop_; }

private:
    struct Placed {
        platform::Widget* widget;
        float y;
        bool second;  // of the second row
    };
    std::vector<Placed> rows_;  // the HUD's top rows, at their layout places
    platform::Widget* band_ = nullptr;
    glm::vec2 bandPos_{0.0f}, bandSize_{0.0f};
    platform::Widget* follow_ = nullptr;
    platform::Widget* hud_ = nullptr;
    glm::vec2 applied_{-1.0f};  // (down, canvas height) last laid out
    float drop_ = 0.0f;
};
