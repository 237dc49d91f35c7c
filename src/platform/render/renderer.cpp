// Frame orchestration and the multisampled target (see renderer.h).
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/font_files.h"
#include "platform/render/gl.h"
#include "platform/render/overlay_renderer.h"
#include "platform/render/scene_renderer.h"

namespace platform::render {

namespace {
// A framebuffer with an RGBA8 colour and a depth-stencil renderbuffer of w x h, made on first use.
void ColourAndDepthTarget(unsigned& fbo, unsigned& color, unsigned& depth, int samples, int w, int h) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Mesa's CPU rasterisers and the like: every sample is paid for by the CPU.
bool IsSoftwareRenderer() {
    const GLubyte* name = glGetString(GL_RENDERER);
    const std::string r = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

std::unique_ptr<Renderer> Renderer::Create(Window& window, std::string* error, int msaaSamples,
                                           const std::string& resourceRoot) {
    std::unique_ptr<Renderer> r(new Renderer(window));
    try {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (msaaSamples < 0) msaaSamples = IsSoftwareRenderer() ? 0 : 4;
        r->samples_ = std::clamp(msaaSamples, 0, int(maxSamples));
        // Where the CPU rasterises (and no multisampling was asked for) every full-size copy
        // costs milliseconds: the frame is composed in the window itself, and the 3D pass's size
        // follows its cost; the 3D pass saves texels and triangles there too (scene_renderer.h).
        r->composeInWindow_ = r->samples_ == 0 && IsSoftwareRenderer();
        const platform::FontFiles fonts = platform::FindFonts(resourceRoot);
        r->scene_ = std::make_unique<SceneRenderer>(fonts.tileFaces, r->composeInWindow_);
        r->scene_->SetKeepRepeatedFrames(r->composeInWindow_);
        r->scaleControl_ = RenderScaleController(r->composeInWindow_);
        r->overlay_ = std::make_unique<OverlayRenderer>(fonts);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return r;
}

Renderer::Renderer(Window& window) : window_(window) {}

Renderer::~Renderer() {
    scene_.reset();
    overlay_.reset();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

float Renderer::RenderScale() const {
    if (!composeInWindow_) return 1.0f;
    if (fixedScale_ > 0.0f) return std::min(fixedScale_, 1.0f);
    return scaleControl_.Scale();
}

void Renderer::EnsureSceneTarget(int w, int h) {
    if (w == sceneW_ && h == sceneH_ && sceneFbo_) return;
    ColourAndDepthTarget(sceneFbo_, sceneColor_, sceneDepth_, 0, w, h);
    scene_->ForgetTarget();
    sceneW_ = w;
    sceneH_ = h;
}

void Renderer::EnsureTarget(int w, int h) {
    if (w == targetW_ && h == targetH_ && fbo_) return;
    if (samples_ > 0 && !resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &resolveColor_);
    }
    ColourAndDepthTarget(fbo_, color_, depth_, samples_, w, h);
    scene_->ForgetTarget();
    bandHeld_ = false;
    if (samples_ > 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    targetW_ = w;
    targetH_ = h;
}

bool Renderer::Repeats(const SceneFrame* scene, const DrawList& overlay) {
    if (!shown_ || keepPicture_) return false;
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w != last_.w || h != last_.h || overlay.canvasSize != last_.canvas) return false;
    if ((scene != nullptr) != last_.scene || (scene && !last_.sharp)) return false;
    if (overlay.Commands() != last_.overlay) return false;
    // Last: preparing the 3D frame is the costly part, and a Draw that follows uses it.
    return !scene || scene_->SameAsLast(*scene, LetterboxCanvas(w, h, overlay.canvasSize));
}

void Renderer::Invalidate() {
    shown_ = false;
    scene_->Forget();
    bandHeld_ = false;
}

void Renderer::BeginFrame() {
    window_.MakeCurrent();
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    w = std::max(w, 1);
    h = std::max(h, 1);
    EnsureTarget(w, h);
    canvas_ = LetterboxCanvas(w, h, canvasSize_);
    stats_ = {};
    pictureKept_ = false;
    drewScene_ = false;
    last_.w = w;
    last_.h = h;
    last_.canvas = canvasSize_;
    glBindFramebuffer(GL_FRAMEBUFFER, OverlayFramebuffer());
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the letterbox bars
    glClear(composeInWindow_ ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawScene(const SceneFrame& frame) {
    float scale = RenderScale();
    // A picture that stays still (a table at rest, the player thinking) is drawn once more at full
    // size after a moment and kept at that size while it stays; the first frame that moves goes
    // back to the reduced scale, so only a still frame ever pays for the full size.
    bool sharpen = false;
    if (atRest_) {
        if (scene_->Repeats(frame, canvas_)) scale = 1.0f;
        else atRest_ = false;
    } else if (scale < 1.0f && stillFrames_ >= kSharpenAfterFrames) {
        scale = 1.0f;
        sharpen = true;
        scene_->KeepNextFrame();
    }
    stats_.renderScale = scale;
    // The pass's cost is the wall time from its first call until the driver has finished it: a
    // software renderer rasterises on the CPU when the frame is flushed, so the calls alone say
    // little. The wait costs a synchronous driver nothing; it is made only while the scale
    // follows the cost, and a frame drawn at full size because it is still says nothing of it,
    // nor one drawn again only in part (the next whole one would pay for a scale chosen by it).
    const bool timed = scaleControl_.Enabled() && fixedScale_ <= 0.0f && !sharpen && !atRest_;
    const auto t0 = std::chrono::steady_clock::now();
    GLuint drawn = fbo_;
    Viewport at = canvas_;
    if (scale < 1.0f) {
        // Drawn small into a target of its own, then stretched over the canvas with filtering.
        at = {0, 0, std::max(1, int(std::lround(float(canvas_.w) * scale))),
              std::max(1, int(std::lround(float(canvas_.h) * scale)))};
        EnsureSceneTarget(at.w, at.h);
        drawn = sceneFbo_;
    }
    scene_->SetShownScale(scale);
    const int oneOff = scene_->OneOffWork();
    scene_->Draw(frame, at, drawn);
    stats_.sceneRedrawn = scene_->LastRedrawnShare();
    if (composeInWindow_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(at.x, at.y, at.x + at.w, at.y + at.h, canvas_.x, canvas_.y, canvas_.x + canvas_.w,
                          canvas_.y + canvas_.h, GL_COLOR_BUFFER_BIT, scale < 1.0f ? GL_LINEAR : GL_NEAREST);
        // The band is part of the pass's cost: the scale pays for it. A pass drawn at full size
        // draws over the band's picture in the frame's target.
        if (scale < 1.0f) DrawSharpBand(frame);
        else bandHeld_ = false;
    }
    if (timed) {
        glFinish();
        // A frame that built a program or uploaded the faces paid once what no other frame will.
        if (!scene_->LastReused())
            scaleControl_.AddFrame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                                   scene_->LastDrawnWhole() && scene_->OneOffWork() == oneOff);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, OverlayFramebuffer());
    stats_.sceneDrawCalls += scene_->LastDrawCalls();
    stats_.instances += int(frame.instances.size());
    stats_.triangles += scene_->LastTriangles();
    stats_.sceneReused = scene_->LastReused();
    stillFrames_ = scene_->LastReused() ? stillFrames_ + 1 : 0;
    if (sharpen) atRest_ = true;
    drewScene_ = true;
    last_.sharp = scale >= 1.0f;
}

// The band drawn again at full size into the frame's own target, then copied over the stretched
// pass in the window: the slot bar's tiles and dividers stay crisp while the table moves. The
// target keeps the band's picture: while the pass changed nothing in the band (the bar and its
// tiles at rest, a tile flying over the heap), the kept one is copied again.
void Renderer::DrawSharpBand(const SceneFrame& frame) {
    const glm::vec4 b = frame.sharpBand;
    const bool held = bandHeld_;
    bandHeld_ = false;
    if (b.z <= 0.0f || b.w <= 0.0f || canvasSize_.x <= 0.0f || canvasSize_.y <= 0.0f) return;
    const float sx = float(canvas_.w) / canvasSize_.x, sy = float(canvas_.h) / canvasSize_.y;
    // Canvas rows run down, the window's up.
    int x0 = canvas_.x + int(std::floor(b.x * sx)), x1 = canvas_.x + int(std::ceil((b.x + b.z) * sx));
    int y0 = canvas_.y + canvas_.h - int(std::ceil((b.y + b.w) * sy));
    int y1 = canvas_.y + canvas_.h - int(std::floor(b.y * sy));
    x0 = std::max(x0, canvas_.x);
    y0 = std::max(y0, canvas_.y);
    x1 = std::min(x1, canvas_.x + canvas_.w);
    y1 = std::min(y1, canvas_.y + canvas_.h);
    if (x1 <= x0 || y1 <= y0) return;
    const Viewport band{x0, y0, x1 - x0, y1 - y0};
    // The band as a share of the canvas, as the pass reports what it changed.
    const ScreenRect share{float(x0 - canvas_.x) / float(canvas_.w), float(y0 - canvas_.y) / float(canvas_.h),
                           float(x1 - canvas_.x) / float(canvas_.w), float(y1 - canvas_.y) / float(canvas_.h)};
    const bool same = held && band.x == bandAt_.x && band.y == bandAt_.y && band.w == bandAt_.w &&
                      band.h == bandAt_.h && canvas_.x == bandCanvas_.x && canvas_.y == bandCanvas_.y &&
                      canvas_.w == bandCanvas_.w && canvas_.h == bandCanvas_.h && !scene_->LastDrawnWhole() &&
                      !scene_->LastChanged().Overlaps(share);
    if (!same) {
        scene_->DrawBand(frame, canvas_, fbo_, band);
        stats_.sceneDrawCalls += scene_->LastBandDrawCalls();
        stats_.bandDrawn = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bandHeld_ = true;
    bandAt_ = band;
    bandCanvas_ = canvas_;
}

void Renderer::DrawOverlay(const DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, OverlayFramebuffer());
    overlay_->Draw(list, canvas_);
    last_.overlay = list.Commands();
    stats_.overlayDrawCalls += overlay_->LastDrawCalls();
    stats_.textAtlasResets = overlay_->Text().Resets();
}

// ES 3.0 resolves a multisampled buffer only into one of the same format, and the window's
// format is the driver's choice: resolve into our own RGBA8 buffer, then copy that to the window.
// A single-sampled frame is already such a buffer and goes to the window in one copy; on a
// software renderer the frame is composed in the window itself and nothing is left to copy.
void Renderer::EndFrame() {
    last_.scene = drewScene_;
    shown_ = true;
    if (composeInWindow_) {
        if (keepPicture_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            kept_ = ReadPixels(targetW_, targetH_);
            pictureKept_ = true;
            keepPicture_ = false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Finish() const { glFinish(); }

Image Renderer::Screenshot() const {
    window_.MakeCurrent();
    if (composeInWindow_ && pictureKept_) return kept_;
    // Composed in the window: its back buffer holds the frame until the swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, composeInWindow_ ? 0 : ResolvedFramebuffer());
    if (composeInWindow_) glReadBuffer(GL_BACK);
    Image img = ReadPixels(targetW_, targetH_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return img;
}

int Renderer::CreateTexture(int width, int height, const unsigned char* rgba) {
    return overlay_->CreateTexture(width, height, rgba);
}

int Renderer::LoadTexture(const std::string& path) { return overlay_->LoadTexture(path); }

}  // namespace platform::render
