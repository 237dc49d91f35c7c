// What a tile node shows, as the renderer reads it: mesh kinds, flag bits and face ids written
// into Node::meshKind / meshVariant / meshFlags. Values match the renderer's mesh table.
#pragma once
#include <cstdint>

#include "board/tile_type.h"

namespace tile_look {

enum MeshKind : int {
    kMeshNone = 0,
    kMeshTileSingle = 1,  // one face, lying face up along +Y
    kMeshTileDouble = 2,  // two faces side by side along X
    kMeshTileProp = 3,    // the gold prop tile
    kMeshTable = 4,       // unit box scaled by the node
    kMeshSlotPlace = 5,   // one recessed slot of the bar, unit box scaled by the node
};

enum MeshFlag : uint32_t {
    kFlagFaceDown = 1u << 0,   // lying turned over: the back shows
    kFlagDimmed = 1u << 1,     // the dimmed look (covered tiles of a point pattern)
    kFlagOutlined = 1u << 2,   // the outline effect is on
    kFlagHighlight = 1u << 3,  // the tile under the finger
};

// Face ids are offsets into the Mahjong Tiles block (U+1F000 + id).
inline constexpr int kFaceCharacter1 = 7, kFaceBamboo1 = 16, kFaceDot1 = 25, kFaceFlower1 = 34,
                     kFaceSeason1 = 38;

// Node::meshVariant of a face: its first face id and, for a double body, its second.
int FaceVariant(TILE_TYPE t);

}  // namespace tile_look
