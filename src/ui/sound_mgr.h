// Sound operations of the game (minimal until the feature is built).
// DataMgr.Music calls Mute when the music switch changes.
#pragma once
#include <cstdint>

enum class Clips : int32_t { CLICK, BOXOPEN };

class SoundMgr {
public:
    inline static SoundMgr* Instance = nullptr;

    SoundMgr() { Instance = this; }
    ~SoundMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // Mutes (true) or unmutes the music source.
    static void Mute(bool /*mute*/) {}
    static void PlaySound(Clips /*clip*/) {}
};
