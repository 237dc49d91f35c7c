// The tutorial (minimal until the feature is built): whether it runs, which step it is on,
// and the guide hand. Read by the picker and the meld handlers.
#pragma once

class GuideMgr {
public:
    inline static GuideMgr* Instance = nullptr;
    // The tutorial deal is running.
    inline static bool Guiding = false;

    GuideMgr() { Instance = this; }
    ~GuideMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // 1-based step: the tile to pick is entry index - 1 of the tutorial tiles.
    int index = 1;
    void ShowGuide(int step) { index = step; }
    void HideGuide() {}
};
