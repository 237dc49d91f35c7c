// The game's HUD on screens taller than the reference: its top rows move down as far as the
// settings and help buttons do (the adaptive element), their band grows up to the screen's top
// edge, and the combo meter keeps its place above the table, which keeps its distance from the
// bottom. UiScene binds it after the layouts' anchoring and updates it every frame; it changes
// widgets only when the screen's shape has changed.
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

private:
    struct Placed {
        platform::Widget* widget;
        float y;
    };
    std::vector<Placed> rows_;  // the HUD's top rows, at their layout places
    platform::Widget* band_ = nullptr;
    glm::vec2 bandPos_{0.0f}, bandSize_{0.0f};
    platform::Widget* follow_ = nullptr;
    float applied_ = 0.0f;
};
