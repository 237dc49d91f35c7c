// Frame orchestration and the multisampled target (see renderer.h).
#include "platform/render/renderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/render/gl.h"
#include "platform/render/overlay_renderer.h"
#include "platform/render/scene_renderer.h"

namespace platform::render {

namespace {
// Mesa's CPU rasterisers and the like: every sample is paid for by the CPU.
bool IsSoftwareRenderer() {
    const GLubyte* name = glGetString(GL_RENDERER);
    const std::string r = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

std::unique_ptr<Renderer> Renderer::Create(Window& window, std::string* error, int msaaSamples) {
    std::unique_ptr<Renderer> r(new Renderer(window));
    try {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (msaaSamples < 0) msaaSamples = IsSoftwareRenderer() ? 0 : 4;
        r->samples_ = std::clamp(msaaSamples, 0, int(maxSamples));
        r->scene_ = std::make_unique<SceneRenderer>();
        r->scene_->SetKeepRepeatedFrames(r->samples_ == 0 && IsSoftwareRenderer());
        r->overlay_ = std::make_unique<OverlayRenderer>();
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
}

void Renderer::EnsureTarget(int w, int h) {
    if (w == targetW_ && h == targetH_ && fbo_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        if (samples_ > 0) {
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveColor_);
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (samples_ > 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    targetW_ = w;
    targetH_ = h;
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
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the letterbox bars
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawScene(const SceneFrame& frame) {
    scene_->Draw(frame, canvas_, fbo_);
    stats_.sceneDrawCalls += scene_->LastDrawCalls();
    stats_.instances += int(frame.instances.size());
    stats_.triangles += scene_->LastTriangles();
    stats_.sceneReused = scene_->LastReused();
}

void Renderer::DrawOverlay(const DrawList& list) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    overlay_->Draw(list, canvas_);
    stats_.overlayDrawCalls += overlay_->LastDrawCalls();
    stats_.textAtlasResets = overlay_->Text().Resets();
}

// ES 3.0 resolves a multisampled buffer only into one of the same format, and the window's
// format is the driver's choice: resolve into our own RGBA8 buffer, then copy that to the window.
// A single-sampled frame is already such a buffer and goes to the window in one copy.
void Renderer::EndFrame() {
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
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedFramebuffer());
    Image img = ReadPixels(targetW_, targetH_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return img;
}

int Renderer::CreateTexture(int width, int height, const unsigned char* rgba) {
    return overlay_->CreateTexture(width, height, rgba);
}

int Renderer::LoadTexture(const std::string& path) { return overlay_->LoadTexture(path); }

}  // namespace platform::render
