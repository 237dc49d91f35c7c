// Rounded box generation (see tile_mesh.h): each side is a grid whose rows crowd into the rounded
// band; every grid point is pushed out from the inner box by the radius, which gives smooth
// normals on edges and corners and flat faces elsewhere.
#include "platform/render/tile_mesh.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {
std::vector<float> AxisSamples(float h, float r, int seg) {
    std::vector<float> s;
    s.push_back(-h);
    for (int i = 1; i <= seg; ++i) s.push_back(-h + r * (1.0f - std::cos(float(i) / seg * 1.5707964f)));
    for (int i = seg; i >= 1; --i) s.push_back(h - r * (1.0f - std::cos(float(i) / seg * 1.5707964f)));
    s.push_back(h);
    // Drop duplicates when the box has no flat part on this axis.
    s.erase(std::unique(s.begin(), s.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }),
            s.end());
    return s;
}
}  // namespace

MeshData RoundedBox(glm::vec3 h, float radius, int segments) {
    MeshData m;
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    glm::vec3 inner = h - glm::vec3(r);
    auto emitSide = [&](int axis, float sign) {
        int a = (axis + 1) % 3, b = (axis + 2) % 3;
        std::vector<float> sa = AxisSamples(h[a], r, segments), sb = AxisSamples(h[b], r, segments);
        uint32_t base = uint32_t(m.positions.size());
        for (float vb : sb) {
            for (float va : sa) {
                glm::vec3 p;
                p[axis] = sign * h[axis];
                p[a] = va;
                p[b] = vb;
                glm::vec3 c = glm::clamp(p, -inner, inner);
                glm::vec3 d = p - c;
                glm::vec3 n;
                if (r > 0.0f && glm::length(d) > 1e-6f) {
                    n = glm::normalize(d);
                    p = c + n * r;
                } else {
                    n = glm::vec3(0.0f);
                    n[axis] = sign;
                }
                m.positions.push_back(p);
                m.normals.push_back(n);
            }
        }
        uint32_t na = uint32_t(sa.size());
        for (uint32_t j = 0; j + 1 < sb.size(); ++j) {
            for (uint32_t i = 0; i + 1 < na; ++i) {
                uint32_t i0 = base + j * na + i, i1 = i0 + 1, i2 = i0 + na, i3 = i2 + 1;
                // a x b = axis, so this winding faces outward for sign +1; flip for -1.
                if (sign > 0) {
                    m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
                } else {
                    m.indices.insert(m.indices.end(), {i0, i3, i1, i0, i2, i3});
                }
            }
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        emitSide(axis, 1.0f);
        emitSide(axis, -1.0f);
    }
    return m;
}

MeshData IngotMesh() {
    MeshData out;
    auto add = [&](MeshData part, glm::vec3 offset) {
        uint32_t base = uint32_t(out.positions.size());
        for (auto& p : part.positions) out.positions.push_back(p + offset);
        out.normals.insert(out.normals.end(), part.normals.begin(), part.normals.end());
        for (uint32_t i : part.indices) out.indices.push_back(base + i);
    };
    // Overlapping closed shapes: the hidden insides cost a few triangles, not a draw.
    add(RoundedBox({0.30f, 0.11f, 0.22f}, 0.10f, 3), {0.0f, -0.11f, 0.0f});   // the boat
    add(RoundedBox({0.12f, 0.12f, 0.20f}, 0.11f, 3), {0.28f, -0.06f, 0.0f});  // raised ends
    add(RoundedBox({0.12f, 0.12f, 0.20f}, 0.11f, 3), {-0.28f, -0.06f, 0.0f});
    add(RoundedBox({0.15f, 0.12f, 0.14f}, 0.12f, 3), {0.0f, 0.08f, 0.0f});    // the dome
    return out;
}

}  // namespace platform::render
