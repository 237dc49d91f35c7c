// Names of the session states and modes, as the automation protocol prints them.
#include "game/game_state.h"

// Spells session states and play modes for output through two plain switches with no shared state.
// The returned views point at string literals, so they stay valid for the whole run.
std::string_view GameStateName(GAME_STATE s) {
    switch (s) {
        case GAME_STATE::LOADING: return "LOADING";
        case GAME_STATE::MENU: return "MENU";
        case GAME_STATE::READY: return "READY";
        case GAME_STATE::GAME: return "GAME";
        case GAME_STATE::PAUSED: return "PAUSED";
        case GAME_STATE::LVUP: return "LVUP";
        case GAME_STATE::SELECTED: return "SELECTED";
        case GAME_STATE::RESULT: return "RESULT";
        case GAME_STATE::POPUP: return "POPUP";
        case GAME_STATE::ARCADE: return "ARCADE";
    }
    // Reached only by a value cast from outside the enum, such as 10.
    return "";
}

std::string_view GameModeName(GAME_MODE m) {
    switch (m) {
        case GAME_MODE::LEVEL: return "LEVEL";
        case GAME_MODE::CHALLENGE: return "CHALLENGE";
        case GAME_MODE::ARCADE: return "ARCADE";
    }
    return "";
}
