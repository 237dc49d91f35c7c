// The faces and tile states of the arcade grid, and the one-cell record of the grid data.
// Used by ArcadeCoord, the layout helpers and the arcade tile objects.
#pragma once
#include <cstdint>

#include "platform/store/record.h"

// The face of a tile or the content of a cell. The four faces index the tile meshes;
// random faces are drawn from DOT..WHITE only.
enum class ARCADETILE_TYPE : int32_t {
    DOT = 0,
    RED = 1,
    GREEN = 2,
    WHITE = 3,
    NONE = 4,  // empty cell, or a coordinate outside the grid
};

inline constexpr int ARCADETILE_FACES = 4;

enum class ARCADETILE_STATE : int32_t {
    NORMAL = 0,     // at rest; the only state a tile can be dragged onto in
    MOVEMENT = 1,   // an exchange animation is running
    HIGHLIGHT = 2,  // selected; the only state that shows the outline
    DISABLE = 3,    // removed, or not yet initialised
};

// Upper-case names as the automation layer reports them ("DOT" … "NONE"); "NONE" for a
// value outside the enumeration.
const char* ArcadeTileTypeName(ARCADETILE_TYPE type);
const char* ArcadeTileStateName(ARCADETILE_STATE state);

struct ArcadeGridParam {
    ARCADETILE_TYPE type = ARCADETILE_TYPE::NONE;
};
QUORBEL_RECORD(ArcadeGridParam, type)
