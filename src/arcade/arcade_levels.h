// What an arcade round asks of the player at each arcade level: the ingots that must reach
// the tray, the opening drop and the round length. Used by ArcadeMgr's round set-up.
#pragma once

inline constexpr int ARCADE_GOLD_COUNT = 200;         // opening drop; also the gold bar's full scale
inline constexpr int ARCADE_COLLECT_DEFAULT = 100;    // target before the first round is set up
inline constexpr float ARCADE_ROUND_SECONDS = 60.0f;  // every level plays the same minute
inline constexpr int ARCADE_COLLECT_MIN = 50;
inline constexpr int ARCADE_COLLECT_MAX = 200;

// Ingots to collect at an arcade level: 10 per level on top of 50, kept within 50..200
// (level 1 needs 60, level 15 and above 200, level 0 or below 50). Any stored level is
// accepted, however large.
int Get_CollectCount(int arcadeLevel);
