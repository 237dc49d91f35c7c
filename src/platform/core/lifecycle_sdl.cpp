// SDL's lifecycle events into Lifecycle: the "will" and "did" events of each move count once,
// and the app's end counts as going to the background (so the store is flushed). Window size
// changes, including a phone turned, are resizes.
#include <SDL.h>

#include "platform/core/lifecycle.h"

namespace platform {

bool Lifecycle::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING:
            EnterBackground();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            EnterForeground();
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_LOWMEMORY:
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
            Resized(e.window.data1, e.window.data2);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
