// Sound operations of the game (minimal until the feature is built).
// DataMgr.Music calls Mute when the music switch changes.
#pragma once

class SoundMgr {
public:
    inline static SoundMgr* Instance = nullptr;

    SoundMgr() { Instance = this; }
    ~SoundMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // Mutes (true) or unmutes the music source.
    static void Mute(bool /*mute*/) {}
};
