// The arcade's calls into the screens (gold bar, level text and target flag) and the sound,
// each a no-op when that manager does not exist (tests build the round without screens).
// Used by ArcadeMgr and ArcadeCollection.
#pragma once
#include "ui/canvas_mgr.h"
#include "ui/sound_mgr.h"

namespace arcade_display {

inline void Fill(int count) {
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_ArcadeFill(count);
}
inline void Level() {
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_ArcadeLevel();
}
inline void Play(Clips clip) { SoundMgr::PlayOneShot(clip); }

}  // namespace arcade_display
