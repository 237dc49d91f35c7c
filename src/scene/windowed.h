// The windowed runner: the game in an SDL window with sound. Each frame it pumps window events
// into the scene's input, runs the scene's frame, then draws the scene's node trees with its
// camera and its widget tree as the overlay. The windowed module's entry point (windowed_module.h)
// calls RunWindowed; tests and benchmarks use WindowedView over a scene of their own.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_list.h"
#include "platform/render/window.h"
#include "scene/launch_options.h"

namespace platform {
class Camera;
class Input;
class Lifecycle;
class Node;
class Widget;
}  // namespace platform

class MainScene;

// What a frame shows: 3D roots drawn with one camera, then the overlay's widget tree.
struct WindowedSources {
    std::vector<const platform::Node*> worlds;
    const platform::Camera* camera = nullptr;
    const platform::Widget* overlay = nullptr;
    // The band of the canvas that stays sharp while the 3D pass is drawn small: the slot bar.
    glm::vec4 sharpBand{0.0f};
};

// The scene's sources as they stand this frame (the pooled tiles and ingots included).
WindowedSources SourcesOf(MainScene& scene);

// The region the shadow map covers, as the last frame fitted it to the casters.
struct ShadowFit {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;  // 0: none yet
    glm::vec3 lightDirection{0.0f};
};

// Fills the frame's submissions from the sources; no GL, so headless tests and benchmarks can
// measure it. With the last frame's fit, the shadow map keeps covering the same region while
// every caster stays within it and it is not much larger than they need (a tile flying to the
// bar then leaves the rest of the shadows, and of the picture, as they were); fit is updated.
void BuildSceneFrame(const WindowedSources& sources, platform::render::SceneFrame& frame, ShadowFit* fit = nullptr);
void BuildOverlay(const WindowedSources& sources, platform::render::DrawList& list);

// The window, its renderer and the frame's buffers.
class WindowedView {
public:
    // Null with the reason in *error when no window or GL context can be made. The fonts are
    // found under resourceRoot (empty: the default data folder).
    static std::unique_ptr<WindowedView> Create(const platform::render::WindowOptions& options,
                                                std::string* error, const std::string& resourceRoot = "");

    // Window events into input (pointer through the letterbox, Escape, Delete) and the app's
    // lifecycle (background and back, resizes); false once the player closed the window.
    bool PumpEvents(platform::Input* input, platform::Lifecycle* lifecycle = nullptr);
    // Draws the sources and shows the frame: Prepare then Present.
    void Render(const WindowedSources& sources);
    // The game's side of a frame: the overlay's and the 3D scene's submissions (no GL). The 3D
    // scene is left out while a screen's own backdrop hides it.
    void Prepare(const WindowedSources& sources);
    // Hands the prepared frame to the GPU and shows it; a frame that shows exactly what the
    // window shows already is neither drawn nor swapped (a still screen costs next to nothing).
    void Present();
    // Whether the last Present left the window's picture as it was.
    bool LastSkipped() const { return skipped_; }
    // The next frame is drawn whatever it shows.
    void Invalidate() { renderer_->Invalidate(); }
    // The last frame shown, to a new PNG file; "" or why not. Ask the renderer to keep the
    // picture (Renderer().KeepPicture()) before the frame: a software renderer composes it in
    // the window, whose buffer the swap gives back to the system.
    std::string SaveScreenshot(const std::string& path);

    platform::render::Window& Window() { return *window_; }
    platform::render::Renderer& Renderer() { return *renderer_; }
    const platform::render::FrameStats& Stats() const { return renderer_->Stats(); }
    uint64_t FramesShown() const { return frames_; }
    uint64_t FramesSkipped() const { return framesSkipped_; }

private:
    std::unique_ptr<platform::render::Window> window_;
    std::unique_ptr<platform::render::Renderer> renderer_;
    platform::render::SceneFrame frame_;
    ShadowFit shadowFit_;
    platform::render::DrawList list_;
    uint64_t frames_ = 0, framesSkipped_ = 0;
    bool sceneHidden_ = false;
    bool repeats_ = false, skipped_ = false;
    bool quit_ = false;
};

// Registers the windowed automation commands on the scene ("screenshot").
void RegisterWindowedAutomation(MainScene& scene, WindowedView& view);

// `quorbel` without --headless: the whole game in a window until the player closes it (with
// --automate, JSON commands on stdin as well). Returns the process exit code.
int RunWindowed(const LaunchOptions& options);
