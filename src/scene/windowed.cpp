// The windowed runner (see windowed.h): window, renderer and sound around MainScene, the
// free-running frame loop paced by vsync, and the automation protocol read from stdin on a
// thread of its own so the window keeps drawing while a script thinks.
#include "scene/windowed.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

#include "board/pool_mgr.h"
#include "game/game_mgr.h"
#include "bridge/constant.h"
#include "bridge/desktop_host.h"
#include "platform/audio/audio_sdl.h"
#include "platform/core/camera.h"
#include "platform/input/input.h"
#include "platform/core/lifecycle.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/render/widget_draw.h"
#include "platform/widgets/widget.h"
#include "scene/app_lifecycle.h"
#include "scene/main_scene.h"
#include "scene/windowed_module.h"
#include "ui/ui_scene.h"

using platform::render::DrawList;
using platform::render::SceneFrame;

namespace {
// The screen overlay of the scene, once the screens exist.
const platform::Widget* OverlayOf(MainScene& scene) { return scene.ui ? &scene.ui->canvas.Root() : nullptr; }
}  // namespace

namespace {
// The slot bar across the canvas, with room above and below for the tiles resting on it; none
// while the arcade plays (its camera looks elsewhere) or the bar lies off the canvas.
glm::vec4 SlotBarBand(MainScene& scene) {
    const auto& slots = scene.sceneData.slots;
    if (slots.empty() || GameMgr::CompareMode(GAME_MODE::ARCADE)) return glm::vec4(0.0f);
    const glm::vec2 canvas = scene.camera.canvasSize;
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
    for (const glm::vec3& p : slots) {
        const glm::vec2 at = scene.camera.WorldToScreen(p).canvas;
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y);
        left = std::min(left, at.x);
        right = std::max(right, at.x);
    }
    // Canvas units around the slots' middles: half a resting tile and the bar's rim.
    constexpr float kRoomY = 78.0f, kRoomX = 75.0f;
    top = std::max(top - kRoomY, 0.0f);
    bottom = std::min(bottom + kRoomY, canvas.y);
    left = std::max(left - kRoomX, 0.0f);
    right = std::min(right + kRoomX, canvas.x);
    if (bottom <= top || right <= left) return glm::vec4(0.0f);
    return {left, top, right - left, bottom - top};
}
}  // namespace

WindowedSources SourcesOf(MainScene& scene) {
    WindowedSources s;
    if (scene.root) s.worlds.push_back(scene.root.get());
    if (PoolMgr::Exists() && PoolMgr::Instance().Root()) s.worlds.push_back(PoolMgr::Instance().Root());
    s.camera = &scene.camera;
    s.overlay = OverlayOf(scene);
    s.sharpBand = SlotBarBand(scene);
    return s;
}

namespace {
// The six planes of the camera's picture (left, right, bottom, top, near, far), inward, so a
// body is left out when its bounding sphere lies wholly outside one of them.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProj) {
        const glm::mat4 m = glm::transpose(viewProj);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = m[3] + m[i];
            planes[2 * i + 1] = m[3] - m[i];
        }
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    // The sphere from the world matrix's axes: generous for boxes and tiles alike.
    bool MayShow(const glm::mat4& world) const {
        const glm::vec3 centre(world[3]);
        const float radius = std::sqrt(glm::dot(glm::vec3(world[0]), glm::vec3(world[0])) +
                                       glm::dot(glm::vec3(world[1]), glm::vec3(world[1])) +
                                       glm::dot(glm::vec3(world[2]), glm::vec3(world[2])));
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};
}  // namespace

