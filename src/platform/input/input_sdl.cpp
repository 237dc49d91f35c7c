// The windowed source of Input: SDL mouse and touch events turned into canvas-pixel pointer
// events through the letterbox, plus the Escape and Delete keys. Called by the app's event pump.
#include <SDL.h>

#include "platform/input/input.h"

namespace platform {

void Input::HandleSdlEvent(const SDL_Event& e) {
    auto toCanvas = [this](float wx, float wy) { return mapping_.WindowToCanvas({wx, wy}); };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's synthetic mouse copies would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            glm::vec2 p = toCanvas((float)e.button.x, (float)e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) Push(PointerDown{p.x, p.y});
            else Push(PointerUp{p.x, p.y});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            glm::vec2 p = toCanvas((float)e.motion.x, (float)e.motion.y);
            Push(PointerMove{p.x, p.y});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int64_t id = (int64_t)e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) return;  // only the first finger points
            // Finger coordinates are fractions of the window.
            glm::vec2 window = mapping_.Size() + 2.0f * mapping_.offset;
            glm::vec2 p = toCanvas(e.tfinger.x * window.x, e.tfinger.y * window.y);
            if (e.type == SDL_FINGERDOWN) Push(PointerDown{p.x, p.y});
            else if (e.type == SDL_FINGERMOTION) Push(PointerMove{p.x, p.y});
            else {
                Push(PointerUp{p.x, p.y});
                finger_ = -1;
            }
            return;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) return;
            // The Android back button arrives as AC_BACK and acts as Escape.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Push(Key::Escape);
            else if (e.key.keysym.sym == SDLK_DELETE) Push(Key::Delete);
            return;
        default:
            return;
    }
}

}  // namespace platform
