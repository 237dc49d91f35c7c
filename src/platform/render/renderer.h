// The renderer as the app sees it: one frame is Begin, the 3D scene, the overlay, End, then the
// window's Swap. Renders into a target of its own (multisampled where the GPU is not the CPU) and
// copies it into the window. On a software renderer the 3D pass may be drawn smaller and scaled
// up, at a scale that follows its cost (render_scale.h); the overlay is always drawn at full
// size. Windowed mode only; created by the app after the Window.
#pragma once
#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/render_scale.h"
#include "platform/render/scene_list.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"

namespace platform::render {

struct FrameStats {
    int sceneDrawCalls = 0;
    int overlayDrawCalls = 0;
    int instances = 0;
    long long triangles = 0;   // rasterised by the 3D pass, shadow pass included
    int textAtlasResets = 0;   // since start: the glyph atlas filled up and began again
    bool sceneReused = false;  // the 3D pass showed its kept copy of the frame before
    float sceneRedrawn = 0.0f; // the share of the 3D pass's pixels drawn afresh (1 all, 0 none)
    bool bandDrawn = false;    // the sharp band was drawn afresh, not copied from the kept one
    float renderScale = 1.0f;  // the 3D pass's size as a share of the canvas's
    int DrawCalls() const { return sceneDrawCalls + overlayDrawCalls; }
};

class SceneRenderer;
class OverlayRenderer;

class Renderer {
public:
    // Null with the reason in *error when shaders, fonts or targets cannot be made.
    // msaaSamples -1 chooses by the GPU: none on a software renderer, 4 elsewhere. The fonts are
    // found under resourceRoot (empty: the default data folder; font_files.h).
    static std::unique_ptr<Renderer> Create(Window& window, std::string* error, int msaaSamples = -1,
                                            const std::string& resourceRoot = "");
    int Samples() const { return samples_; }
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Whether a frame of this 3D scene (null: none, a screen's backdrop hides it) and this overlay
    // would show exactly the picture on screen now, so that it need not be drawn at all: the
    // window keeps showing the last one. Never while the 3D pass waits to be drawn sharp again,
    // a picture is to be kept, or the window or canvas changed size.
    bool Repeats(const SceneFrame* scene, const DrawList& overlay);
    // The next frame is drawn whatever it shows, all of it afresh (the window's picture was lost
    // or damaged).
    void Invalidate();

    void BeginFrame();
    void DrawScene(const SceneFrame& frame);
    void DrawOverlay(const DrawList& list);
    // Resolves the frame into the window's back buffer (call Window::Swap after).
    void EndFrame();
    // Waits until the GPU has finished the frame (benchmarks, read-backs).
    void Finish() const;
    // The resolved frame (after EndFrame), the whole drawable. Where the frame is composed in the
    // window (a software renderer), it is read from the window's back buffer, which only holds it
    // until the swap: call KeepPicture before the frame to read it after the swap.
    Image Screenshot() const;
    // Keeps a copy of the next frame at its EndFrame for Screenshot (the copy costs a read-back).
    void KeepPicture() { keepPicture_ = true; }
    bool SaveScreenshot(const std::string& path) const { return WritePng(Screenshot(), path); }

    const FrameStats& Stats() const { return stats_; }
    Viewport CanvasViewport() const { return canvas_; }
    // The canvas the frame shows (the screen fit's); from the next BeginFrame on.
    void SetCanvasSize(glm::vec2 size) { canvasSize_ = size; }
    // Pictures for DrawList::Image (0 on failure).
    int CreateTexture(int width, int height, const unsigned char* rgba);
    int LoadTexture(const std::string& path);

    // The scale the next moving 3D pass is drawn at: 1 on a GPU and with multisampling; on a
    // software renderer it follows the pass's cost (a picture that stays still for half a second
    // is drawn again at full size: FrameStats::renderScale says what a frame used).
    float RenderScale() const;
    bool AdaptiveScale() const { return scaleControl_.Enabled(); }
    // On a software renderer, draws the 3D pass at this scale from now on instead (tests that
    // must not depend on the machine's speed); 0 lets the cost choose again.
    void FixRenderScale(float scale) { fixedScale_ = scale; }

private:
    explicit Renderer(Window& window);
    void EnsureTarget(int w, int h);
    void EnsureSceneTarget(int w, int h);
    void DrawSharpBand(const SceneFrame& frame);
    unsigned ResolvedFramebuffer() const { return samples_ > 0 ? resolveFbo_ : fbo_; }
    // Where the overlay goes: the window itself, or the frame's own target.
    unsigned OverlayFramebuffer() const { return composeInWindow_ ? 0 : fbo_; }

    Window& window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<OverlayRenderer> overlay_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;   // the frame, multisampled or not
    unsigned resolveFbo_ = 0, resolveColor_ = 0;  // its single-sampled RGBA8 copy (multisampled only)
    int samples_ = 4;
    int targetW_ = 0, targetH_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;  // the 3D pass below full scale
    int sceneW_ = 0, sceneH_ = 0;
    bool composeInWindow_ = false;  // the scene is copied into the window and the overlay drawn there
    RenderScaleController scaleControl_{false};
    float fixedScale_ = 0.0f;
    bool keepPicture_ = false, pictureKept_ = false;
    static constexpr int kSharpenAfterFrames = 30;  // half a second of a still picture
    // The frame's target holds the sharp band's picture of the last frame, at bandAt_ of
    // bandCanvas_, drawn over by nothing since.
    bool bandHeld_ = false;
    Viewport bandAt_, bandCanvas_;
    int stillFrames_ = 0;  // frames in a row shown from the 3D pass's kept copy
    bool atRest_ = false;  // the still picture is shown at full size
    Image kept_;
    Viewport canvas_;
    glm::vec2 canvasSize_{1080.0f, 1920.0f};
    FrameStats stats_;
    // What the window shows now: its overlay, its size, its canvas and whether a 3D pass at full
    // scale is under it.
    struct Shown {
        std::vector<DrawCommand> overlay;
        int w = 0, h = 0;
        glm::vec2 canvas{0.0f};
        bool scene = false;
        bool sharp = false;  // the 3D pass was drawn at full scale
    } last_;
    bool shown_ = false;
    bool drewScene_ = false;
};

}  // namespace platform::render
