// The hints a new player reads during play: the ring round the slot bar as it fills, the first-
// pick tip set over the empty bar, the arcade's drag hint until the first exchange, and the
// arcade "?" kept out of sight while the opening drop runs (the rules open from GAME only).
// UiScene binds it to the canvas and updates it every frame.
#pragma once
#include <optional>
#include <utility>

#include <glm/glm.hpp>

#include "platform/widgets/widget.h"

class PlayHints {
public:
    // "" when every widget was found, else one line naming what is missing.
    std::string Bind(platform::Widget& root);
    void Update(double realTime);

    // How loud the bar's warning is for `taken` of `capacity` slots: 0 none, 1 two left, 2 one left.
    static int WarnLevel(int taken, int capacity);

    platform::ImageWidget* slotWarn = nullptr;
    platform::Widget* tips = nullptr;
    platform::Widget* arcadeHint = nullptr;
    platform::Widget* arcadeHand = nullptr;
    platform::Widget* arcadeRule = nullptr;

private:
    void SyncBarWarning(double t);
    void SyncTips();
    void SyncArcadeHint(double t);
    std::optional<std::pair<glm::vec2, glm::vec2>> move_;  // the cells the hand drags between
    double moveSince_ = -1.0;
};