void BuildSceneFrame(const WindowedSources& sources, SceneFrame& frame, ShadowFit* fit) {
    frame.instances.clear();
    for (const platform::Node* root : sources.worlds)
        if (root) platform::render::CollectInstances(*root, frame.instances);
    const platform::Camera* camera = sources.camera && sources.camera->GetNode() ? sources.camera : nullptr;
    if (camera) {
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        // The light comes from over the player's left shoulder whichever way the camera looks
        // (down at the table, or level at the arcade machine): fixed in camera space.
        const glm::quat turn = glm::normalize(camera->GetNode()->WorldRotation());
        frame.lightDirection = glm::normalize(turn * glm::vec3(-0.35f, -0.45f, 1.0f));
        // Bodies out of the picture are left out: the arcade machine stays built while the
        // table plays, and its ingots would cost as much as the heap.
        const Frustum frustum(frame.projection * frame.view);
        std::erase_if(frame.instances, [&frustum](const platform::render::RenderInstance& in) {
            return !frustum.MayShow(in.world);
        });
    }
    // The shadow map covers the box around what casts a shadow.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const platform::render::RenderInstance& in : frame.instances) {
        if (!platform::render::CastsShadow(in.kind)) continue;
        const glm::vec3 p(in.world[3]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    frame.sharpBand = sources.sharpBand;
    frame.bandInstances.clear();
    if (camera && sources.sharpBand.z > 0.0f && sources.sharpBand.w > 0.0f) {
        // The picture's rows of the band as a frustum of their own: clip y scaled so the band
        // spans -1..1 (canvas rows run down, clip y up).
        const float h = camera->canvasSize.y;
        const float yTop = 1.0f - 2.0f * sources.sharpBand.y / h;
        const float yBottom = 1.0f - 2.0f * (sources.sharpBand.y + sources.sharpBand.w) / h;
        const float mid = 0.5f * (yTop + yBottom), half = std::max(0.5f * (yTop - yBottom), 1e-3f);
        glm::mat4 rows(1.0f);
        rows[1][1] = 1.0f / half;
        rows[3][1] = -mid / half;
        const Frustum band(rows * frame.projection * frame.view);
        for (const platform::render::RenderInstance& in : frame.instances)
            if (band.MayShow(in.world)) frame.bandInstances.push_back(in);
    }
    if (lo.x <= hi.x) {
        // The map's square, seen along the light, is fitted to the casters across it (the
        // renderer's light basis): a flat heap seen slantwise needs far less than its diagonal,
        // and every texel saved sharpens the shadows. The margin holds a body's own half size.
        const glm::vec3 centre = (lo + hi) * 0.5f;
        const glm::vec3 ld = glm::normalize(frame.lightDirection);
        const glm::vec3 up = std::abs(ld.y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
        const glm::vec3 across = glm::normalize(glm::cross(ld, up)), upward = glm::cross(across, ld);
        // A body's half size: the unit box's kinds are scaled to their size, the others are
        // meshes of about a unit either way (a double tile's half length).
        auto sizeOf = [](const platform::render::RenderInstance& in) {
            using namespace platform::render;
            const bool body = in.kind == kMeshTileSingle || in.kind == kMeshTileDouble || in.kind == kMeshTileProp ||
                              in.kind == kMeshArcadeTile || in.kind == kMeshIngot;
            return (body ? 1.0f : 0.5f) * std::sqrt(std::max(glm::dot(glm::vec3(in.world[0]), glm::vec3(in.world[0])),
                                                             glm::dot(glm::vec3(in.world[2]), glm::vec3(in.world[2]))));
        };
        // The casters' reach across the light from a centre, and along it.
        auto reachFrom = [&](glm::vec3 c, float* along) {
            float reach = 0.0f;
            if (along) *along = 0.0f;
            for (const platform::render::RenderInstance& in : frame.instances) {
                if (!platform::render::CastsShadow(in.kind)) continue;
                const glm::vec3 d = glm::vec3(in.world[3]) - c;
                const float size = sizeOf(in);
                reach = std::max(reach, std::max(std::abs(glm::dot(d, across)), std::abs(glm::dot(d, upward))) + size);
                if (along) *along = std::max(*along, std::abs(glm::dot(d, ld)) + size);
            }
            return reach;
        };
        const float radius = glm::clamp(reachFrom(centre, nullptr) + 0.5f, 4.0f, 40.0f);
        frame.shadowCenter = centre;
        frame.shadowRadius = radius;
        if (fit) {
            // The light's box reaches 1.9 radii towards the light and 2 away from it.
            constexpr float kLoosest = 1.2f, kAlong = 1.8f;
            float along = 0.0f;
            const bool keep = fit->radius > 0.0f && fit->lightDirection == ld && fit->radius <= kLoosest * radius &&
                              reachFrom(fit->centre, &along) + 0.5f <= fit->radius && along <= kAlong * fit->radius;
            if (keep) {
                frame.shadowCenter = fit->centre;
                frame.shadowRadius = fit->radius;
            } else {
                *fit = {centre, radius, ld};
            }
        }
    } else if (fit) {
        *fit = {};
    }
}

void BuildOverlay(const WindowedSources& sources, DrawList& list) {
    list.Clear();
    if (!sources.overlay) return;
    list.canvasSize = sources.overlay->CanvasSize();
    platform::render::DrawWidgets(*sources.overlay, list);
}

std::unique_ptr<WindowedView> WindowedView::Create(const platform::render::WindowOptions& options,
                                                   std::string* error, const std::string& resourceRoot) {
    auto window = platform::render::Window::Create(options, error);
    if (!window) return nullptr;
    auto renderer = platform::render::Renderer::Create(*window, error, options.msaaSamples, resourceRoot);
    if (!renderer) return nullptr;
    std::unique_ptr<WindowedView> v(new WindowedView());
    v->window_ = std::move(window);
    v->renderer_ = std::move(renderer);
    return v;
}

bool WindowedView::PumpEvents(platform::Input* input, platform::Lifecycle* lifecycle) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (lifecycle) lifecycle->HandleSdlEvent(e);
        // A window shown again, uncovered or resized may have lost the picture it kept.
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED &&
            e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE &&
            e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
            renderer_->Invalidate();
        if (!input) continue;
        // Mouse and finger positions are window points: map them onto the canvas the last
        // frame showed (the screen fit's, which follows every resize).
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window_->NativeHandle()), &w, &h);
        input->SetCanvasMapping(platform::CanvasMapping(w, h, list_.canvasSize));
        input->HandleSdlEvent(e);
    }
    return !quit_;
}

