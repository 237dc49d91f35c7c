// The minimal arcade round: with no gold to drop it starts at once.
// Replaced by the real round.
#include "arcade/arcade_mgr.h"
#include "game/game_mgr.h"

void ArcadeMgr::Ready() {
    if (GameMgr::Instance) GameMgr::Instance->Arcade_Start();
}
