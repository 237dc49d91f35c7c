// The frame loop: owns the frame clock, the wall clock, the routines and the tweens, and runs
// every frame in one fixed order. MainScene owns the App and fills its hooks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"

namespace platform {

class App {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // headless: every frame is exactly kFrameSeconds (so physics steps once per frame).
    explicit App(bool headless);
    // Stops routines, then kills tweens, while both still exist (a routine's locals may
    // touch tweens as they are destroyed).
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool Headless() const { return headless_; }

    // Declared in this order: the routines and tweens measure time on `clock`.
    FrameClock clock;
    WallClock wall;
    Routines routines{clock};
    Tweens tweens{clock};

    // Per-frame handlers run in registration order; a handler added or removed during the
    // handler step takes effect from the next frame. Adding a name that exists replaces it in place.
    void AddFrameHandler(const std::string& name, std::function<void()> fn);
    void RemoveFrameHandler(const std::string& name);
    bool HasFrameHandler(const std::string& name) const;

    // Hooks filled by the units that own them; each may stay empty.
    std::function<void()> sampleInput;
    std::function<void(double dt)> physicsStep;  // called with 1/60 s per fixed step
    std::function<void()> render;                // windowed only

    // One frame. Headless ignores dtReal and advances exactly kFrameSeconds; windowed passes
    // the measured time since the last frame (clamped, so a stall does not fast-forward).
    void Frame(double dtReal = kFrameSeconds);

    // Session records: onFrame sees each frame's time step before the frame runs. While
    // replaying, Frame() does nothing and the record drives ReplayFrame with its own steps.
    std::function<void(double dt)> onFrame;
    void SetReplaying(bool on) { replaying_ = on; }
    void ReplayFrame(double dt) { RunFrame(dt); }
    // Headless: runs round(seconds * 60) frames; returns how many ran.
    uint64_t RunFor(double seconds);

private:
    void RunFrame(double dt);

    bool headless_;
    bool replaying_ = false;
    double physicsAccumulator_ = 0;
    struct Handler {
        std::string name;
        std::function<void()> fn;
        bool removed = false;
    };
    std::vector<Handler> handlers_;
    bool inHandlers_ = false;
};

}  // namespace platform
