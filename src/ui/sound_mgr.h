// Sound operations of the game (minimal until the feature is built): the clip table and the
// one-shot, looping and music sources. Called by the flow, the board, the bar and DataMgr.
#pragma once
#include <string>
#include <vector>

enum class Clips : int {
    BGM = 0, CLICK, BOXOPEN, TRANSITION, TILE, MATCH, CREATE, COLLIDER, POPUP, LVUP, WIN, FAIL,
    CHI, PENG, GANG,
};

class SoundMgr {
public:
    inline static SoundMgr* Instance = nullptr;

    SoundMgr() { Instance = this; }
    ~SoundMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // Mutes (true) or unmutes the music source.
    static void Mute(bool /*mute*/) {}
    static void PlayOneShot(Clips /*clip*/) {}
    static void PlayLong(Clips /*clip*/) {}
    static void StopLong() {}
    static void PlayBgm(Clips /*clip*/) {}
};
