// Screenshot tests of the renderer under SDL's offscreen driver (EGL, no display needed): the
// table with a heap, the overlay primitives and the draw-call budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"
#include "platform/render/demo_scene.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl.h"
#include "platform/render/palette.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

using namespace platform::render;

namespace {

class RenderGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        window_ = Window::Create(o, &error_).release();
        if (window_) {
            renderer_ = Renderer::Create(*window_, &error_).release();
            // The pictures here must not depend on how fast this machine draws them.
            if (renderer_) renderer_->FixRenderScale(1.0f);
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context could be created: " << error_;
        ASSERT_NE(renderer_, nullptr) << error_;
    }
    // A test that draws at another scale leaves the next one at full size.
    void TearDown() override {
        if (renderer_) renderer_->FixRenderScale(1.0f);
    }

    static Image Render(const SceneFrame& frame, const DrawList& overlay) {
        renderer_->BeginFrame();
        renderer_->DrawScene(frame);
        renderer_->DrawOverlay(overlay);
        renderer_->EndFrame();
        Image img = renderer_->Screenshot();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return img;
    }
    // Pictures go to QUORBEL_SCREENS_DIR when set (to look at them), else the temp dir.
    static void Save(const Image& img, const std::string& name) {
        const char* dir = std::getenv("QUORBEL_SCREENS_DIR");
        std::string path = (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
        EXPECT_TRUE(WritePng(img, path)) << path;
    }
    // The canvas rectangle r in the picture's pixels (rows top-down).
    static void ToPixels(const Image& img, const Rect& r, int& x0, int& y0, int& x1, int& y1) {
        Viewport v = LetterboxCanvas(img.width, img.height);
        float s = float(v.w) / kCanvasWidth;
        int top = img.height - v.y - v.h;
        x0 = v.x + int(r.x * s);
        x1 = v.x + int((r.x + r.w) * s);
        y0 = top + int(r.y * s);
        y1 = top + int((r.y + r.h) * s);
    }
    template <class Pred>
    static double Share(const Image& img, const Rect& r, Pred pred) {
        int x0, y0, x1, y1;
        ToPixels(img, r, x0, y0, x1, y1);
        long hit = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (pred(img.At(x, y))) ++hit;
        return all ? double(hit) / double(all) : 0.0;
    }
    static glm::vec3 Mean(const Image& img, const Rect& r) {
        int x0, y0, x1, y1;
        ToPixels(img, r, x0, y0, x1, y1);
        glm::dvec3 sum(0.0);
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const uint8_t* p = img.At(x, y);
                sum += glm::dvec3(p[0], p[1], p[2]);
            }
        return n ? glm::vec3(sum / double(n)) : glm::vec3(0.0f);
    }

    static Window* window_;
    static Renderer* renderer_;
    static std::string error_;
};
Window* RenderGl::window_ = nullptr;
Renderer* RenderGl::renderer_ = nullptr;
std::string RenderGl::error_;

bool IsFelt(const uint8_t* p) {  // the cloth: clearly green, not bright
    return p[1] > p[0] + 25 && p[1] > p[2] + 10 && p[1] < 200;
}
bool IsLight(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

TEST_F(RenderGl, TableWithHeapAndTitle) {
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 120, 7);
    DrawList ui;
    const Rect title{140, 70, 800, 130};
    ui.RoundRect({120, 60, 840, 150}, palette::kHeader, 40);
    ui.Text(title, "第 12 关  Level 12", 72, palette::kTextLight);
    ui.RoundRect({90, 1560, 900, 260}, palette::kPanel, 36);
    ui.RoundRectOutline({90, 1560, 900, 260}, palette::kPanelEdge, 36, 6);
    ui.Text({90, 1560, 900, 260}, "剩余 120 张 · Tiles left", 54, palette::kTextDark);
    Image img = Render(frame, ui);
    Save(img, "table_heap.png");

    // Not blank: the picture has light tiles, felt and dark ink.
    EXPECT_GT(Share(img, {0, 0, 1080, 1920}, IsFelt), 0.2);
    EXPECT_GT(Share(img, {0, 0, 1080, 1920}, IsLight), 0.02);
    // The table shows around the heap in the middle of the screen.
    EXPECT_GT(Share(img, {140, 300, 800, 1200}, IsFelt), 0.3);
    // Title text: white pixels on the red ribbon, and none in an empty part of it.
    EXPECT_GT(Share(img, title, IsLight), 0.05);
    EXPECT_EQ(Share(img, {125, 65, 30, 20}, IsLight), 0.0);
}

