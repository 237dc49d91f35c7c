// MultiplierItem: zones, the sweep routine (0.01 s of game time per step, so at most one step
// a frame), the dial laid out from the zone table and the needle, a thin radial wedge.
#include "ui/multiplier_item.h"

#include <cmath>
#include <string>

#include "platform/core/app.h"
#include "ui/localization_manager.h"
#include "platform/widgets/widget.h"

namespace {
float Radians(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }
// The direction of a dial angle in the canvas (y down): 0 points left, 90 up, 180 right.
glm::vec2 Direction(float angle) { return {-std::cos(Radians(angle)), -std::sin(Radians(angle))}; }
}  // namespace

MultiplierItem::~MultiplierItem() {
    if (app_) app_->routines.StopAll(this);
}

void MultiplierItem::Setup(platform::App* app, platform::Widget* needle, platform::TextWidget* levelLabel,
                           platform::TextWidget* challengeLabel, platform::Widget* dial) {
    if (app_) app_->routines.StopAll(this);
    app_ = app;
    pointer = needle;
    text_LevelResult = levelLabel;
    text_ChallengeResult = challengeLabel;
    LayoutDial(dial);
    PlaceNeedle();
}

float MultiplierItem::Turns(float angle) {
    const float t = (270.0f + angle) / 360.0f;
    return t - std::floor(t);
}

void MultiplierItem::LayoutDial(platform::Widget* dial) {
    if (!dial) return;
    platform::Widget* inner = dial->Child("Inner");
    float from = 0;
    for (size_t i = 0; i < kZones.size(); ++i) {
        const Zone& z = kZones[i];
        auto* zone = dial->Child("Zone" + std::to_string(i)) ? dial->Child("Zone" + std::to_string(i))->As<platform::ImageWidget>() : nullptr;
        auto* label = dial->Child("Label" + std::to_string(i)) ? dial->Child("Label" + std::to_string(i))->As<platform::TextWidget>() : nullptr;
        if (zone) {
            zone->fillMethod = platform::FillMethod::Radial360;
            zone->fillStart = Turns(from);
            zone->fillAmount = (z.upTo - from) / 360.0f;
            if (label) {
                // Midway across the band between the inner disc and the rim, at the zone's middle.
                const float outer = zone->size.x * 0.5f;
                const float hole = inner ? inner->size.x * 0.5f : 0.0f;
                label->position = zone->position + Direction((from + z.upTo) * 0.5f) * ((outer + hole) * 0.5f);
            }
        }
        if (label) label->text = XCount(z.multiplier);
        from = z.upTo;
    }
}

int MultiplierItem::ZoneOf(float a) {
    for (const Zone& z : kZones)
        if (a <= z.upTo) return z.multiplier;
    return kZones.back().multiplier;  // the needle overshoots the right end a little
}

void MultiplierItem::SetMultiplierResult() {
    currentBase = ZoneOf(currentAngle);
    const std::string t = XCount(currentBase);
    if (text_LevelResult) text_LevelResult->text = t;
    if (text_ChallengeResult) text_ChallengeResult->text = t;
}

void MultiplierItem::PlaceNeedle() {
    auto* needle = pointer ? pointer->As<platform::ImageWidget>() : nullptr;
    if (!needle) return;
    // The needle is a thin wedge of a disc centred on the dial, turned to the angle.
    needle->fillMethod = platform::FillMethod::Radial360;
    needle->fillStart = Turns(currentAngle - kNeedleWidth * 0.5f);
    needle->fillAmount = kNeedleWidth / 360.0f;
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
