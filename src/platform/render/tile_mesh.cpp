// Rounded box generation (see tile_mesh.h): each side is a grid whose rows crowd into the rounded
// band; every grid point is pushed out from the inner box by the radius, which gives smooth
// normals on edges and corners and flat faces elsewhere.
#include "platform/render/tile_mesh.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

MeshData IngotMesh(bool coarse) {
    // The profile from the bottom's centre to the dome's top: x and z radii of the ring, its
    // height, and how much of the ends' rise it takes (the rim curls up at +-X like a boat).
    struct Ring {
        float rx, rz, y, lift;
    };
    static constexpr Ring kProfile[] = {
        {0.00f, 0.00f, -0.22f, 0.0f},  {0.22f, 0.13f, -0.22f, 0.0f}, {0.34f, 0.21f, -0.19f, 0.0f},
        {0.39f, 0.245f, -0.10f, 0.0f}, {0.40f, 0.25f, -0.01f, 0.5f}, {0.385f, 0.24f, 0.05f, 1.0f},
        {0.33f, 0.20f, 0.045f, 0.85f}, {0.25f, 0.16f, 0.0f, 0.3f},   {0.17f, 0.14f, 0.07f, 0.0f},
        {0.12f, 0.11f, 0.13f, 0.0f},   {0.06f, 0.06f, 0.17f, 0.0f},  {0.00f, 0.00f, 0.18f, 0.0f},
    };
    static constexpr int kCoarseRings[] = {0, 2, 4, 5, 7, 9, 11};
    std::vector<Ring> rings;
    if (coarse) {
        for (int i : kCoarseRings) rings.push_back(kProfile[i]);
    } else {
        rings.assign(std::begin(kProfile), std::end(kProfile));
    }
    const int sides = coarse ? 8 : 16;
    constexpr float kEndRise = 0.14f;

    MeshData m;
    // Vertex index of ring r, side s; the first and last rings are single points (the poles).
    std::vector<uint32_t> first(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        first[r] = uint32_t(m.positions.size());
        const bool pole = rings[r].rx == 0.0f && rings[r].rz == 0.0f;
        for (int s = 0; s < (pole ? 1 : sides); ++s) {
            const float a = 6.2831853f * float(s) / float(sides);
            const float c = std::cos(a), sn = std::sin(a);
            const float rise = kEndRise * std::pow(std::fabs(c), 3.0f) * rings[r].lift;
            m.positions.push_back({rings[r].rx * c, rings[r].y + rise, rings[r].rz * sn});
        }
    }
    auto at = [&](size_t r, int s) {
        const bool pole = rings[r].rx == 0.0f && rings[r].rz == 0.0f;
        return pole ? first[r] : first[r] + uint32_t(s % sides);
    };
    // Rings climb upward, sides turn from +X toward +Z: (up x around) points outward.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            if (a != b) m.indices.insert(m.indices.end(), {a, c, b});
            if (c != d) m.indices.insert(m.indices.end(), {b, c, d});
        }
    }
    // Smooth normals: area-weighted face normals gathered at each vertex.
    m.normals.assign(m.positions.size(), glm::vec3(0.0f));
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 &p0 = m.positions[m.indices[t]], &p1 = m.positions[m.indices[t + 1]],
                        &p2 = m.positions[m.indices[t + 2]];
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        for (int k = 0; k < 3; ++k) m.normals[m.indices[t + k]] += n;
    }
    for (glm::vec3& n : m.normals) n = glm::normalize(n);
    return m;
}

}  // namespace platform::render
