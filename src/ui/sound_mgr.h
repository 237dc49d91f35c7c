// The game's fifteen sound clips on three channels (one-shot, loop, music), honouring the sound
// and music switches. Every subsystem calls the static operations; the scene gives it the device.
#pragma once
#include <string>

namespace platform {
class Audio;
}

enum class Clips : int {
    BGM = 0, CLICK, BOXOPEN, TRANSITION, TILE, MATCH, CREATE, COLLIDER,
    POPUP, LVUP, WIN, FAIL, CHI, PENG, GANG,
};
inline constexpr int kClipCount = 15;

class SoundMgr {
public:
    inline static SoundMgr* Instance = nullptr;

    // `audio` must outlive the manager; null plays nothing.
    explicit SoundMgr(platform::Audio* audio = nullptr);
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    // With the sound switch on: the clip once, overlapping any other.
    static void PlayOneShot(Clips clip);
    // With the sound switch on: the clip on the loop channel, replacing what it played.
    static void PlayLong(Clips clip);
    // Stops the loop channel whatever the switch.
    static void StopLong();
    // With the music switch on and another clip (or none) held: the clip as music.
    static void PlayBgm(Clips clip);
    // true pauses and disables the music; false enables it and resumes the held clip.
    static void Mute(bool state);
    // The clip's name ("CLICK"); empty, with a diagnostic line, beyond the table.
    static std::string GetClip(int clip);

    // What the music channel holds ("" before the first PlayBgm with music on).
    const std::string& BgmClip() const { return bgmClip_; }
    bool BgmEnabled() const { return bgmEnabled_; }

private:
    platform::Audio* audio_;
    std::string bgmClip_;
    bool bgmEnabled_ = true;
    bool loopEnabled_ = false;
};
