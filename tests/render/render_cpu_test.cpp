// The renderer's parts that need no GL: the canvas letterbox, gathering instances from nodes,
// the rounded box mesh, face packing and UTF-8 decoding.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "platform/core/node.h"
#include "platform/render/draw_list.h"
#include "platform/core/mesh_kinds.h"
#include "platform/render/scene_list.h"
#include "platform/render/text.h"
#include "platform/render/tile_mesh.h"
#include "platform/render/window.h"

using namespace platform::render;

TEST(RenderShadowMap, ItsTexelsFollowTheRegionWithinBounds) {
    struct Case { float radius; bool cpu; int want; };
    const Case cases[] = {
        {4.0f, true, 512},     // a small region: the least the CPU map has
        {9.7f, true, 768},     // the table with its bar, where the CPU rasterises
        {9.7f, false, 1536},   // the same on a GPU: texels half as wide
        {40.0f, true, 768},    // the largest fit: the most either has
        {40.0f, false, 2048},
        {0.0f, false, 1024},   // nothing to cover
    };
    for (const Case& c : cases) EXPECT_EQ(ShadowMapSize(c.radius, c.cpu), c.want) << c.radius << " " << c.cpu;
    // A region a little larger keeps its map; sizes come in steps of 128.
    EXPECT_EQ(ShadowMapSize(9.7f, true), ShadowMapSize(9.8f, true));
    for (float r = 0.0f; r < 45.0f; r += 0.37f) EXPECT_EQ(ShadowMapSize(r, false) % 128, 0) << r;
    EXPECT_LE(ShadowMapSize(9.0f, true), ShadowMapSize(9.9f, true));
}

TEST(RenderLetterbox, KeepsTheCanvasAspectCentred) {
    struct Case { int w, h; Viewport want; };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exact portrait
        {1080, 960, {270, 0, 540, 960}},    // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},    // tall: bars top and bottom
        {0, 960, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        Viewport v = LetterboxCanvas(c.w, c.h);
        EXPECT_EQ(v.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(RenderCollect, TakesActiveDrawnNodesWithWorldMatrices) {
    platform::Node root("root");
    root.localPosition = {10, 0, 0};
    platform::Node* tile = root.CreateChild("tile");
    tile->meshKind = kMeshTileDouble;
    tile->meshVariant = PackFaces(kFaceDot1, kFaceDot1 + 1);
    tile->meshFlags = kFlagDimmed | kFlagOutlined;
    tile->color = {0.5f, 1, 1, 1};
    tile->localPosition = {0, 2, 0};
    platform::Node* group = root.CreateChild("group");       // not drawn itself
    platform::Node* hidden = group->CreateChild("hidden");   // drawn, but its parent goes off
    hidden->meshKind = kMeshTileSingle;
    platform::Node* bogus = root.CreateChild("bogus");
    bogus->meshKind = 999;                                    // unknown kinds are skipped
    group->SetActive(false);

    std::vector<RenderInstance> out;
    CollectInstances(root, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, kMeshTileDouble);
    EXPECT_EQ(out[0].flags, kFlagDimmed | kFlagOutlined);
    EXPECT_EQ(FirstFace(out[0].faces), kFaceDot1);
    EXPECT_EQ(SecondFace(out[0].faces), kFaceDot1 + 1);
    EXPECT_FLOAT_EQ(out[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(out[0].world[3].x, 10.0f);
    EXPECT_FLOAT_EQ(out[0].world[3].y, 2.0f);

    group->SetActive(true);
    out.clear();
    CollectInstances(*group, out);  // from a subtree, the parent's transform still counts
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].world[3].x, 10.0f);
}

TEST(RenderFaces, PackingKeepsBothFacesAndRepeatsAMissingSecond) {
    EXPECT_EQ(FirstFace(PackFaces(0)), 0);
    EXPECT_EQ(SecondFace(PackFaces(0)), 0);
    EXPECT_EQ(SecondFace(PackFaces(kFaceBack)), kFaceBack);
    EXPECT_EQ(FirstFace(PackFaces(kFaceBack, 0)), kFaceBack);
    EXPECT_EQ(SecondFace(PackFaces(kFaceBack, 0)), 0);
    EXPECT_EQ(SecondFace(PackFaces(5, 6)), 6);
}

// Rounded boxes (tiles, table parts) are one closed, outward surface without cracks between
// their pieces, stay inside their bounds, have the area of the shape and a small triangle count.
TEST(RenderMesh, RoundedBoxIsClosedOutwardAndInsideItsBounds) {
    struct Case {
        glm::vec3 half;
        float r;
        int segments;
        size_t maxTriangles;
    };
    const Case cases[] = {
        {{0.5f, 0.35f, 0.7f}, 0.13f, 2, 92},   // a tile
        {{0.5f, 0.5f, 0.5f}, 0.01f, 2, 92},    // a table part: a thin rim
        {{0.5f, 0.35f, 0.7f}, 0.13f, 1, 44},
        {{0.5f, 0.35f, 0.7f}, 0.13f, 3, 156},
        {{0.5f, 0.5f, 0.5f}, 0.5f, 4, 400},    // a sphere: no flat part
        {{1, 2, 3}, 0.0f, 1, 12},              // sharp box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "half " << c.half.x << "," << c.half.y << "," << c.half.z
                                          << " r " << c.r << " segments " << c.segments);
        MeshData m = RoundedBox(c.half, c.r, c.segments);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        EXPECT_LE(TriangleCount(m), c.maxTriangles);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
            EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(m.positions[i]), c.half + 1e-5f)));
        }
        // Closed: every edge between distinct points is crossed once each way, by position, so
        // pieces that only touch (a crack) or overlap would show.
        auto key = [&](uint32_t i) {
            const glm::vec3 p = m.positions[i] * 1e4f;
            return std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
        };
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        int inward = 0;
        double area = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
            glm::vec3 a = m.positions[i[0]], b = m.positions[i[1]], d = m.positions[i[2]];
            glm::vec3 n = glm::cross(b - a, d - a);
            area += 0.5 * glm::length(n);
            if (key(i[0]) == key(i[1]) || key(i[1]) == key(i[2]) || key(i[0]) == key(i[2])) continue;
            // Seen from outside every triangle winds counter-clockwise.
            if (glm::dot(n, (a + b + d) / 3.0f) < 0) ++inward;
            for (int k = 0; k < 3; ++k) ++edges[{key(i[k]), key(i[(k + 1) % 3])}];
        }
        EXPECT_EQ(inward, 0);
        for (const auto& [e, n] : edges) {
            EXPECT_EQ(n, 1) << "an edge used twice the same way";
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "an open edge";
        }
        glm::vec3 f = 2.0f * (c.half - glm::vec3(c.r));
        double want = 2.0 * (f.x * f.y + f.y * f.z + f.x * f.z) +
                      2.0 * 3.14159265 * c.r * (f.x + f.y + f.z) + 4.0 * 3.14159265 * c.r * c.r;
        EXPECT_NEAR(area, want, want * 0.06);  // flat pieces fall a little inside the curve
    }
}

