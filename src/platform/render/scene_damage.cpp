// The changed part of the 3D picture (see scene_damage.h).
#include "platform/render/scene_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace platform::render {

// Grows this rect to the smallest box holding both, which may take in area that neither had. Empty
// rects are set aside first, since one of zero width at x 0.9 would otherwise still drag the edge
// out to 0.9.
void ScreenRect::Add(const ScreenRect& r) {
    if (r.Empty()) return;
    if (Empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

// The comparisons are strict, so rects that only share an edge (0..0.5 and 0.5..1) do not overlap,
// and an empty one overlaps nothing.
bool ScreenRect::Overlaps(const ScreenRect& r) const {
    return !Empty() && !r.Empty() && x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1;
}

namespace {
// The sphere's picture: within that of the cube around it, whose corners all lie before the
// camera or the answer is no.
bool SphereRect(glm::vec3 c, float r, const glm::mat4& viewProj, ScreenRect& out) {
    // Starts inside out, so the first corner sets all four sides.
    ScreenRect s{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 gives the corner (+, -, +).
        const glm::vec3 p = c + r * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
        // The division below only holds for points in front of the camera; at w near zero or
        // negative it would blow up or mirror the corner.
        if (clip.w <= 1e-4f) return false;
        const float x = 0.5f + 0.5f * clip.x / clip.w, y = 0.5f + 0.5f * clip.y / clip.w;
        s.x0 = std::min(s.x0, x);
        s.y0 = std::min(s.y0, y);
        s.x1 = std::max(s.x1, x);
        s.y1 = std::max(s.y1, y);
    }
    // Off the picture: nothing of it shows.
    s.x0 = std::max(s.x0, 0.0f);
    s.y0 = std::max(s.y0, 0.0f);
    s.x1 = std::min(s.x1, 1.0f);
    s.y1 = std::min(s.y1, 1.0f);
    // A sphere wholly to the right, say x 1.2..1.4, is clamped to 1.2..1.0 and so counts as empty;
    // the answer is still true, because its place is known.
    out = s.Empty() ? ScreenRect{} : s;
    return true;
}

// The lengths of the matrix's columns give the scale without the rotation, so turning a body
// leaves its radius alone: an unscaled half size of (1, 2, 2) gives 3.
float RadiusOf(const glm::mat4& world, glm::vec3 half) {
    return glm::length(glm::vec3(glm::length(glm::vec3(world[0])) * half.x, glm::length(glm::vec3(world[1])) * half.y,
                                 glm::length(glm::vec3(world[2])) * half.z));
}

glm::mat4 WorldOf(const std::array<uint32_t, 23>& r) {
    glm::mat4 m;
    std::memcpy(&m[0][0], r.data() + 3, 16 * sizeof(float));
    return m;
}
}  // namespace

bool ScreenRectOf(const glm::mat4& world, glm::vec3 half, float pad, const glm::mat4& viewProj, ScreenRect& out) {
    return SphereRect(glm::vec3(world[3]), RadiusOf(world, half) + pad, viewProj, out);
}

SceneDamage::SceneDamage(const std::array<glm::vec3, kMeshKindCount>& halfOf,
                         const std::array<bool, kMeshKindCount>& casts)
    : halfOf_(halfOf), casts_(casts) {}

// Floats are stored as raw bits, so 0.0 and -0.0 count as a change; that costs a redraw but never
// misses one. The layout is 3 + 16 + 4 = 23 words, and WorldOf relies on the matrix starting at
// word 3.
SceneDamage::Record SceneDamage::RecordOf(const RenderInstance& in) {
    Record r{};
    r[0] = uint32_t(in.kind);
    r[1] = uint32_t(in.faces);
    r[2] = in.flags;
    std::memcpy(r.data() + 3, &in.world[0][0], 16 * sizeof(float));
    std::memcpy(r.data() + 19, &in.color[0], 4 * sizeof(float));
    return r;
}

// The lowest point of any body: no surface that could take a shadow lies below it.
float SceneDamage::Lowest(const std::vector<Record>& records) const {
    float lowest = 1e9f;
    for (const Record& r : records) {
        const glm::mat4 w = WorldOf(r);
        const glm::vec3 h = halfOf_[r[0] < uint32_t(kMeshKindCount) ? r[0] : 0];
        // The turned box's half height is the sum of each axis's share in y: half (1, 2, 3) at y 5
        // reaches down to 3 upright, and to 2 when its z axis points up.
        lowest = std::min(lowest, w[3].y - (std::abs(w[0].y) * h.x + std::abs(w[1].y) * h.y + std::abs(w[2].y) * h.z));
    }
    return lowest;
}

// A changed body darkens or lights what lies behind it along the light, down to the lowest
// surface: its sphere swept that far (the hull of the sphere at both ends).
bool SceneDamage::AddBody(const Record& r, const glm::mat4& viewProj, glm::vec3 lightDir, float lowest, float pad,
                          float shadowPad, ScreenRect& rect) const {
    const int kind = r[0] < uint32_t(kMeshKindCount) ? int(r[0]) : 0;
    const glm::mat4 w = WorldOf(r);
    const glm::vec3 c(w[3]);
    const float radius = RadiusOf(w, halfOf_[size_t(kind)]) + pad;
    ScreenRect s;
    if (!SphereRect(c, radius, viewProj, s)) return false;
    rect.Add(s);
    if (!casts_[size_t(kind)]) return true;
    // A light along the table's plane would throw shadows across the whole picture.
    if (lightDir.y > -0.1f) return false;
    const float reach = radius + shadowPad;
    // The distance along the light until even the sphere's top is down at lowest: c.y 2, reach 1,
    // lowest 0 and lightDir.y -0.5 give t = 6, which puts the centre at -1 and the top at 0.
    const float t = std::max(0.0f, (c.y + reach - lowest) / -lightDir.y);
    if (!SphereRect(c, reach, viewProj, s)) return false;
    rect.Add(s);
    if (!SphereRect(c + lightDir * t, reach, viewProj, s)) return false;
    rect.Add(s);
    return true;
}

SceneDamage::Change SceneDamage::Update(const std::vector<RenderInstance>& instances, const glm::mat4& viewProj,
                                        const glm::mat4& lightViewProj, glm::vec3 lightDir, float pad,
                                        float shadowPad) {
    now_.clear();
    now_.reserve(instances.size());
    for (const RenderInstance& in : instances)
        if (in.kind > kMeshNone && in.kind < kMeshKindCount) now_.push_back(RecordOf(in));
    // Sorting makes the order of the instances irrelevant, and set_symmetric_difference needs both
    // lists sorted.
    std::sort(now_.begin(), now_.end());
    Change change;
    if (have_) {
        changed_.clear();
        // A body that moved leaves two records here, the old and the new, so both places get
        // redrawn; it also counts twice towards kMostBodies, which 12 moved bodies fill.
        std::set_symmetric_difference(last_.begin(), last_.end(), now_.begin(), now_.end(), std::back_inserter(changed_));
        change.bodies = int(changed_.size());
        if (change.bodies <= kMostBodies) {
            const glm::vec3 ld = glm::normalize(lightDir);
            // Taken over both frames, as an old shadow may have fallen on a surface that is gone
            // now.
            const float lowest = std::min(Lowest(last_), Lowest(now_));
            change.whole = false;
            for (const Record& r : changed_) {
                if (!AddBody(r, viewProj, ld, lowest, pad, shadowPad, change.rect)) {
                    // The rect is left half built here, so it means nothing once whole is set.
                    change.whole = true;
                    break;
                }
                const int kind = int(r[0]);
                ScreenRect s;
                if (casts_[size_t(kind)] &&
                    ScreenRectOf(WorldOf(r), halfOf_[size_t(kind)], shadowPad, lightViewProj, s))
                    change.casters.Add(s);
            }
        }
    }
    // Runs on every path, so the next call compares with this frame even when the whole picture is
    // redrawn; the swap also keeps both buffers' storage for reuse.
    last_.swap(now_);
    have_ = true;
    return change;
}

}  // namespace platform::render