void WindowedView::Render(const WindowedSources& sources) {
    Prepare(sources);
    Present();
}

void WindowedView::Prepare(const WindowedSources& sources) {
    BuildOverlay(sources, list_);
    sceneHidden_ = list_.CoversCanvas();
    if (sceneHidden_) frame_.instances.clear();
    else BuildSceneFrame(sources, frame_, &shadowFit_);
    repeats_ = renderer_->Repeats(sceneHidden_ ? nullptr : &frame_, list_);
}

void WindowedView::Present() {
    skipped_ = repeats_;
    repeats_ = false;
    if (skipped_) {
        ++framesSkipped_;
        return;
    }
    renderer_->SetCanvasSize(list_.canvasSize);
    renderer_->BeginFrame();
    if (!sceneHidden_) renderer_->DrawScene(frame_);
    renderer_->DrawOverlay(list_);
    renderer_->EndFrame();
    window_->Swap();
    ++frames_;
}

std::string WindowedView::SaveScreenshot(const std::string& path) {
    if (frames_ == 0) return "no frame has been shown yet";
    return platform::render::WritePngFresh(renderer_->Screenshot(), path);
}

void RegisterWindowedAutomation(MainScene& scene, WindowedView& view) {
    scene.automation.AddCommand("screenshot", [&scene, &view](const Automation::Json& req) -> Automation::Json {
        std::string path;
        Automation::Json error;
        if (!Automation::RequireString(req, "path", path, error)) return error;
        // Show the state as it is now (a command may have changed it since the last frame), and
        // keep the picture past the swap.
        view.Renderer().KeepPicture();
        view.Invalidate();
        view.Render(SourcesOf(scene));
        if (std::string bad = view.SaveScreenshot(path); !bad.empty()) return Automation::Fail(bad);
        return {{"path", path}};
    });
}

namespace {

// Lines of stdin, read on a thread so a silent script never stalls the window.
class StdinLines {
public:
    StdinLines() {
        std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(line);
            }
            ended_ = true;
        }).detach();  // blocked in a read at exit; the process ends it
    }
    // Takes the waiting lines; false once stdin has ended and every line was taken.
    bool Take(std::deque<std::string>& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        out.swap(lines_);
        return !(ended_ && out.empty());
    }

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
    std::atomic<bool> ended_{false};
};

}  // namespace

