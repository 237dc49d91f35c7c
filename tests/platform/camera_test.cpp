// Camera projection and picking rays, and the window-to-canvas letterbox.
#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/node.h"

using namespace platform;

namespace {

// Removes the part of v that runs along the ray and measures what is left, which is right only for
// a unit direction. From the origin along +z, the point (3, 4, 10) leaves (3, 4, 0), a distance of
// 5. Points behind the origin are measured against the extended line.
float DistanceToRay(const glm::vec3& p, const Ray& r) {
    glm::vec3 v = p - r.origin;
    return glm::length(v - r.direction * glm::dot(v, r.direction));
}

TEST(Camera, TopDownViewPutsTheTableUpright) {
    Node n("cam");
    n.localPosition = {0, 60, 0};
    // A pitch of 90 degrees turns the view straight down, so a point's depth is its vertical
    // distance below the camera at height 60.
    n.SetLocalEuler({90, 0, 0});
    Camera cam(&n);
    ScreenPoint c = cam.WorldToScreen({0, 0, 0});
    EXPECT_TRUE(c.inFront);
    EXPECT_NEAR(c.depth, 60, 1e-3f);
    // 540, 960 is the middle of the 1080 by 1920 canvas, whose y grows downwards; that is why a
    // point nearer the top has a smaller y.
    EXPECT_NEAR(c.canvas.x, 540, 1e-2f);
    EXPECT_NEAR(c.canvas.y, 960, 1e-2f);
    EXPECT_GT(cam.WorldToScreen({1, 0, 0}).canvas.x, 540);  // +x to the right
    EXPECT_LT(cam.WorldToScreen({0, 0, 1}).canvas.y, 960);  // +z towards the top
    EXPECT_FALSE(cam.WorldToScreen({0, 70, 0}).inFront);
    // The top edge of the picture is half the vertical field of view away from the centre.
    float halfHeight = 60 * std::tan(glm::radians(cam.fieldOfView / 2));
    EXPECT_NEAR(cam.WorldToScreen({0, 0, halfHeight}).canvas.y, 0, 0.05f);
}

TEST(Camera, WorldToScreenToRayRoundTrip) {
    struct Pose { glm::vec3 pos, euler; };
    for (Pose pose : {Pose{{0, 60, 0.7f}, {90, 0, 0}}, Pose{{0, 8, -14}, {25, 0, 0}},
                      Pose{{3, 2, 1}, {-10, 200, 15}}}) {
        Node n("cam");
        n.localPosition = pose.pos;
        n.SetLocalEuler(pose.euler);
        Camera cam(&n);
        glm::vec3 fwd = n.WorldRotation() * glm::vec3(0, 0, 1);
        for (glm::vec3 offset : {glm::vec3(0), glm::vec3(2, -1, 0.5f), glm::vec3(-3, 2, 1)}) {
            // The offsets are under 4 units long, so every point stays at least 16 units in front
            // of the camera whatever the pose.
            glm::vec3 p = pose.pos + fwd * 20.0f + offset;
            ScreenPoint sp = cam.WorldToScreen(p);
            ASSERT_TRUE(sp.inFront);
            Ray r = cam.ScreenPointToRay(sp.canvas);
            // DistanceToRay depends on this unit length.
            EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
            EXPECT_LT(DistanceToRay(p, r), 1e-3f);
            EXPECT_NEAR(glm::dot(r.origin - pose.pos, fwd), cam.nearClip, 1e-4f);  // on the near plane
            // The renderer's matrices agree with the picking maths.
            glm::vec4 clip = cam.ProjectionMatrix() * cam.ViewMatrix() * glm::vec4(p, 1);
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * kCanvasWidth, sp.canvas.x, 0.05f);
            // y is flipped because normalised device coordinates point up while canvas y points
            // down.
            EXPECT_NEAR((0.5f - ndc.y * 0.5f) * kCanvasHeight, sp.canvas.y, 0.05f);
        }
    }
}

TEST(CanvasMapping, LetterboxesWideAndTallWindows) {
    struct Case { int w, h; float scale; glm::vec2 offset; };
    // The scale is the smaller of the two window-to-canvas ratios, and the leftover is split
    // evenly. For 1920x1080 it is 1080 / 1920 = 0.5625, the canvas is 607.5 wide, and (1920 -
    // 607.5) / 2 gives bars of 656.25.
    for (Case c : {Case{1920, 1080, 0.5625f, {656.25f, 0}}, Case{1080, 2400, 1, {0, 240}},
                   Case{540, 960, 0.5f, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CanvasMapping m(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_FLOAT_EQ(m.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(m.offset.y, c.offset.y);
        EXPECT_LE(m.Size().x, c.w + 1e-3f);
        EXPECT_LE(m.Size().y, c.h + 1e-3f);
        glm::vec2 mid = m.WindowToCanvas({c.w / 2.0f, c.h / 2.0f});
        EXPECT_NEAR(mid.x, 540, 1e-3f);
        EXPECT_NEAR(mid.y, 960, 1e-3f);
        // In the first two windows this point lies on a bar, so the round trip also shows that
        // positions outside the canvas are not clamped.
        glm::vec2 back = m.CanvasToWindow(m.WindowToCanvas({10, 20}));
        EXPECT_NEAR(back.x, 10, 1e-3f);
        EXPECT_NEAR(back.y, 20, 1e-3f);
    }
    // A click on the bar beside the canvas lies outside it.
    CanvasMapping wide(1920, 1080);
    // x becomes (100 - 656.25) / 0.5625, about -989, left of the canvas; 960 maps to its middle,
    // 540.
    EXPECT_FALSE(wide.InsideCanvas(wide.WindowToCanvas({100, 500})));
    EXPECT_TRUE(wide.InsideCanvas(wide.WindowToCanvas({960, 500})));
}

}  // namespace
