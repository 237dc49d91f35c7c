// The opening animation of every popup (body scaled in, backdrop faded in over 0.35 s) and the
// celebration effect with its sound. CanvasMgr calls OnEnable/OnDisable as popups show and hide.
#pragma once
#include <vector>

#include "platform/core/routine.h"

namespace platform {
class App;
class Widget;
}  // namespace platform

class PopupItem {
public:
    PopupItem(platform::App* app, platform::Widget* root);
    ~PopupItem();
    PopupItem(const PopupItem&) = delete;
    PopupItem& operator=(const PopupItem&) = delete;

    float duration = 0.35f;
    platform::Widget* content = nullptr;  // the body ("Panel", else the first image found)
    platform::Widget* mask = nullptr;     // the dimming image ("Backdrop")

    void OnEnable();
    void OnDisable();

private:
    platform::App* app_;
    platform::Widget* root_;
};

class ParticleItem {
public:
    ParticleItem(platform::App* app, std::vector<platform::Widget*> effects);
    ~ParticleItem();
    ParticleItem(const ParticleItem&) = delete;
    ParticleItem& operator=(const ParticleItem&) = delete;

    float delayTime = 2.0f;
    std::vector<platform::Widget*> fxs;
    float timer = 0;
    float timer_Sound = 0;
    static constexpr double waitSecond = 0.01;

    void OnEnable();
    void OnDisable();

private:
    static platform::Routine DelayCoroutine(ParticleItem* self);
    platform::App* app_;
};
