// Starting a level from its map button: the bridge's screen code, the chosen level and the
// game's preparation. Called by LevelItem.Clicked.
#include "progress/data_mgr.h"

void StartLevelFromMap(int level) {
    DataMgr::Level(level);
}
