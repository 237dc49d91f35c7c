// A hint widget that wiggles while the player is idle; GameMgr.Game_ShakeTip switches every
// one of them. The wiggle is a short scale swing that repeats itself while shaking holds.
#pragma once
#include <string>

namespace platform {
class App;
class Widget;
}  // namespace platform

class ShakeTipItem {
public:
    ShakeTipItem() = default;
    ~ShakeTipItem();
    ShakeTipItem(const ShakeTipItem&) = delete;
    ShakeTipItem& operator=(const ShakeTipItem&) = delete;

    void Setup(platform::App* app, platform::Widget* widget);

    std::string defaultAni = "Idle";
    std::string showAni = "Shake";
    bool shaking = false;

    void ShakeTip(bool state);
    // The end of the wiggle clip: while shaking holds, the wiggle plays again from its start.
    void ShakeEnding();
    bool Playing() const { return playing_; }

private:
    void Play(bool wiggle);
    platform::App* app_ = nullptr;
    platform::Widget* widget_ = nullptr;
    bool playing_ = false;
};