TEST_F(RenderGl, FaceDownTileShowsItsBack) {
    // A face-down tile is one turned 180 degrees about z, as the table code does; the flag
    // alone must not turn anything.
    auto one = [](uint32_t flags, bool turned) {
        SceneFrame frame;
        TopDownCamera(frame, 10.0f);
        BuildDemoTable(frame, 0, 1);
        RenderInstance t;
        t.kind = kMeshTileSingle;
        t.faces = PackFaces(kFaceRedDragon);
        t.flags = flags;
        t.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.35f, 0));
        if (turned) t.world = glm::rotate(t.world, glm::pi<float>(), glm::vec3(0, 0, 1));
        frame.instances.push_back(t);
        return frame;
    };
    DrawList none;
    Image up = Render(one(kFlagFaceDown, false), none);
    Save(up, "tile_face_up.png");
    Image down = Render(one(kFlagFaceDown, true), none);
    Save(down, "tile_face_down.png");
    const Rect tileTop{440, 840, 200, 240};  // the middle of the tile's top
    glm::vec3 u = Mean(up, tileTop), d = Mean(down, tileTop);
    EXPECT_GT(u.r, 170.0f) << "ivory face";
    EXPECT_GT(d.g, d.r + 40.0f) << "green back";
    // The red dragon's ink is on the face-up tile only.
    auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
    EXPECT_GT(Share(up, tileTop, red), 0.03);
    EXPECT_EQ(Share(down, tileTop, red), 0.0);
}

TEST_F(RenderGl, FullTableStaysWithinDrawBudget) {
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 360, 3);
    int n = 0;
    for (RenderInstance& in : frame.instances) {
        if (in.kind != kMeshTileSingle) continue;
        if (++n % 40 == 0) in.kind = kMeshTileProp;
        if (n % 9 == 0) in.flags |= kFlagDimmed;
        if (n % 50 == 0) in.flags |= kFlagOutlined;
    }
    frame.instances[5].flags |= kFlagOutlined;  // a double or single: either way an extra shell
    DrawList ui;
    ui.Text({0, 40, 1080, 100}, "360", 60, palette::kTextLight);
    Render(frame, ui);
    const FrameStats& s = renderer_->Stats();
    EXPECT_EQ(s.instances, 361);
    EXPECT_LE(s.sceneDrawCalls, 20);
    EXPECT_GE(s.sceneDrawCalls, 4);  // shadow and lit draws for each kind at least
    EXPECT_LE(s.overlayDrawCalls, 2);
}

// On a software renderer a frame that repeats is shown from a kept copy; the copy must be the
// same picture as drawing it, and any change (a body moved, a look, the light) draws afresh.
// A change that moves no shadow caster keeps the shadow map: fewer draws, the same picture.
TEST_F(RenderGl, RepeatedFramesAreShownFromTheKeptCopy) {
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 40, 5);
    DrawList ui;
    ui.Text({0, 40, 1080, 100}, "40", 60, palette::kTextLight);
    const Image drawn = Render(frame, ui);
    EXPECT_FALSE(renderer_->Stats().sceneReused);
    Render(frame, ui);
    const Image third = Render(frame, ui);
    if (!renderer_->Stats().sceneReused) GTEST_SKIP() << "frames are kept only on a software renderer";
    EXPECT_EQ(renderer_->Stats().sceneDrawCalls, 0);
    EXPECT_EQ(third.rgba, drawn.rgba);

    // Each change shows: the frame is drawn again and differs from the kept one.
    struct Change {
        const char* what;
        std::function<void(SceneFrame&)> apply;
    };
    const Change changes[] = {
        {"a tile moved", [](SceneFrame& f) { f.instances.back().world[3].x += 0.5f; }},
        {"a tile lit up", [](SceneFrame& f) { f.instances.back().flags |= kFlagHighlight; }},
        {"the light", [](SceneFrame& f) { f.lightColor *= 0.7f; }},
        {"the camera", [](SceneFrame& f) { f.view = glm::translate(f.view, glm::vec3(0.3f, 0, 0)); }},
    };
    // The picture from scratch: after an unrelated frame, so nothing is kept.
    SceneFrame other;
    TopDownCamera(other);
    BuildDemoTable(other, 3, 9);
    auto fresh = [&](const SceneFrame& f) {
        Render(other, ui);
        return Render(f, ui);
    };
    for (const Change& c : changes) {
        SceneFrame changed = frame;
        c.apply(changed);
        Render(frame, ui);
        Render(frame, ui);  // kept
        const Image after = Render(changed, ui);
        EXPECT_FALSE(renderer_->Stats().sceneReused) << c.what;
        EXPECT_NE(after.rgba, drawn.rgba) << c.what;
        EXPECT_EQ(after.rgba, fresh(changed).rgba) << c.what;
    }

    // A highlight moves no caster: the shadow map is kept (fewer draws), the same picture.
    SceneFrame lit = frame;
    lit.instances.back().flags |= kFlagHighlight;
    Render(frame, ui);
    Render(lit, ui);
    const int keptDraws = renderer_->Stats().sceneDrawCalls;
    fresh(lit);
    EXPECT_LT(keptDraws, renderer_->Stats().sceneDrawCalls);
}

