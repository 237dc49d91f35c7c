// The face ids a renderer paints for each face, from the painting lookup of the catalogue.
// Used by TileItem when a tile is initialised.
#include "board/tile_look.h"

#include <array>

namespace tile_look {
namespace {
int FaceId(const TileMesh& m) {
    // Mesh tables list winds east, north, south, west and dragons from entry 1 green, red, white;
    // the glyph block orders them east, south, west, north and red, green, white.
    static constexpr std::array<int, 4> kWinds = {0, 3, 1, 2};
    static constexpr std::array<int, 4> kDragons = {6, 5, 4, 6};
    switch (m.table) {
        case MESH_TABLE::BAMS: return kFaceBamboo1 + m.index;
        case MESH_TABLE::CRAKS: return kFaceCharacter1 + m.index;
        case MESH_TABLE::DOTS: return kFaceDot1 + m.index;
        case MESH_TABLE::FLOWERS: return kFaceFlower1 + m.index;
        case MESH_TABLE::SEASONS: return kFaceSeason1 + m.index;
        case MESH_TABLE::WINDS: return kWinds[static_cast<size_t>(m.index) & 3u];
        case MESH_TABLE::DRAGONS: return kDragons[static_cast<size_t>(m.index) & 3u];
    }
    return 0;
}
}  // namespace

int FaceVariant(TILE_TYPE t) {
    std::vector<TileMesh> meshes = Get_TileMesh(t);
    if (meshes.empty()) return 0;
    int first = FaceId(meshes[0]);
    int second = meshes.size() > 1 ? FaceId(meshes[1]) : -1;
    return (first & 0xFF) | (((second + 1) & 0xFF) << 8);
}

}  // namespace tile_look