int RunWindowed(const LaunchOptions& options) {
    platform::render::WindowOptions wo;
    wo.fullscreen = options.fullscreen;
    if (options.gles) wo.gles = true;
    if (options.windowWidth > 0) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
    }
    std::string error;
    // The fonts come from the same resource root as the scene's data.
    std::unique_ptr<WindowedView> view =
        WindowedView::Create(wo, &error, platform::ResolveDataDir(options.dataDir, platform::ExecutableDir()));
    if (!view) {
        std::fprintf(stderr, "quorbel: cannot open a window (%s); to play without one, use --headless --automate\n",
                     error.c_str());
        return 1;
    }
    // Which context the pictures come from, when the player chose one.
    if (options.gles) std::fprintf(stderr, "quorbel: drawing with %s\n", view->Window().GlRenderer().c_str());
    std::string notice;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(&notice);
    if (!notice.empty()) std::fprintf(stderr, "quorbel: %s\n", notice.c_str());

    // The scene's sound manager plays through the device and owns it from here on.
    MainScene::OpenResult opened = MainScene::Open(options, std::move(audio));
    if (!opened.notice.empty()) std::fprintf(stderr, "quorbel: %s\n", opened.notice.c_str());
    if (!opened.scene) {
        std::fprintf(stderr, "quorbel: %s\n", opened.error.c_str());
        return 1;
    }
    MainScene& scene = *opened.scene;
    RegisterWindowedAutomation(scene, *view);
    {
        int w = 0, h = 0;
        view->Window().DrawableSize(w, h);
        scene.FitScreen(w, h);
    }
    bool closed = false;
    // Every frame that runs is shown, the frames of an automation "step" included.
    scene.app.render = [&] {
        const size_t queued = scene.input.Queued().size();
        if (!view->PumpEvents(&scene.input, &scene.lifecycle->Events())) closed = true;
        if (scene.recorder) {  // what the window adds to the queue goes into the record
            const auto& q = scene.input.Queued();
            scene.recorder->Input({q.begin() + static_cast<std::ptrdiff_t>(std::min(queued, q.size())), q.end()});
        }
        view->Render(SourcesOf(scene));
    };

    std::unique_ptr<StdinLines> lines;
    if (options.automate) lines = std::make_unique<StdinLines>();
    std::deque<std::string> batch;
    const bool vsync = SDL_GL_GetSwapInterval() != 0;
    const double freq = double(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    // The game's own exit button (test mode of the bridge, or a desktop host asked to exit)
    // ends the session like closing the window.
    auto exitAsked = [&scene] {
        return Constant::instance().quitRequested || (scene.host && scene.host->exitRequested);
    };
    while (!closed && !scene.automation.QuitRequested() && !exitAsked()) {
        if (lines) {
            if (!lines->Take(batch)) break;  // the script ended
            for (const std::string& line : batch) {
                const std::string answer = scene.automation.HandleLine(line);
                std::fwrite(answer.data(), 1, answer.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
                if (scene.automation.QuitRequested() || exitAsked()) break;
            }
            // The commands ran their own frames (a "step"): the next frame measures only itself.
            if (!batch.empty()) last = SDL_GetPerformanceCounter();
            batch.clear();
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        scene.app.Frame(double(now - last) / freq);
        last = now;
        if (!vsync || view->LastSkipped()) {
            // Without vsync (some drivers, the offscreen one, a frame not swapped because it
            // repeats) hold the frame to about 60 a second.
            const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
            if (spent < platform::App::kFrameSeconds) SDL_Delay(Uint32((platform::App::kFrameSeconds - spent) * 1000.0));
        }
    }
    scene.app.render = nullptr;
    const std::string recordError = scene.recorder ? scene.recorder->WriteError() : std::string();
    opened.scene.reset();
    view.reset();
    SDL_Quit();
    if (!recordError.empty()) std::fprintf(stderr, "quorbel: %s\n", recordError.c_str());
    return recordError.empty() ? 0 : 1;
}

extern "C" int QuorbelRunWindowed(const LaunchOptions* options) { return RunWindowed(*options); }
