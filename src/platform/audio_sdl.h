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

// It also remembers the clip names it was asked for (RecordingAudio), so the automation
// "events" command reports the sounds of windowed play too.
class SdlAudio : public RecordingAudio {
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
    bool MusicPlaying() const;  // the mixer's music stream is playing and not paused

private:
    SdlAudio() = default;
    bool LoadClips(std::string* error);

    std::string driver_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, _Mix_Music*> music_;
    std::vector<void*> musicCopies_;  // the in-memory files music streams read from
};

}  // namespace platform
