// The swinging star multiplier of the result popup: a needle sweeps a half circle in game time
// and the zone under it (x2 to x5) is the factor "MultiplierReward" applies. The dial's coloured
// zones and their labels are laid out from the same table the payout reads, so the label under
// the needle is always what is paid. CanvasMgr starts it when the win page shows and stops it
// when the offer is used or the popup closes.
#pragma once
#include <array>

#include "platform/core/routine.h"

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

    // One zone of the dial: needle angles up to `upTo` degrees (after the zone before) pay
    // `multiplier`. Angle 0 is the dial's left end, 90 its top, 180 its right end.
    struct Zone {
        float upTo;
        int multiplier;
    };
    static constexpr std::array<Zone, 4> kZones{{{60, 2}, {125, 3}, {160, 4}, {180, 5}}};
    static constexpr float kNeedleWidth = 4;  // degrees

    // dial: the group holding "Zone0".. and "Label0".. (one per zone, in table order) and "Inner"
    // (the disc that makes the zones an arc), all placed by their centres in the dial.
    void Setup(platform::App* app, platform::Widget* needle, platform::TextWidget* levelLabel,
               platform::TextWidget* challengeLabel, platform::Widget* dial = nullptr);
    // Where a dial angle starts a clockwise radial fill, in turns from twelve o'clock.
    static float Turns(float angle);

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
    void LayoutDial(platform::Widget* dial);
    platform::App* app_ = nullptr;
    platform::RoutineHandle sweep_;
};
