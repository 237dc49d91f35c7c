// The background/foreground bookkeeping of Lifecycle (see lifecycle.h).
#include "platform/core/lifecycle.h"

#include <algorithm>
#include <chrono>

namespace platform {

double Lifecycle::SystemNow() const {
    if (systemSeconds) return systemSeconds();
    // The wall clock, not a monotonic one: a phone asleep stops CLOCK_MONOTONIC, and the time
    // away is what the vitality and gift clocks must catch up on.
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Lifecycle::EnterBackground() {
    if (background_) return;
    background_ = true;
    leftSystem_ = SystemNow();
    leftReal_ = clock_.RealTime();
    if (onBackground) onBackground();
}

void Lifecycle::EnterForeground() {
    if (!background_) return;
    background_ = false;
    // Frames that ran while away (a desktop window) already moved the game's clocks.
    const double away = std::max(0.0, (SystemNow() - leftSystem_) - (clock_.RealTime() - leftReal_));
    if (onForeground) onForeground(away);
}

void Lifecycle::Resized(int width, int height) {
    if (width > 0 && height > 0 && onResize) onResize(width, height);
}

}  // namespace platform