// Where the CPU rasterises, the 3D pass may be drawn small and stretched over the canvas: the
// picture shows the same scene, the overlay is as sharp as at full size, and a repeated frame is
// still shown from the kept copy.
TEST_F(RenderGl, SceneDrawnSmallKeepsItsPictureAndASharpOverlay) {
    if (!renderer_->AdaptiveScale()) GTEST_SKIP() << "the 3D pass is drawn small only on a software renderer";
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 120, 7);
    DrawList ui;
    const Rect panel{90, 1560, 900, 260};
    ui.RoundRect(panel, palette::kPanel, 36);
    ui.Text(panel, "剩余 120 张 · Tiles left", 54, palette::kTextDark);
    const Image full = Render(frame, ui);
    renderer_->FixRenderScale(0.5f);
    Render(frame, ui);
    const Image small = Render(frame, ui);
    EXPECT_EQ(renderer_->Stats().renderScale, 0.5f);
    Save(small, "table_heap_half_scale.png");
    EXPECT_NE(small.rgba, full.rgba) << "the scene was drawn at full size";

    // The same scene: as much felt, as many light tile tops, the heap in the same place.
    const Rect all{0, 0, 1080, 1920}, heap{140, 300, 800, 1200};
    EXPECT_NEAR(Share(small, all, IsFelt), Share(full, all, IsFelt), 0.02);
    EXPECT_NEAR(Share(small, all, IsLight), Share(full, all, IsLight), 0.025);
    EXPECT_NEAR(Share(small, heap, IsFelt), Share(full, heap, IsFelt), 0.03);
    // The overlay is drawn at full size over the stretched scene: its panel and text are the
    // very same pixels.
    int x0, y0, x1, y1;
    ToPixels(full, {panel.x + 40, panel.y + 40, panel.w - 80, panel.h - 80}, x0, y0, x1, y1);
    long differing = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!std::equal(full.At(x, y), full.At(x, y) + 4, small.At(x, y))) ++differing;
    EXPECT_EQ(differing, 0);

    // Repeated, the small frame is shown from the kept copy, the same picture.
    const Image kept = Render(frame, ui);
    EXPECT_TRUE(renderer_->Stats().sceneReused);
    EXPECT_EQ(kept.rgba, small.rgba);
}

// A multisampled frame (what the screenshot tests ask for, and every GPU gets) is always drawn at
// full size, whatever is asked or measured.
TEST_F(RenderGl, MultisampledFramesStayAtFullSize) {
    std::string error;
    auto msaa = Renderer::Create(*window_, &error, 4);
    ASSERT_NE(msaa, nullptr) << error;
    EXPECT_FALSE(msaa->AdaptiveScale());
    msaa->FixRenderScale(0.5f);
    EXPECT_EQ(msaa->RenderScale(), 1.0f);
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 10, 2);
    msaa->BeginFrame();
    msaa->DrawScene(frame);
    msaa->EndFrame();
    EXPECT_EQ(msaa->Stats().renderScale, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A picture drawn small that stays still is drawn again at full size after about half a second,
// and shown from that copy while it stays; the first frame that moves is drawn small again.
TEST_F(RenderGl, AStillPictureIsDrawnAgainAtFullSize) {
    if (!renderer_->AdaptiveScale()) GTEST_SKIP() << "the 3D pass is drawn small only on a software renderer";
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 60, 4);
    DrawList ui;
    ui.Text({0, 40, 1080, 100}, "60", 60, palette::kTextLight);
    const Image full = Render(frame, ui);
    renderer_->FixRenderScale(0.5f);
    int sharpAt = -1;
    Image sharp;
    for (int i = 1; i <= 60 && sharpAt < 0; ++i) {
        Image img = Render(frame, ui);
        if (renderer_->Stats().renderScale == 1.0f) {
            sharpAt = i;
            sharp = std::move(img);
        } else if (i == 5) {
            EXPECT_NE(img.rgba, full.rgba) << "drawn small while the picture is new";
        }
    }
    ASSERT_GE(sharpAt, 25) << "a still picture is sharpened only after a moment";
    ASSERT_LE(sharpAt, 40);
    EXPECT_EQ(sharp.rgba, full.rgba);
    // Still: shown from the full-size copy.
    const Image again = Render(frame, ui);
    EXPECT_TRUE(renderer_->Stats().sceneReused);
    EXPECT_EQ(renderer_->Stats().renderScale, 1.0f);
    EXPECT_EQ(again.rgba, full.rgba);
    // Moving: small again at once, and the scale it was at is kept.
    SceneFrame moved = frame;
    moved.instances.back().world[3].x += 0.5f;
    Render(moved, ui);
    EXPECT_FALSE(renderer_->Stats().sceneReused);
    EXPECT_EQ(renderer_->Stats().renderScale, 0.5f);
}

