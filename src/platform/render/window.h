// The game window and its GL context (SDL2): portrait by default, resizable, fullscreen on
// request, and the letterboxed 1080x1920 canvas inside it. With SDL_VIDEODRIVER=offscreen it
// renders through EGL with no display, which the screenshot tests use. Created by the app.
#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace platform::render {

struct WindowOptions {
    std::string title = "Quorbel";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Samples per pixel of the frame; -1 lets the renderer choose (none on a software renderer,
    // where it would cost more than half the frame, 4 elsewhere).
    int msaaSamples = -1;
#ifdef QUORBEL_GLES
    bool gles = true;    // an OpenGL ES 3.0 context whatever is asked (a build for ES alone)
#else
    bool gles = false;   // desktop 3.3 core; true asks for ES 3.0 (to check the shaders)
#endif
};

// A rectangle of drawable pixels, GL convention (origin bottom left).
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the canvas aspect that fits in a drawable of w x h, centred. With the
// screen fit's canvas (ExpandedCanvas of the drawable) it is the whole drawable.
Viewport LetterboxCanvas(int drawableW, int drawableH, glm::vec2 canvas = {1080.0f, 1920.0f});

class Window {
public:
    // Null with the reason in *error when SDL or the GL context cannot start.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void DrawableSize(int& w, int& h) const;
    Viewport CanvasViewport() const;
    // A point in window coordinates (SDL mouse/touch events) to canvas pixels (y down).
    glm::vec2 WindowToCanvas(glm::vec2 windowPoint) const;
    void SetFullscreen(bool on);
    void SetSize(int width, int height);  // window points
    void Swap();
    // Makes this window's context the current one (several windows in one process: tests).
    void MakeCurrent();
    std::string GlRenderer() const;
    // The SDL_Window*, for the input unit's event pump.
    void* NativeHandle() const { return window_; }

private:
    Window() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace platform::render
