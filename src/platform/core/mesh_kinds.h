// What a scene node shows: the mesh kinds, flag bits and face ids that game code writes into
// Node::meshKind / meshVariant / meshFlags. Plain values only, so any layer may include it.
#pragma once
#include <cstdint>

namespace platform::render {

// Node::meshKind. 0 draws nothing.
enum MeshKind : int {
    kMeshNone = 0,
    // Tiles lie face up along +Y; the face reads upright from a camera looking down -Y with
    // +Z at the top of the screen, and a double's first face is on its +X half. Stood up by
    // Euler (-90, 0, 0), a face reads upright for the level camera looking along +Z (arcade).
    kMeshTileSingle = 1,   // one face, 1.0 x 0.7 x 1.4 (x, y, z)
    kMeshTileDouble = 2,   // two faces side by side, 2.0 x 0.7 x 1.4
    kMeshTileProp = 3,     // the gold prop tile, single size
    kMeshTable = 4,        // unit box scaled by the node: felt top with a wooden rim
    kMeshSlotPlace = 5,    // one recessed slot of the bar, unit box scaled by the node
    kMeshArcadeTile = 6,   // a flatter tile of the arcade grid, 1.0 x 0.5 x 1.0
    kMeshFloor = 7,        // unit box scaled by the node: the arcade machine's floor
    kMeshPusher = 8,       // unit box scaled by the node: the sliding pusher
    kMeshTray = 9,         // unit box scaled by the node: the collecting tray / bar body
    kMeshIngot = 10,       // a gold ingot, about 0.8 x 0.45 x 0.5
    kMeshCabinet = 11,     // unit box scaled by the node: the arcade cabinet's lacquered panels
    kMeshGlass = 12,       // unit box scaled by the node: a see-through pane, drawn last, blended
    kMeshArcadeTray = 13,  // unit box scaled by the node: the arcade's brass collecting tray
    kMeshKindCount = 14,
};

// Node::meshFlags bits.
enum MeshFlag : uint32_t {
    kFlagFaceDown = 1u << 0,   // state only: a face-down tile is turned over by its own transform
    kFlagDimmed = 1u << 1,     // darker, for tiles that cannot be taken now
    kFlagOutlined = 1u << 2,   // a bright rim around the body (the outline effect)
    kFlagHighlight = 1u << 3,  // a lighter body, for the tile under the finger
};

// Face ids are the glyph offsets of the Mahjong Tiles block (U+1F000 + id): winds 0-3 (east,
// south, west, north), dragons 4-6 (red, green, white), characters 7-15, bamboos 16-24,
// dots 25-33, flowers 34-37, seasons 38-41, joker 42, back 43.
enum FaceId : int {
    kFaceEast = 0, kFaceSouth = 1, kFaceWest = 2, kFaceNorth = 3,
    kFaceRedDragon = 4, kFaceGreenDragon = 5, kFaceWhiteDragon = 6,
    kFaceCharacter1 = 7, kFaceBamboo1 = 16, kFaceDot1 = 25,
    kFaceFlower1 = 34, kFaceSeason1 = 38, kFaceJoker = 42, kFaceBack = 43,
    kFaceCount = 44,
};

// Node::meshVariant of a tile: its first face and, for a double body, its second face
// (a double whose second face is absent shows the first one twice).
constexpr int PackFaces(int first, int second = -1) {
    return (first & 0xFF) | (((second + 1) & 0xFF) << 8);
}
constexpr int FirstFace(int variant) { return variant & 0xFF; }
constexpr int SecondFace(int variant) {
    int s = ((variant >> 8) & 0xFF) - 1;
    return s < 0 ? (variant & 0xFF) : s;
}

}  // namespace platform::render