TEST_F(RenderGl, OverlayPrimitives) {
    SceneFrame frame;  // no instances: the backdrop colour only
    frame.clearColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    DrawList ui;
    // Left: a horizontal fill at 50 %; right: a radial fill at 25 % (the top-right quarter).
    ui.Image({100, 100, 400, 200}, 0, {1, 0, 0, 1}, FillMethod::Horizontal, 0.5f);
    ui.Image({600, 100, 400, 400}, 0, {0, 0, 1, 1}, FillMethod::Radial360, 0.25f);
    // A clip cuts a wide box to its left half.
    ui.PushClip({100, 600, 200, 200});
    ui.Solid({100, 600, 400, 200}, {0, 1, 0, 1});
    ui.PopClip();
    // A rounded panel: its corner stays background.
    ui.RoundRect({600, 600, 400, 300}, {1, 1, 1, 1}, 80);
    // The mask: dark everywhere but the hole.
    ui.HoleMask({300, 1200, 400, 400}, {0, 0, 0, 0.8f}, 30);
    Image img = Render(frame, ui);
    Save(img, "overlay_primitives.png");

    auto near = [](glm::vec3 c, glm::vec3 want) { return glm::length(c - want) < 12.0f; };
    const glm::vec3 grey = glm::vec3(128) * 0.2f;  // the background under the mask
    EXPECT_TRUE(near(Mean(img, {120, 120, 150, 160}), glm::vec3(255, 0, 0) * 0.2f));
    EXPECT_TRUE(near(Mean(img, {330, 120, 150, 160}), grey));
    EXPECT_TRUE(near(Mean(img, {820, 120, 150, 150}), glm::vec3(0, 0, 255) * 0.2f));
    EXPECT_TRUE(near(Mean(img, {630, 120, 150, 150}), grey));
    EXPECT_TRUE(near(Mean(img, {820, 330, 150, 150}), grey));
    EXPECT_TRUE(near(Mean(img, {120, 620, 160, 160}), glm::vec3(0, 255, 0) * 0.2f));
    EXPECT_TRUE(near(Mean(img, {320, 620, 160, 160}), grey));
    EXPECT_TRUE(near(Mean(img, {700, 700, 200, 100}), glm::vec3(255) * 0.2f));
    EXPECT_TRUE(near(Mean(img, {603, 603, 12, 12}), grey));
    EXPECT_TRUE(near(Mean(img, {350, 1250, 300, 300}), glm::vec3(128)));  // the hole
}

// Primitives of different kinds are batched by kind: one may join an earlier batch only when
// nothing drawn in between overlaps it, so what is painted later still covers what came first.
TEST_F(RenderGl, OverlayBatchesKeepThePaintersOrder) {
    SceneFrame frame;
    frame.clearColor = glm::vec4(0, 0, 0, 1);
    DrawList ui;
    ui.Solid({100, 100, 400, 400}, {1, 0, 0, 1});
    ui.Text({100, 100, 400, 400}, "W", 300, {1, 1, 1, 1});
    ui.Solid({100, 300, 400, 200}, {0, 0, 1, 1});            // over the lower half of the glyph
    ui.Text({600, 100, 400, 400}, "W", 300, {1, 1, 1, 1});   // apart: joins the first text
    ui.Solid({600, 1000, 400, 400}, {0, 1, 0, 1});           // apart: joins the blue one
    Image img = Render(frame, ui);
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(Share(img, {100, 100, 400, 200}, white), 0.03) << "the glyph over the red box";
    EXPECT_EQ(Share(img, {100, 300, 400, 200}, white), 0.0) << "the blue box painted over the glyph";
    EXPECT_GT(Share(img, {600, 100, 400, 400}, white), 0.03);
    EXPECT_GT(Mean(img, {650, 1050, 300, 300}).g, 240.0f);
    // Red and blue solids, one text batch for both glyphs (the green box joins the blue one).
    EXPECT_EQ(renderer_->Stats().overlayDrawCalls, 3);
}

