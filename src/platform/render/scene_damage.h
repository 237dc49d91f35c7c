// What changed in the 3D picture from one frame to the next under the same camera and light: the
// bodies that moved, appeared, vanished or changed their look, and the part of the picture they
// and their shadows cover then and now. Plain arithmetic on the frames' records, no GL; the 3D
// pass (SceneRenderer) draws again only that part where few bodies changed.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_kinds.h"
#include "platform/render/scene_list.h"

namespace platform::render {

// A part of the picture as a share of the viewport: x right, y up, 0..1.
struct ScreenRect {
    float x0 = 1.0f, y0 = 1.0f, x1 = 0.0f, y1 = 0.0f;  // empty
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const ScreenRect& r);
    bool Overlaps(const ScreenRect& r) const;
};

// Where a body's bounding sphere, padded by pad world units, may show (false where part of it
// lies behind the camera: it may show anywhere). half is the body's mesh's half size.
bool ScreenRectOf(const glm::mat4& world, glm::vec3 half, float pad, const glm::mat4& viewProj, ScreenRect& out);

class SceneDamage {
public:
    // The bodies' mesh half sizes by kind, and whether they cast shadows.
    SceneDamage(const std::array<glm::vec3, kMeshKindCount>& halfOf, const std::array<bool, kMeshKindCount>& casts);

    struct Change {
        bool whole = true;  // anything may differ (the first frame, too many changes, ...)
        ScreenRect rect;    // else: only this part, empty when nothing changed
        ScreenRect casters; // and this part of the shadow map (the changed casters, seen from the light)
        int bodies = 0;     // records that differ (either frame's)
    };
    // This frame's bodies against the last call's. viewProj, lightViewProj and lightDir must be
    // the last call's (the caller compares them); pad holds the outline's width and shadowPad
    // the shadow filter's reach, in world units.
    Change Update(const std::vector<RenderInstance>& instances, const glm::mat4& viewProj,
                  const glm::mat4& lightViewProj, glm::vec3 lightDir, float pad, float shadowPad);
    // The next Update has nothing to compare with.
    void Forget() { have_ = false; }

    // More changed bodies than this redraw the whole picture: a heap in motion covers most of it.
    static constexpr int kMostBodies = 24;

private:
    using Record = std::array<uint32_t, 23>;  // kind, faces, flags, world, colour: bit for bit
    static Record RecordOf(const RenderInstance& in);
    bool AddBody(const Record& r, const glm::mat4& viewProj, glm::vec3 lightDir, float lowest, float pad,
                 float shadowPad, ScreenRect& rect) const;
    float Lowest(const std::vector<Record>& records) const;

    std::array<glm::vec3, kMeshKindCount> halfOf_;
    std::array<bool, kMeshKindCount> casts_;
    std::vector<Record> last_, now_, changed_;
    bool have_ = false;
};

}  // namespace platform::render
