// The changed part of the 3D picture between two frames: nothing when nothing changed, a moved
// body's part then and now with the shadow it throws, everything where that cannot be bounded.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/scene_damage.h"

using namespace platform::render;

namespace {

struct Fixture {
    std::array<glm::vec3, kMeshKindCount> half{};
    std::array<bool, kMeshKindCount> casts{};
    glm::mat4 viewProj, lightViewProj;
    glm::vec3 light{-0.3f, -1.0f, -0.2f};
    std::vector<RenderInstance> table;

    Fixture() {
        half.fill(glm::vec3(0.5f));
        half[kMeshTileSingle] = {0.5f, 0.35f, 0.7f};
        casts[kMeshTileSingle] = true;
        // Looking down at a table 20 x 20 from 30 units up.
        viewProj = glm::perspective(glm::radians(40.0f), 0.5625f, 1.0f, 100.0f) *
                   glm::lookAt(glm::vec3(0, 30, 0), glm::vec3(0), glm::vec3(0, 0, -1));
        lightViewProj = glm::ortho(-12.0f, 12.0f, -12.0f, 12.0f, 0.1f, 48.0f) *
                        glm::lookAt(-light * 20.0f, glm::vec3(0), glm::vec3(0, 1, 0));
        RenderInstance top;
        top.kind = kMeshTable;
        top.world = glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 0}), {20, 1, 20});
        table.push_back(top);
        for (int i = 0; i < 30; ++i) table.push_back(Tile({float(i % 6) * 2 - 5, 0.35f, float(i / 6) * 2 - 4}));
    }
    static RenderInstance Tile(glm::vec3 at) {
        RenderInstance t;
        t.kind = kMeshTileSingle;
        t.world = glm::translate(glm::mat4(1.0f), at);
        return t;
    }
    SceneDamage::Change Update(SceneDamage& d, const std::vector<RenderInstance>& frame, glm::vec3 ld) const {
        return d.Update(frame, viewProj, lightViewProj, ld, 0.09f, 0.1f);
    }
    glm::vec2 OnScreen(glm::vec3 p) const {
        const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
        return glm::vec2(c) / c.w * 0.5f + 0.5f;
    }
};

bool Holds(const ScreenRect& r, glm::vec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

TEST(SceneDamage, BoundsWhatChangedOrSaysAllMayHave) {
    const Fixture f;
    SceneDamage d(f.half, f.casts);
    EXPECT_TRUE(f.Update(d, f.table, f.light).whole) << "nothing to compare the first frame with";
    const SceneDamage::Change same = f.Update(d, f.table, f.light);
    EXPECT_FALSE(same.whole);
    EXPECT_TRUE(same.rect.Empty());
    EXPECT_EQ(same.bodies, 0);

    // A tile held high over the table: its part, and down the light to the table, where its
    // shadow falls; not the far side of the table.
    std::vector<RenderInstance> held = f.table;
    const glm::vec3 high(3.0f, 8.0f, 2.0f);
    held.push_back(Fixture::Tile(high));
    const SceneDamage::Change up = f.Update(d, held, f.light);
    ASSERT_FALSE(up.whole);
    EXPECT_EQ(up.bodies, 1);
    const glm::vec3 ld = glm::normalize(f.light);
    const glm::vec3 shadow = high + ld * (high.y / -ld.y);
    for (glm::vec3 p : {high, shadow}) EXPECT_TRUE(Holds(up.rect, f.OnScreen(p))) << p.x << " " << p.z;
    EXPECT_FALSE(Holds(up.rect, f.OnScreen({-6.0f, 0.0f, -6.0f})));
    EXPECT_FALSE(up.casters.Empty()) << "the shadow map's part";
    EXPECT_LT((up.casters.x1 - up.casters.x0) * (up.casters.y1 - up.casters.y0), 0.05f);

    // A tile carried aside: its part then and now.
    std::vector<RenderInstance> moved = f.table;
    const glm::vec3 from(moved[1].world[3]), to(3.0f, 0.35f, 6.0f);
    moved[1].world[3] = glm::vec4(to, 1.0f);
    f.Update(d, f.table, f.light);
    const SceneDamage::Change c = f.Update(d, moved, f.light);
    ASSERT_FALSE(c.whole);
    EXPECT_EQ(c.bodies, 2);  // its old record and its new one
    for (glm::vec3 p : {from, to}) EXPECT_TRUE(Holds(c.rect, f.OnScreen(p))) << p.x << " " << p.z;

    // Bounds that cannot be had: too many bodies, or a light along the table.
    std::vector<RenderInstance> shaken = moved;
    for (size_t i = 1; i <= SceneDamage::kMostBodies / 2 + 1; ++i) shaken[i].world[3].x += 0.01f;
    EXPECT_TRUE(f.Update(d, shaken, f.light).whole);
    std::vector<RenderInstance> nudged = shaken;
    nudged[2].world[3].z += 0.5f;
    EXPECT_TRUE(f.Update(d, nudged, {-1.0f, -0.05f, 0.0f}).whole);
    d.Forget();
    EXPECT_TRUE(f.Update(d, nudged, f.light).whole);
}

}  // namespace