// A full pool of particles of every shape is one draw call, each shape painted where it stands;
// an outlined caption shows its dark ring round the light glyph.
TEST_F(RenderGl, ParticlesInOneCallAndOutlinedText) {
    SceneFrame frame;
    frame.clearColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    DrawList ui;
    std::vector<ParticleQuad> quads;
    for (int i = 0; i < 296; ++i)  // a grid of small discs, apart from the four probes
        quads.push_back({{60.0f + float(i % 16) * 60.0f, 1300.0f + float(i / 16) * 30.0f}, {6, 6}, 0, {0, 0, 1, 1}, 0});
    quads.push_back({{200, 300}, {80, 80}, 0, {1, 0, 0, 1}, 0});        // disc
    quads.push_back({{500, 300}, {80, 80}, 0, {1, 1, 0, 1}, 3});        // star
    quads.push_back({{800, 300}, {90, 30}, 45, {0, 1, 0, 1}, 2});       // strip turned 45 degrees
    quads.push_back({{200, 700}, {100, 100}, 0, {1, 1, 1, 1}, 1});      // glow
    ui.Particles(quads);
    ui.StyledText({300, 600, 600, 300}, "O", 240, {1, 1, 1, 1}, Align::Center, true, {0, 0, 0, 1}, 12);
    Image img = Render(frame, ui);
    Save(img, "particles.png");
    EXPECT_EQ(renderer_->Stats().overlayDrawCalls, 2) << "one call for 300 particles, one for the text";
    auto near = [](glm::vec3 c, glm::vec3 want) { return glm::length(c - want) < 20.0f; };
    EXPECT_TRUE(near(Mean(img, {180, 280, 40, 40}), {255, 0, 0}));
    EXPECT_TRUE(near(Mean(img, {125, 225, 12, 12}), {128, 128, 128})) << "a disc, not its square";
    EXPECT_TRUE(near(Mean(img, {490, 290, 20, 20}), {255, 255, 0})) << "the star's heart";
    EXPECT_TRUE(near(Mean(img, {459, 246, 12, 12}), {128, 128, 128})) << "between two of its points";
    EXPECT_TRUE(near(Mean(img, {790, 290, 20, 20}), {0, 255, 0}));
    EXPECT_TRUE(near(Mean(img, {836, 336, 12, 12}), {0, 255, 0})) << "the strip runs down to the right";
    EXPECT_TRUE(near(Mean(img, {836, 252, 12, 12}), {128, 128, 128})) << "and is narrow across";
    const glm::vec3 glowMid = Mean(img, {190, 690, 20, 20}), glowRim = Mean(img, {270, 690, 10, 20});
    EXPECT_GT(glowMid.r, glowRim.r + 40.0f) << "a glow fades from its middle";
    auto dark = [](const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; };
    auto light = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    EXPECT_GT(Share(img, {300, 600, 600, 300}, dark), 0.02) << "the ring";
    EXPECT_GT(Share(img, {300, 600, 600, 300}, light), 0.02) << "the glyph inside it";
}

