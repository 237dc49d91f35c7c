// The swinging star multiplier of the result popup: a needle sweeps a half circle in game time
// and the zone under it (x2 to x5) is the factor "MultiplierReward" applies. CanvasMgr starts
// it when the win page shows and stops it when the offer is used or the popup closes.
#pragma once
#include "platform/routine.h"

namespace platform {
class App;
class Widget;
class TextWidget;
}  // namespace platform

class MultiplierItem {
public:
    MultiplierItem() = default;
    ~MultiplierItem();
    MultiplierItem(const MultiplierItem&) = delete;
    MultiplierItem& operator=(const MultiplierItem&) = delete;

    void Setup(platform::App* app, platform::Widget* needle, platform::TextWidget* levelLabel,
               platform::TextWidget* challengeLabel);

    platform::Widget* pointer = nullptr;
    platform::TextWidget* text_LevelResult = nullptr;
    platform::TextWidget* text_ChallengeResult = nullptr;
    int currentBase = 2;
    int currentDir = 1;
    float currentAngle = 0;
    static constexpr double waitSeconds = 0.01;

    void SetMultiplier(bool state);
    void SetMultiplierResult();
    // One step of the sweep (3 degrees, turning past 180 and below 0).
    void Step();
    bool Sweeping() const;
    // The multiplier of a needle angle in degrees.
    static int ZoneOf(float angle);

private:
    static platform::Routine Sweep(MultiplierItem* self);
    void PlaceNeedle();
    platform::App* app_ = nullptr;
    platform::RoutineHandle sweep_;
};
