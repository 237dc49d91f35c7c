// The session state and play mode of GameMgr, with their names as the automation protocol
// spells them. Read by every subsystem through GameMgr.CompareState / CompareMode.
#pragma once
#include <cstdint>
#include <string_view>

enum class GAME_STATE : int32_t {
    LOADING = 0, MENU = 1, READY = 2, GAME = 3, PAUSED = 4, LVUP = 5, SELECTED = 6, RESULT = 7,
    POPUP = 8, ARCADE = 9,
};

enum class GAME_MODE : int32_t { LEVEL = 0, CHALLENGE = 1, ARCADE = 2 };

std::string_view GameStateName(GAME_STATE s);
std::string_view GameModeName(GAME_MODE m);