// More glyphs than the atlas holds in one frame: it starts over mid-frame, and the texts drawn
// before and after still show.
TEST_F(RenderGl, TextAtlasStartsOverWhenFull) {
    SceneFrame frame;
    frame.clearColor = glm::vec4(0, 0, 0, 1);
    DrawList ui;
    const std::u32string pool = U"的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可"
                                U"那能对生自会后多然小心看天去过如都把还用没好起样发经当学年家只面想开所手"
                                U"点种无老从动法现意进同长主行已情表本力理前重外文间定知与";
    int before = renderer_->Stats().textAtlasResets;
    for (int row = 0; row < 6; ++row) {
        std::u32string chars = pool.substr(size_t(row) * 20, 20);
        std::string utf8;
        for (char32_t c : chars) {  // back to UTF-8 (all these are three-byte characters)
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
        ui.Text({0, float(row) * 310.0f, 1080, 310}, utf8, 250, {1, 1, 1, 1}, Align::Start,
                Align::Center, false);
    }
    Image img = Render(frame, ui);
    Save(img, "text_atlas_full.png");
    EXPECT_GT(renderer_->Stats().textAtlasResets, before);
    EXPECT_GT(Share(img, {0, 0, 1080, 310}, IsLight), 0.05);
    EXPECT_GT(Share(img, {0, 1240, 1080, 310}, IsLight), 0.05);
}

TEST_F(RenderGl, PicturesFromPixels) {
    const unsigned char px[] = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
    int tex = renderer_->CreateTexture(2, 1, px);
    ASSERT_GT(tex, 0);
    EXPECT_EQ(renderer_->CreateTexture(0, 0, nullptr), 0);
    EXPECT_EQ(renderer_->LoadTexture("/nonexistent/picture.png"), 0);
    SceneFrame frame;
    frame.clearColor = glm::vec4(0, 0, 0, 1);
    DrawList ui;
    ui.Image({0, 0, 1080, 400}, tex, {1, 1, 1, 1});
    ui.Image({0, 600, 1080, 400}, tex, {1, 1, 1, 0.5f});  // half alpha over black
    Image img = Render(frame, ui);
    glm::vec3 left = Mean(img, {20, 50, 200, 300}), right = Mean(img, {860, 50, 200, 300});
    EXPECT_GT(left.r, 200.0f);
    EXPECT_LT(left.b, 60.0f);
    EXPECT_GT(right.b, 200.0f);
    EXPECT_NEAR(Mean(img, {20, 650, 200, 300}).r, 128.0f, 12.0f);
}

// A whole play screen: heap, the slot bar in front with two tiles in it, and the HUD (clock
// with a radial fill, a shadowed title, gradient prop buttons).
TEST_F(RenderGl, PlayScreenWithHud) {
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 100, 21);
    for (RenderInstance& in : frame.instances)  // leave room for the bar at the front
        if (in.kind != kMeshTable) in.world[3].z += 1.2f;
    auto put = [&](int kind, glm::vec3 p, glm::vec3 scale, int faces = 0) {
        RenderInstance t;
        t.kind = kind;
        t.faces = faces;
        t.world = glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
        frame.instances.push_back(t);
    };
    const float barZ = -5.9f;
    put(kMeshTray, {0, 0.15f, barZ}, {8.6f, 0.3f, 2.1f});
    for (int i = 0; i < 6; ++i)
        put(kMeshSlotPlace, {3.4f - 1.36f * float(i), 0.31f, barZ}, {1.22f, 0.05f, 1.68f});
    put(kMeshTileSingle, {3.4f, 0.68f, barZ}, glm::vec3(1), PackFaces(kFaceDot1 + 2));
    put(kMeshTileSingle, {3.4f - 1.36f, 0.68f, barZ}, glm::vec3(1), PackFaces(kFaceDot1 + 2));
    frame.instances[10].flags |= kFlagOutlined | kFlagHighlight;

    DrawList ui;
    ui.RoundRectGradient({300, 40, 480, 120}, palette::Rgba(0xF26B5BFF), palette::Rgba(0xC7413AFF), 60);
    ui.Text({300, 40, 480, 120}, "第 12 关", 64, palette::kTextLight, Align::Center, Align::Center,
            true, palette::Rgba(0x00000080));
    // The clock: a dark disc, the time left as a radial fill, the seconds in the middle.
    ui.RoundRect({60, 40, 170, 170}, palette::Rgba(0x00000066), 85);
    ui.Image({75, 55, 140, 140}, 0, palette::kTextGold, FillMethod::Radial360, 0.7f, 70);
    ui.RoundRect({95, 75, 100, 100}, palette::Rgba(0x3A2A1EFF), 50);
    ui.Text({95, 75, 100, 100}, "84", 48, palette::kTextLight);
    // Prop buttons.
    const char* labels[] = {"自动", "洗牌", "加时", "冻结"};
    for (int i = 0; i < 4; ++i) {
        Rect b{60.0f + float(i) * 250.0f, 1740, 210, 130};
        ui.RoundRect({b.x, b.y + 8, b.w, b.h}, palette::Rgba(0x2E7D32FF), 36);  // the button's lip
        ui.RoundRectGradient(b, palette::Rgba(0x7BD66FFF), palette::kButton, 36);
        ui.Text(b, labels[i], 52, palette::kTextLight, Align::Center, Align::Center, true,
                palette::Rgba(0x1B5E2099));
    }
    Image img = Render(frame, ui);
    Save(img, "play_screen.png");

    // The gradient runs light to dark; the title's shadow sits under its glyphs.
    glm::vec3 top = Mean(img, {100, 1750, 100, 20}), bottom = Mean(img, {100, 1845, 100, 20});
    EXPECT_GT(top.g, bottom.g + 20.0f);
    auto shade = [](const uint8_t* p) { return p[0] < 150 && p[1] < 60; };
    EXPECT_GT(Share(img, {330, 50, 420, 100}, shade), 0.005);
    // The clock's fill covers 70 %: gold at three o'clock, none just left of twelve.
    auto gold = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    EXPECT_GT(Share(img, {197, 118, 12, 12}, gold), 0.5);
    EXPECT_EQ(Share(img, {120, 58, 16, 12}, gold), 0.0);
    EXPECT_EQ(Share(img, {76, 178, 10, 10}, gold), 0.0) << "the disc's corner is cut";
}

