// The audio device behind SoundMgr: one-shot, looping and music channels by clip name.
// Headless runs use RecordingAudio (it remembers what was asked); windowed runs plug in SDL2_mixer.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;
    // One-shots overlap freely.
    virtual void PlayOnce(const std::string& clip) = 0;
    // Replaces whatever the loop channel plays.
    virtual void PlayLoop(const std::string& clip) = 0;
    virtual void StopLoop() = 0;
    // Starts the music clip from its beginning (the caller decides when that is needed).
    virtual void PlayMusic(const std::string& clip) = 0;
    // Muted music pauses where it is and resumes from there.
    virtual void SetMusicMuted(bool muted) = 0;
};

// Plays nothing; keeps the clip names it was asked for, for tests and the automation events.
class RecordingAudio : public Audio {
public:
    void PlayOnce(const std::string& clip) override { played_.push_back(clip); }
    void PlayLoop(const std::string& clip) override {
        loop_ = clip;
        played_.push_back(clip);
    }
    void StopLoop() override { loop_.clear(); }
    void PlayMusic(const std::string& clip) override {
        music_ = clip;
        musicMuted_ = false;
        played_.push_back(clip);
    }
    void SetMusicMuted(bool muted) override { musicMuted_ = muted; }

    // Clips started since the last call, oldest first.
    std::vector<std::string> Drain();
    const std::string& Loop() const { return loop_; }
    const std::string& Music() const { return music_; }
    bool MusicPlaying() const { return !music_.empty() && !musicMuted_; }

private:
    std::vector<std::string> played_;
    std::string loop_, music_;
    bool musicMuted_ = false;
};

}  // namespace platform
