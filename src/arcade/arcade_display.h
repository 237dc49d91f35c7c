// The arcade's calls into the screens (gold bar, level text and target flag) and the sound.
// Used by ArcadeMgr and ArcadeCollection; the screens may not have built these calls yet.
#pragma once
#include "ui/canvas_mgr.h"
#include "ui/sound_mgr.h"

namespace arcade_display {

// Forwarded only when CanvasMgr has the call, so the round works before the screens do.
template <class C>
void Update_ArcadeFill(C* canvas, int count) {
    if constexpr (requires { canvas->Update_ArcadeFill(count); }) {
        if (canvas) canvas->Update_ArcadeFill(count);
    }
}
template <class C>
void Update_ArcadeLevel(C* canvas) {
    if constexpr (requires { canvas->Update_ArcadeLevel(); }) {
        if (canvas) canvas->Update_ArcadeLevel();
    }
}

inline void Fill(int count) { Update_ArcadeFill(CanvasMgr::Instance, count); }
inline void Level() { Update_ArcadeLevel(CanvasMgr::Instance); }
inline void Play(Clips clip) { SoundMgr::PlayOneShot(clip); }

}  // namespace arcade_display
