// The 3D submission: a flat list of instances (kind, world matrix, faces, flags, colour) and the
// frame's camera and light. Game code fills it, or CollectInstances gathers it from a Node tree.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_kinds.h"
#include "platform/render/palette.h"

namespace platform {
class Node;
}

namespace platform::render {

struct RenderInstance {
    int kind = kMeshNone;         // MeshKind
    glm::mat4 world{1.0f};
    int faces = 0;                // PackFaces(...) for tiles
    uint32_t flags = 0;           // MeshFlag bits
    glm::vec4 color{1.0f};        // tint multiplied into the body's material
};

struct SceneFrame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 lightDirection{-0.35f, -1.0f, -0.45f};  // towards the table, from upper left
    glm::vec3 lightColor{0.88f, 0.84f, 0.76f};
    glm::vec3 ambientColor{0.40f, 0.42f, 0.45f};
    // The region the shadow map covers: a sphere around the play area.
    glm::vec3 shadowCenter{0.0f};
    float shadowRadius = 12.0f;
    glm::vec4 outlineColor = palette::kOutline;
    float outlineWidth = 0.09f;   // world units the rim stands out from the body
    glm::vec4 clearColor = palette::kBackdrop;
    // A band of the canvas (x, y, w, h in the overlay's canvas units) that stays sharp while a
    // software renderer draws the pass below full size (the slot bar and what lies on it);
    // w or h 0: none.
    glm::vec4 sharpBand{0.0f};
    std::vector<RenderInstance> instances;
    std::vector<RenderInstance> bandInstances;  // those of instances that may show in the band
};

// Whether bodies of this kind cast shadows (the shadow map need only cover those).
bool CastsShadow(int kind);
// The shadow map's side in texels for a region of this radius (SceneFrame::shadowRadius): its
// texels keep about one width in the world, within the bounds of the renderer's kind.
int ShadowMapSize(float radius, bool cpuRasterised);

// Appends every node under root (root included) that is active in the hierarchy and has a
// mesh kind, with its world matrix, variant, flags and colour.
void CollectInstances(const Node& root, std::vector<RenderInstance>& out);

}  // namespace platform::render
