// Rounded box generation (see tile_mesh.h): a flat quad per side, a strip of `segments` quads
// along each edge and a subdivided spherical triangle on each corner, all sharing their vertices.
// A box rounded in two steps is 92 triangles this way, where a grid over each side costs 300.
#include "platform/render/tile_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>

namespace platform::render {

namespace {
// The unit direction of a point on a corner's eighth of a sphere, from integer weights per axis
// (summing to the segment count). A point on an edge (one weight zero) lies on the quarter circle
// at an even angle step, so the edge strips and both corners they join meet in the same vertex.
glm::vec3 CornerDirection(const std::array<int, 3>& w) {
    const int zero = w[0] == 0 ? 0 : w[1] == 0 ? 1 : w[2] == 0 ? 2 : -1;
    if (zero >= 0) {
        const int a = (zero + 1) % 3, b = (zero + 2) % 3;
        const float angle = float(w[b]) / float(w[a] + w[b]) * 1.5707964f;
        glm::vec3 d(0.0f);
        d[a] = std::cos(angle);
        d[b] = std::sin(angle);
        return d;
    }
    return glm::normalize(glm::vec3(float(w[0]), float(w[1]), float(w[2])));
}

MeshData SharpBox(glm::vec3 h) {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            const uint32_t base = uint32_t(m.positions.size());
            for (auto [ua, ub] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                glm::vec3 p, n(0.0f);
                p[axis] = sign * h[axis];
                p[a] = ua * h[a];
                p[b] = ub * h[b];
                n[axis] = sign;
                m.positions.push_back(p);
                m.normals.push_back(n);
            }
            // a x b = axis: counter-clockwise from outside for +1, flipped for -1.
            if (sign > 0) m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    return m;
}
}  // namespace

MeshData RoundedBox(glm::vec3 h, float radius, int segments) {
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 0.0f) return SharpBox(h);
    const int seg = std::max(1, segments);
    const glm::vec3 inner = h - glm::vec3(r);
    MeshData m;
    // A vertex is the corner it belongs to (a sign per axis) and its weights; a point on a
    // side or an edge is shared by the pieces that meet there.
    using Key = std::tuple<int, int, int, int, int, int>;
    std::map<Key, uint32_t> index;
    // The winding of each triangle is chosen on a reference box with a flat part on every axis,
    // so a box with none (a sphere) keeps the same, consistent winding.
    std::vector<glm::vec3> reference;
    auto vertex = [&](glm::ivec3 s, std::array<int, 3> w) {
        const Key key{s.x, s.y, s.z, w[0], w[1], w[2]};
        auto [it, added] = index.emplace(key, uint32_t(m.positions.size()));
        if (added) {
            const glm::vec3 sign(s);
            const glm::vec3 n = CornerDirection(w) * sign;
            m.positions.push_back(sign * inner + n * r);
            m.normals.push_back(n);
            reference.push_back(sign + n * 0.5f);
        }
        return it->second;
    };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = reference[a], pb = reference[b], pc = reference[c];
        const glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(glm::cross(pb - pa, pc - pa), out) < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the quad
        triangle(a, b, c);
        triangle(a, c, d);
    };
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1}) {
                const glm::ivec3 s(sx, sy, sz);
                // The corner: rows of the weight triangle i + j + k = seg.
                for (int i = 0; i < seg; ++i)
                    for (int j = 0; i + j < seg; ++j) {
                        const int k = seg - i - j;
                        triangle(vertex(s, {i, j, k}), vertex(s, {i + 1, j, k - 1}), vertex(s, {i, j + 1, k - 1}));
                        if (i + j + 1 < seg)
                            triangle(vertex(s, {i + 1, j, k - 1}), vertex(s, {i + 1, j + 1, k - 2}),
                                     vertex(s, {i, j + 1, k - 1}));
                    }
            }
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int sa : {-1, 1})
            for (int sb : {-1, 1}) {
                glm::ivec3 lo(0), hi(0);
                lo[axis] = -1;
                hi[axis] = 1;
                lo[a] = hi[a] = sa;
                lo[b] = hi[b] = sb;
                // The edge along `axis`: quarter circles at both ends joined by quads.
                for (int t = 0; t < seg; ++t) {
                    std::array<int, 3> w0{}, w1{};
                    w0[a] = seg - t;
                    w0[b] = t;
                    w1[a] = seg - t - 1;
                    w1[b] = t + 1;
                    quad(vertex(lo, w0), vertex(hi, w0), vertex(hi, w1), vertex(lo, w1));
                }
            }
        // The flat sides across `axis`.
        for (int sign : {-1, 1}) {
            std::array<int, 3> w{};
            w[axis] = seg;
            glm::ivec3 c[4];
            const int ua[4] = {-1, 1, 1, -1}, ub[4] = {-1, -1, 1, 1};
            for (int q = 0; q < 4; ++q) {
                c[q][axis] = sign;
                c[q][a] = ua[q];
                c[q][b] = ub[q];
            }
            quad(vertex(c[0], w), vertex(c[1], w), vertex(c[2], w), vertex(c[3], w));
        }
    }
    return m;
}

MeshData IngotMesh(IngotDetail detail) {
    const bool coarse = detail != IngotDetail::Full;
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
    // A shadow only needs the outline: the base, the curled rim and the dome.
    static constexpr int kCasterRings[] = {0, 3, 5, 9, 11};
    std::vector<Ring> rings;
    if (detail == IngotDetail::Caster) {
        for (int i : kCasterRings) rings.push_back(kProfile[i]);
    } else if (coarse) {
        for (int i : kCoarseRings) rings.push_back(kProfile[i]);
    } else {
        rings.assign(std::begin(kProfile), std::end(kProfile));
    }
    const int sides = detail == IngotDetail::Caster ? 6 : coarse ? 8 : 16;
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
