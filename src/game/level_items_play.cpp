// Starting a level from its map button: the bridge's screen code, the chosen level and the
// game's preparation. Called by LevelItem.Clicked.
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "progress/data_mgr.h"

void StartLevelFromMap(int level) {
    Constant::instance().changeState(2);
    DataMgr::Level(level);
    if (!GameMgr::Instance) return;
    GameMgr::Instance->mode = GAME_MODE::LEVEL;
    GameMgr::Instance->Game_Ready(true, false, false);
}
