// SoundMgr: the clip table and the three channels' rules over the audio device.
// The switches are read from DataMgr at each use, so a change applies to the next sound.
#include "ui/sound_mgr.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "progress/data_mgr.h"

namespace {
constexpr const char* kClipNames[kClipCount] = {
    "BGM", "CLICK", "BOXOPEN", "TRANSITION", "TILE", "MATCH", "CREATE", "COLLIDER",
    "POPUP", "LVUP", "WIN", "FAIL", "CHI", "PENG", "GANG",
};
}  // namespace

SoundMgr::SoundMgr(platform::Audio* audio) : audio_(audio) { Instance = this; }

SoundMgr::~SoundMgr() {
    if (Instance == this) Instance = nullptr;
}

std::string SoundMgr::GetClip(int clip) {
    if (clip < 0 || clip >= kClipCount) {
        platform::Log::Always("未找到相关音效 " + std::to_string(clip));
        return {};
    }
    return kClipNames[clip];
}

void SoundMgr::PlayOneShot(Clips clip) {
    SoundMgr* s = Instance;
    if (!s || !DataMgr::Sound()) return;
    const std::string name = GetClip(static_cast<int>(clip));
    if (!name.empty() && s->audio_) s->audio_->PlayOnce(name);
}

void SoundMgr::PlayLong(Clips clip) {
    SoundMgr* s = Instance;
    if (!s || !DataMgr::Sound()) return;
    const std::string name = GetClip(static_cast<int>(clip));
    if (name.empty()) return;
    s->loopEnabled_ = true;
    if (s->audio_) s->audio_->PlayLoop(name);
}

void SoundMgr::StopLong() {
    SoundMgr* s = Instance;
    if (!s) return;
    s->loopEnabled_ = false;
    if (s->audio_) s->audio_->StopLoop();
}

void SoundMgr::PlayBgm(Clips clip) {
    SoundMgr* s = Instance;
    if (!s || !DataMgr::Music()) return;
    const std::string name = GetClip(static_cast<int>(clip));
    if (name.empty() || s->bgmClip_ == name) return;
    s->bgmClip_ = name;
    s->bgmEnabled_ = true;
    if (s->audio_) s->audio_->PlayMusic(name);
}

void SoundMgr::Mute(bool state) {
    SoundMgr* s = Instance;
    if (!s) return;
    s->bgmEnabled_ = !state;
    if (!s->audio_) return;
    if (state) {
        s->audio_->SetMusicMuted(true);
    } else if (!s->bgmClip_.empty()) {
        // A game started with music off never loaded a clip and stays silent until restarted.
        s->audio_->SetMusicMuted(false);
    }
}
