// The app's life on a phone: sent to the background (a call, the home button) and brought back,
// and the window resized or turned. The windowed event pump hands SDL's events here; the scene's
// lifecycle unit fills the hooks. Also measures how long the app was away.
#pragma once
#include <functional>

#include "platform/core/clock.h"

union SDL_Event;

namespace platform {

class Lifecycle {
public:
    explicit Lifecycle(const FrameClock& clock) : clock_(clock) {}

    // Once per trip to the background, before the app may be killed there.
    std::function<void()> onBackground;
    // Back again: the seconds the app was away that the frame clock did not see (a phone stops
    // the frame loop in the background; a desktop window keeps running it, so this is ~0 there).
    std::function<void(double secondsAway)> onForeground;
    // The window's new size in window points (a resize, or the phone turned).
    std::function<void(int width, int height)> onResize;

    // Takes SDL's lifecycle and window-size events; false for every other event.
    bool HandleSdlEvent(const SDL_Event& e);  // lifecycle_sdl.cpp

    // The same by kind. Repeats are ignored (SDL sends "will" and "did" for each move).
    void EnterBackground();
    void EnterForeground();
    void Resized(int width, int height);
    bool InBackground() const { return background_; }

    // Seconds on the system's clock; tests give their own.
    std::function<double()> systemSeconds;

private:
    double SystemNow() const;

    const FrameClock& clock_;
    bool background_ = false;
    double leftSystem_ = 0, leftReal_ = 0;
};

}  // namespace platform
