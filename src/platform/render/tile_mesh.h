// Body meshes made by code: rounded boxes for tiles, ingots and the table parts. CPU-side only
// (positions, normals, indices) so tests can check them; SceneRenderer uploads them.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform::render {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
};

// A box of the given half extents whose edges and corners are rounded with radius r
// (clamped to the smallest half extent); `segments` steps per rounded quarter.
MeshData RoundedBox(glm::vec3 halfExtents, float radius, int segments = 4);

// A gold ingot: an oval boat whose rim rises at both ends, with a round dome in the middle,
// about 0.8 x 0.41 x 0.5, resting on y = -0.22. One closed surface turned around the vertical
// axis. Coarse keeps about a quarter of the rings and half the sides, for ingots that are a few
// pixels on screen; the caster is the lightest (about 50 triangles), for the shadow pass and,
// where the CPU rasterises, for ingots a few pixels on screen.
enum class IngotDetail { Full, Coarse, Caster };
MeshData IngotMesh(IngotDetail detail);

// Triangles of a mesh (what the GPU rasterises per instance).
inline size_t TriangleCount(const MeshData& m) { return m.indices.size() / 3; }

}  // namespace platform::render