// Faces read upright, not mirrored, for both cameras: the top-down table camera with a tile lying
// flat, and the arcade's forward camera with a tile stood up by Euler (-90, 0, 0). The spring
// face has its character in the upper left corner.
TEST_F(RenderGl, FacesReadUprightForBothCameras) {
    struct Case { const char* name; glm::mat4 view; glm::vec3 euler; };
    const Case cases[] = {
        {"top-down", glm::lookAt(glm::vec3(0, 4, 0), glm::vec3(0), glm::vec3(0, 0, 1)), {0, 0, 0}},
        {"arcade", glm::lookAt(glm::vec3(0, 0, -4), glm::vec3(0), glm::vec3(0, 1, 0)), {-90, 0, 0}},
    };
    for (const Case& c : cases) {
        SceneFrame frame;
        frame.view = c.view;
        frame.projection = glm::perspective(glm::radians(40.0f), kCanvasWidth / kCanvasHeight, 0.5f, 20.0f);
        RenderInstance t;
        t.kind = kMeshTileSingle;
        t.faces = PackFaces(kFaceSeason1);
        t.world = glm::mat4_cast(platform::Node::EulerToQuat(c.euler));
        frame.instances.push_back(t);
        Image img = Render(frame, DrawList());
        Save(img, std::string("face_") + c.name + ".png");
        auto ink = [](const uint8_t* p) { return p[2] > p[0] + 30 && p[2] > p[1] + 20; };  // blue ink
        // The face spans about x 330..750, y 660..1260 of the canvas here.
        double upperLeft = Share(img, {340, 680, 200, 260}, ink);
        double upperRight = Share(img, {560, 680, 200, 260}, ink);
        EXPECT_GT(upperLeft, upperRight + 0.05) << c.name;
    }
}

// A window wider than the canvas shows it centred with black bars; pointer positions map into
// the canvas through the same letterbox.
TEST_F(RenderGl, WideWindowLetterboxesTheCanvas) {
    struct Restore {
        ~Restore() { window_->SetSize(540, 960); }  // the other tests expect the portrait size
    } restore;
    window_->SetSize(1080, 960);
    SceneFrame frame;
    frame.clearColor = glm::vec4(1, 1, 1, 1);
    Render(frame, DrawList());
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    if (w != 1080) GTEST_SKIP() << "this video driver does not resize windows";
    Viewport v = renderer_->CanvasViewport();
    EXPECT_EQ(v.x, 270);
    EXPECT_EQ(v.w, 540);
    // The picture from a renderer that keeps the frame in a target of its own: the offscreen
    // driver keeps the window's own buffer at its first size, where a software renderer draws.
    std::string error;
    auto own = Renderer::Create(*window_, &error, 4);
    ASSERT_NE(own, nullptr) << error;
    own->BeginFrame();
    own->DrawScene(frame);
    own->EndFrame();
    const Image img = own->Screenshot();
    EXPECT_EQ(img.At(100, 480)[0], 0);      // bar
    EXPECT_EQ(img.At(540, 480)[0], 255);    // canvas
    EXPECT_EQ(img.At(1000, 480)[0], 0);     // bar
    glm::vec2 c = window_->WindowToCanvas({540, 480});
    EXPECT_NEAR(c.x, 540.0f, 0.5f);
    EXPECT_NEAR(c.y, 960.0f, 0.5f);
    EXPECT_NEAR(window_->WindowToCanvas({270, 0}).x, 0.0f, 0.5f);
}

}  // namespace

