// The windowed audio device: SDL2_mixer with the fifteen synthesised clips loaded at start, a
// reserved loop channel, free one-shot channels and the music stream. Created by the windowed
// runner and handed to SoundMgr; headless runs use RecordingAudio instead.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

class SdlAudio : public Audio {
public:
    // Opens the default output; when that fails, the dummy driver (silent, but the game runs the
    // same). Null only when even that fails; *notice gets one line whenever the game is silent.
    static std::unique_ptr<SdlAudio> Open(std::string* notice);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOnce(const std::string& clip) override;
    void PlayLoop(const std::string& clip) override;
    void StopLoop() override;
    void PlayMusic(const std::string& clip) override;
    void SetMusicMuted(bool muted) override;

    const std::string& Driver() const { return driver_; }  // "pulseaudio", "dummy", ...
    int ClipsLoaded() const { return int(chunks_.size()); }
    bool LoopPlaying() const;
    bool MusicPlaying() const;

private:
    SdlAudio() = default;
    bool LoadClips(std::string* error);

    std::string driver_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, _Mix_Music*> music_;
    std::vector<void*> musicCopies_;  // the in-memory files music streams read from
    bool musicMuted_ = false;
};

// Plays on every device it holds: windowed play sounds through SDL and still reports the clip
// names to the automation "events" command.
class FanOutAudio : public Audio {
public:
    FanOutAudio(Audio& a, Audio* b) : a_(a), b_(b) {}
    void PlayOnce(const std::string& c) override { a_.PlayOnce(c); if (b_) b_->PlayOnce(c); }
    void PlayLoop(const std::string& c) override { a_.PlayLoop(c); if (b_) b_->PlayLoop(c); }
    void StopLoop() override { a_.StopLoop(); if (b_) b_->StopLoop(); }
    void PlayMusic(const std::string& c) override { a_.PlayMusic(c); if (b_) b_->PlayMusic(c); }
    void SetMusicMuted(bool m) override { a_.SetMusicMuted(m); if (b_) b_->SetMusicMuted(m); }

private:
    Audio& a_;
    Audio* b_;
};

}  // namespace platform
