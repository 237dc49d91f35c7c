// The one frame loop shared by windowed play, headless automation and the tests.
#include "platform/core/app.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A longer frame (a stall, a debugger stop) counts as this long, so that timers and physics
// do not fast-forward through it.
constexpr double kMaxFrameSeconds = 0.25;
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

App::App(bool headless) : headless_(headless) {}

App::~App() {
    routines.StopEverything();
    tweens.KillAll();
}

void App::AddFrameHandler(const std::string& name, std::function<void()> fn) {
    for (auto& h : handlers_)
        if (h.name == name && !h.removed) {
            h.fn = std::move(fn);
            return;
        }
    handlers_.push_back({name, std::move(fn), false});
}

void App::RemoveFrameHandler(const std::string& name) {
    for (auto& h : handlers_)
        if (h.name == name) h.removed = true;
    if (!inHandlers_)
        std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
}

bool App::HasFrameHandler(const std::string& name) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.name == name && !h.removed; });
}

// The frame, in this order and no other:
//   1. input sampled for the frame (sampleInput);
//   2. per-frame handlers in registration order (cheat keys, tile picker, arcade touch,
//      arcade floor and pusher, localised texts);
//   3. routines whose wait has ended (real waits against real time, game waits against game time);
//   4. tweens advance, then their completion actions run;
//   5. physics in fixed steps of 1/60 s (trigger callbacks run inside each step, after it);
//   6. render (windowed only).
void App::Frame(double dtReal) {
    if (replaying_) return;
    RunFrame(headless_ ? kFrameSeconds : std::clamp(dtReal, 0.0, kMaxFrameSeconds));
}

void App::RunFrame(double dt) {
    if (onFrame) onFrame(dt);
    clock.Advance(dt);

    if (sampleInput) sampleInput();

    inHandlers_ = true;
    const size_t count = handlers_.size();  // handlers added now start next frame
    for (size_t i = 0; i < count; ++i) {
        if (handlers_[i].removed) continue;
        auto fn = handlers_[i].fn;  // a copy: the handler may replace itself
        if (fn) fn();
    }
    inHandlers_ = false;
    std::erase_if(handlers_, [](const Handler& h) { return h.removed; });

    routines.Update();
    tweens.Update();

    // Physics follows game time, so a time scale of 0 freezes it like everything else in play.
    if (physicsStep) {
        physicsAccumulator_ += clock.DeltaGame();
        int steps = 0;
        while (physicsAccumulator_ + kTimeEpsilon >= kFrameSeconds && steps < kMaxPhysicsStepsPerFrame) {
            physicsStep(kFrameSeconds);
            physicsAccumulator_ -= kFrameSeconds;
            ++steps;
        }
        if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;
    } else {
        physicsAccumulator_ = 0;
    }

    if (!headless_ && render) render();
}

uint64_t App::RunFor(double seconds) {
    if (!(seconds > 0)) return 0;
    const auto frames = static_cast<uint64_t>(std::llround(seconds / kFrameSeconds));
    for (uint64_t i = 0; i < frames; ++i) Frame();
    return frames;
}

}  // namespace platform