namespace {

// Tile looks side by side: plain, dimmed, highlighted, outlined; the prop tile, a double, an
// ingot, the slot bar with a tile in it, and arcade tiles.
TEST_F(RenderGl, TileLooksAndBodyKinds) {
    SceneFrame frame;
    TopDownCamera(frame, 16.0f);
    BuildDemoTable(frame, 0, 1);
    auto put = [&](int kind, glm::vec3 p, int faces, uint32_t flags, glm::vec3 scale = glm::vec3(1)) {
        RenderInstance t;
        t.kind = kind;
        t.faces = faces;
        t.flags = flags;
        t.world = glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
        frame.instances.push_back(t);
    };
    // The top row (+Z is up on screen; +X is left).
    put(kMeshTileSingle, {2.4f, 0.35f, 4.5f}, PackFaces(kFaceDot1 + 4), 0);
    put(kMeshTileSingle, {0.8f, 0.35f, 4.5f}, PackFaces(kFaceDot1 + 4), kFlagDimmed);
    put(kMeshTileSingle, {-0.8f, 0.35f, 4.5f}, PackFaces(kFaceDot1 + 4), kFlagHighlight);
    put(kMeshTileSingle, {-2.4f, 0.35f, 4.5f}, PackFaces(kFaceDot1 + 4), kFlagOutlined | kFlagHighlight);
    put(kMeshTileProp, {2.0f, 0.35f, 1.8f}, PackFaces(kFaceRedDragon), 0);
    put(kMeshTileDouble, {-1.0f, 0.35f, 1.8f}, PackFaces(kFaceBamboo1 + 2, kFaceBamboo1 + 3), 0);
    put(kMeshIngot, {2.0f, 0.22f, -0.6f}, 0, 0);
    put(kMeshArcadeTile, {0.0f, 0.25f, -0.6f}, PackFaces(kFaceCharacter1), 0);
    put(kMeshArcadeTile, {-1.2f, 0.25f, -0.6f}, PackFaces(kFaceWest), kFlagOutlined);
    // The slot bar: a tray with six places, one tile resting in it.
    put(kMeshTray, {0.0f, 0.15f, -3.2f}, 0, 0, {7.3f, 0.3f, 2.0f});
    for (int i = 0; i < 6; ++i)
        put(kMeshSlotPlace, {2.9f - 1.16f * float(i), 0.31f, -3.2f}, 0, 0, {1.06f, 0.05f, 1.6f});
    put(kMeshTileSingle, {2.9f, 0.68f, -3.2f}, PackFaces(kFaceGreenDragon), 0);
    Image img = Render(frame, DrawList());
    Save(img, "tile_looks.png");

    // Dimmed is darker than plain; the outlined tile has a rim of the outline colour.
    glm::vec3 plain = Mean(img, {80, 120, 100, 150}), dim = Mean(img, {360, 120, 100, 150});
    EXPECT_LT(dim.r + dim.g + dim.b, 0.75f * (plain.r + plain.g + plain.b));
    glm::vec3 lit = Mean(img, {630, 120, 100, 150});
    EXPECT_LT(lit.b, plain.b - 20.0f) << "the highlight is warmer than the plain ivory";
    auto rim = [](const uint8_t* p) { return p[0] > 220 && p[1] > 190 && p[2] < 120; };
    EXPECT_GT(Share(img, {830, 40, 230, 320}, rim), 0.03);
    EXPECT_EQ(Share(img, {20, 40, 230, 320}, rim), 0.0);
}

}  // namespace

namespace {

// The phone build runs the same shaders on OpenGL ES 3.0: build the whole renderer on an ES
// context and draw a frame with it, every body kind (so every material program) included.
TEST(RenderGles, SameShadersRunOnAnEs3Context) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    o.gles = true;
    o.width = 270;
    o.height = 480;
    std::string error;
    auto window = Window::Create(o, &error);
    if (!window) GTEST_SKIP() << "no ES context could be created: " << error;
    ASSERT_NE(window->GlRenderer().find("OpenGL ES"), std::string::npos) << window->GlRenderer();
    auto renderer = Renderer::Create(*window, &error);
    ASSERT_NE(renderer, nullptr) << error;
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 40, 5);
    // One body of every kind, so every material's program is built on ES too.
    for (int kind = kMeshNone + 1; kind < kMeshKindCount; ++kind) {
        RenderInstance in;
        in.kind = kind;
        in.flags = kind == kMeshTileSingle ? uint32_t(kFlagOutlined) : 0u;
        in.world = glm::translate(glm::mat4(1.0f), glm::vec3(float(kind) - 7.0f, 1.0f, -5.0f));
        frame.instances.push_back(in);
    }
    DrawList ui;
    ui.RoundRect({100, 100, 880, 200}, palette::kHeader, 40);
    ui.Text({100, 100, 880, 200}, "关卡 Level", 80, palette::kTextLight);
    renderer->BeginFrame();
    renderer->DrawScene(frame);
    renderer->DrawOverlay(ui);
    renderer->EndFrame();
    Image img = renderer->Screenshot();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(img.width, 270);
    if (const char* dir = std::getenv("QUORBEL_SCREENS_DIR")) WritePng(img, std::string(dir) + "/gles.png");
    long felt = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (IsFelt(img.At(x, y))) ++felt;
    EXPECT_GT(felt, long(img.width) * img.height / 5);
    // The window's own back buffer got the same frame.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image shown = ReadPixels(img.width, img.height);
    long same = 0;
    for (size_t i = 0; i < img.rgba.size(); ++i) same += std::abs(int(img.rgba[i]) - int(shown.rgba[i])) <= 2;
    EXPECT_GT(double(same) / double(img.rgba.size()), 0.99);
}

}  // namespace