// Every ingot mesh is one closed, outward surface (every edge shared by two triangles, a
// positive enclosed volume), stay inside the ingot's box and cost a few hundred triangles at most.
TEST(RenderMesh, IngotIsClosedOutwardAndLight) {
    for (IngotDetail detail : {IngotDetail::Full, IngotDetail::Coarse, IngotDetail::Caster}) {
        const bool coarse = detail != IngotDetail::Full;
        MeshData m = IngotMesh(detail);
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        double volume = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
            for (int k = 0; k < 3; ++k) ++edges[{i[k], i[(k + 1) % 3]}];
            volume += glm::dot(m.positions[i[0]], glm::cross(m.positions[i[1]], m.positions[i[2]])) / 6.0;
        }
        for (const auto& [e, n] : edges) {
            EXPECT_EQ(n, 1) << "edge used twice the same way";
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "open edge " << e.first << "-" << e.second;
        }
        EXPECT_GT(volume, 0.8 * 0.4 * 0.5 * 0.3) << "detail " << int(detail);
        for (const glm::vec3& p : m.positions)
            EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p), glm::vec3(0.4f, 0.221f, 0.25f) + 1e-5f)));
        for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        EXPECT_LE(TriangleCount(m), detail == IngotDetail::Caster ? 60u : coarse ? 120u : 500u);
    }
}

TEST(RenderText, DecodesUtf8AndReplacesBadBytes) {
    EXPECT_EQ(DecodeUtf8("Ab"), U"Ab");
    EXPECT_EQ(DecodeUtf8("第12关"), U"第12关");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x80\x84"), U"\U0001F004");
    EXPECT_EQ(DecodeUtf8("a\xFFz"), U"a\uFFFDz");
    EXPECT_EQ(DecodeUtf8("\xE7\xAC"), U"\uFFFD\uFFFD");  // cut off mid-character
    EXPECT_EQ(DecodeUtf8(""), U"");
}

// The 3D pass is skipped only when a primitive surely paints every canvas pixel.
TEST(RenderDrawList, CoversCanvasOnlyWhenAnOpaqueFillReachesEveryPixel) {
    const Rect full{0, 0, kCanvasWidth, kCanvasHeight};
    const glm::vec4 opaque(0.9f, 0.8f, 0.7f, 1.0f);
    struct Case {
        const char* what;
        void (*fill)(DrawList&, Rect, glm::vec4);
        bool covers;
    };
    const Case cases[] = {
        {"a flat backdrop", [](DrawList& l, Rect r, glm::vec4 c) { l.Solid(r, c); }, true},
        {"an opaque gradient", [](DrawList& l, Rect r, glm::vec4 c) { l.RoundRectGradient(r, c, c, 0); }, true},
        {"a translucent shade", [](DrawList& l, Rect r, glm::vec4 c) { l.Solid(r, {c.r, c.g, c.b, 0.7f}); }, false},
        {"rounded corners inside the canvas", [](DrawList& l, Rect r, glm::vec4 c) { l.RoundRect(r, c, 40); }, false},
        {"rounded corners past the canvas",
         [](DrawList& l, Rect r, glm::vec4 c) { l.RoundRect({r.x - 20, r.y - 20, r.w + 40, r.h + 40}, c, 40); }, true},
        {"a picture (may be see-through)", [](DrawList& l, Rect r, glm::vec4 c) { l.Image(r, 3, c); }, false},
        {"an outline", [](DrawList& l, Rect r, glm::vec4 c) { l.RoundRectOutline(r, c, 0, 8); }, false},
        {"a panel short of the bottom",
         [](DrawList& l, Rect r, glm::vec4 c) { l.Solid({r.x, r.y, r.w, r.h - 1}, c); }, false},
        {"a backdrop inside a clip",
         [](DrawList& l, Rect r, glm::vec4 c) {
             l.PushClip({0, 0, 100, 100});
             l.Solid(r, c);
             l.PopClip();
         },
         false},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.Text({0, 0, 100, 100}, "x", 20, opaque);
        c.fill(list, full, opaque);
        EXPECT_EQ(list.CoversCanvas(), c.covers) << c.what;
    }
    EXPECT_FALSE(DrawList().CoversCanvas());
}
