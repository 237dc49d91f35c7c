// One settings switch (sound, music, vibration) (minimal until the feature is built).
// GameMgr initialises every one at scene start.
#pragma once

class ControlTool {
public:
    void Init() {}
};
