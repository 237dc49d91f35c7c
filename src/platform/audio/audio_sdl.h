// The windowed audio device: SDL2_mixer with the fifteen synthesised clips, a reserved loop
// channel, free one-shot channels and the music stream. The clips are synthesised on a worker
// thread while the game starts (and not at all on the silent driver, which plays nothing).
// Created by the windowed runner and handed to SoundMgr; headless runs use RecordingAudio.
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"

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
    // Sounds and music streams ready to play; waits for the synthesis if it is still running.
    int ClipsLoaded();
    bool LoopPlaying() const;
    bool MusicPlaying() const;  // the mixer's music stream is playing and not paused

private:
    SdlAudio() = default;
    // Hands the synthesised clips to the mixer the first time a sound is asked for; a clip
    // that does not load is logged.
    void LoadClips();
    void EnsureClips();

    // The WAV files of the clips (name, bytes), made on the worker thread.
    std::future<std::vector<std::pair<std::string, std::vector<uint8_t>>>> synthesis_;
    std::string driver_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, _Mix_Music*> music_;
    std::vector<std::vector<uint8_t>> musicSources_;  // the in-memory files music streams read
};

}  // namespace platform
