// Names of the arcade enumerations for the automation snapshot and log lines.
// Called by the automation layer and by tests.
#include "arcade/arcade_types.h"

const char* ArcadeTileTypeName(ARCADETILE_TYPE type) {
    switch (type) {
        case ARCADETILE_TYPE::DOT: return "DOT";
        case ARCADETILE_TYPE::RED: return "RED";
        case ARCADETILE_TYPE::GREEN: return "GREEN";
        case ARCADETILE_TYPE::WHITE: return "WHITE";
        case ARCADETILE_TYPE::NONE: break;
    }
    return "NONE";
}

const char* ArcadeTileStateName(ARCADETILE_STATE state) {
    switch (state) {
        case ARCADETILE_STATE::NORMAL: return "NORMAL";
        case ARCADETILE_STATE::MOVEMENT: return "MOVEMENT";
        case ARCADETILE_STATE::HIGHLIGHT: return "HIGHLIGHT";
        case ARCADETILE_STATE::DISABLE: return "DISABLE";
    }
    return "DISABLE";
}
