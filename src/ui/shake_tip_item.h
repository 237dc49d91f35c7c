// A hint widget that wiggles while the player is idle (minimal until the feature is built).
// GameMgr.Game_ShakeTip switches every one of them.
#pragma once

class ShakeTipItem {
public:
    bool shaking = false;
    void ShakeTip(bool state) { shaking = state; }
};
