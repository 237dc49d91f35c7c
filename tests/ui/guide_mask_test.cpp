// The tutorial overlay's hole: follows a moving or resizing target, redraws only on change,
// passes touches only inside the hole, and is drawn as the eight-vertex frame.
#include <gtest/gtest.h>

#include "platform/widgets/widget_input.h"
#include "ui/guide_mask.h"

namespace {
struct MaskTree : ::testing::Test {
    platform::Canvas canvas;
    platform::MaskWidget* maskWidget = nullptr;
    platform::ButtonWidget* under = nullptr;
    platform::Widget* target = nullptr;
    void SetUp() override {
        platform::Widget& root = canvas.Root();
        under = root.CreateChild<platform::ButtonWidget>("Under");
        under->anchorMin = under->anchorMax = {0, 0};
        under->pivot = {0, 0};
        under->position = {100, 100};
        under->size = {200, 200};
        target = root.CreateChild<platform::Widget>("Target");
        target->anchorMin = target->anchorMax = {0, 0};
        target->pivot = {0, 0};
        target->position = {100, 100};
        target->size = {200, 200};
        maskWidget = root.CreateChild<platform::MaskWidget>("Mask");
        maskWidget->anchorMin = {0, 0};
        maskWidget->anchorMax = {1, 1};
        maskWidget->size = {0, 0};
    }
};
}  // namespace

TEST_F(MaskTree, TheHoleFollowsAMovingTargetAndPassesTouchesOnlyInside) {
    GuideMask mask(maskWidget);
    mask.SetTarget(target);
    ASSERT_TRUE(maskWidget->Hole().has_value());
    EXPECT_EQ(*maskWidget->Hole(), (platform::Rect{100, 100, 200, 200}));
    EXPECT_EQ(platform::HitTest(canvas.Root(), {150, 150}), under);
    EXPECT_EQ(platform::HitTest(canvas.Root(), {500, 500}), maskWidget);

    const int redraws = mask.redraws;
    mask.Update();
    EXPECT_EQ(mask.redraws, redraws) << "a still target redraws nothing";

    target->position = {600, 900};
    target->size = {300, 100};
    mask.Update();
    EXPECT_EQ(*maskWidget->Hole(), (platform::Rect{600, 900, 300, 100}));
    // The old hole is closed: the button under it no longer takes the touch.
    EXPECT_EQ(platform::HitTest(canvas.Root(), {150, 150}), maskWidget);
    EXPECT_EQ(platform::ClickButton(canvas, "Under").find("Mask") != std::string::npos, true);

    mask.SetTarget(nullptr);
    EXPECT_FALSE(maskWidget->Hole().has_value());
    EXPECT_EQ(platform::HitTest(canvas.Root(), {650, 950}), maskWidget);
}

TEST_F(MaskTree, DrawnAsAPlainQuadOrAnEightVertexFrame) {
    GuideMask mask(maskWidget);
    mask.SetTarget(nullptr);
    GuideMask::Mesh plain = mask.Build_Mesh();
    EXPECT_EQ(plain.vertices.size(), 4u);
    EXPECT_EQ(plain.indices.size(), 6u);

    mask.SetTarget(target);
    GuideMask::Mesh frame = mask.Build_Mesh();
    ASSERT_EQ(frame.vertices.size(), 8u);
    ASSERT_EQ(frame.indices.size(), 24u);
    // Relative to the overlay's pivot (the canvas centre): outer corners, then the hole's.
    EXPECT_EQ(frame.vertices[0], glm::vec2(-540, -960));
    EXPECT_EQ(frame.vertices[2], glm::vec2(540, 960));
    EXPECT_EQ(frame.vertices[4], glm::vec2(100 - 540, 100 - 960));
    EXPECT_EQ(frame.vertices[6], glm::vec2(300 - 540, 300 - 960));
    // The eight triangles cover the overlay minus the hole exactly.
    float area = 0;
    for (size_t i = 0; i < frame.indices.size(); i += 3) {
        glm::vec2 a = frame.vertices[frame.indices[i]], b = frame.vertices[frame.indices[i + 1]],
                  c = frame.vertices[frame.indices[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, 1080.0f * 1920.0f - 200.0f * 200.0f);
}
