// MultiplierItem: zones, the sweep routine (0.01 s of game time per step, so at most one step
// a frame) and the needle, drawn as a knob that runs along the dial's half circle.
#include "ui/multiplier_item.h"

#include <cmath>
#include <string>

#include "platform/app.h"
#include "ui/localization_manager.h"
#include "platform/widget.h"

namespace {
constexpr float kDialRadius = 250.0f;  // of the knob's path, in canvas units
}

MultiplierItem::~MultiplierItem() {
    if (app_) app_->routines.StopAll(this);
}

void MultiplierItem::Setup(platform::App* app, platform::Widget* needle, platform::TextWidget* levelLabel,
                           platform::TextWidget* challengeLabel) {
    if (app_) app_->routines.StopAll(this);
    app_ = app;
    pointer = needle;
    text_LevelResult = levelLabel;
    text_ChallengeResult = challengeLabel;
}

int MultiplierItem::ZoneOf(float a) {
    if (a <= 60) return 2;
    if (a <= 125) return 3;
    if (a <= 160) return 4;
    return 5;
}

void MultiplierItem::SetMultiplierResult() {
    currentBase = ZoneOf(currentAngle);
    const std::string t = XCount(currentBase);
    if (text_LevelResult) text_LevelResult->text = t;
    if (text_ChallengeResult) text_ChallengeResult->text = t;
}

void MultiplierItem::PlaceNeedle() {
    if (!pointer || !pointer->Parent()) return;
    // Angle 0 points left along the dial's base line, 180 right; the knob rides the arc above.
    const float r = currentAngle * static_cast<float>(M_PI) / 180.0f;
    const glm::vec2 centre{pointer->Parent()->size.x * 0.5f, pointer->Parent()->size.y * 0.5f + 140.0f};
    pointer->position = centre + glm::vec2(-std::cos(r), -std::sin(r)) * kDialRadius;
}

void MultiplierItem::Step() {
    if (currentDir > 0) {
        currentAngle += 3;
        if (currentAngle > 180) currentDir = -1;
    } else {
        currentAngle -= 3;
        if (currentAngle < 0) currentDir = 1;
    }
    PlaceNeedle();
    SetMultiplierResult();
}

bool MultiplierItem::Sweeping() const { return app_ && app_->routines.IsRunning(sweep_); }

void MultiplierItem::SetMultiplier(bool state) {
    if (app_) app_->routines.Stop(sweep_);
    sweep_ = {};
    if (!state) return;
    currentAngle = 0;
    currentBase = 2;
    currentDir = 1;
    PlaceNeedle();
    SetMultiplierResult();
    if (app_) sweep_ = app_->routines.Start(this, "Sweep", Sweep(this));
}

platform::Routine MultiplierItem::Sweep(MultiplierItem* self) {
    for (;;) {
        co_await platform::WaitGame(waitSeconds);
        self->Step();
    }
}
