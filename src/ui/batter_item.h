// The combo widget (minimal until the feature is built). GameMgr resets it at every deal start
// and the fourth prop freezes its decay.
#pragma once

class BatterItem {
public:
    int multiple = 1;
    bool frozen = false;
    void Init() { multiple = 1; frozen = false; }
    void SetBatterState(bool state) { frozen = state; }
};

// The flying stars (minimal until the feature is built).
class StarsItem {};
// The star multiplier dial of the result popup (minimal until the feature is built).
class MultiplierItem {};
