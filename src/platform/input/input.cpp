// The frame logic of Input: draining the event queue one press or release per frame.
// The SDL conversion lives in input_sdl.cpp.
#include "platform/input/input.h"

namespace platform {

void Input::Clear() {
    queue_.clear();
    down_ = held_ = up_ = false;
    keys_ = 0;
    finger_ = -1;
}

void Input::BeginFrame() {
    down_ = up_ = false;
    keys_ = 0;
    while (!queue_.empty()) {
        InputEvent e = queue_.front();
        bool transition = false;
        if (auto* d = std::get_if<PointerDown>(&e)) {
            position_ = {d->x, d->y};
            if (!held_) {
                held_ = down_ = true;
                transition = true;
            }
        } else if (auto* u = std::get_if<PointerUp>(&e)) {
            position_ = {u->x, u->y};
            if (held_) {
                held_ = false;
                up_ = true;
                transition = true;
            }
        } else if (auto* m = std::get_if<PointerMove>(&e)) {
            position_ = {m->x, m->y};
        } else if (auto* k = std::get_if<Key>(&e)) {
            keys_ |= 1u << static_cast<int>(*k);
        }
        queue_.pop_front();
        if (transition) break;
    }
}

}  // namespace platform
