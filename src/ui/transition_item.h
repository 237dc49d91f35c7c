// The 1.5 s screen curtain (minimal until the feature is built): `changed` runs while the
// screen is covered (0.75 s), `completed` when it is open again (1.5 s), both in game time.
#pragma once
#include <functional>

#include "game/game_mgr.h"

class TransitionItem {
public:
    void Show(std::function<void()> changed, std::function<void()> completed) {
        GameMgr::InvokeEvent(0.75f, std::move(changed));
        GameMgr::InvokeEvent(1.5f, std::move(completed));
    }
};
