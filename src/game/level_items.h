// The level-select map (minimal until the feature is built): refreshed on the way to the menu.
#pragma once

class LevelItems {
public:
    void Update_State() {}
};
