// SDL2 window and GL context set-up (see window.h).
#include "platform/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/gl.h"

namespace platform::render {

// Opens an SDL window with its GL context and maps between window points, drawable pixels and
// canvas units. Window::Create builds both handles or returns null with a reason, and the
// destructor releases them. LetterboxCanvas holds the fitting rule that the viewport and pointer
// conversion share, so drawing and input agree. Sizes are queried on each call, so a resize needs
// no notification.
Viewport LetterboxCanvas(int drawableW, int drawableH, glm::vec2 canvas) {
    Viewport v;
    if (drawableW <= 0 || drawableH <= 0) return v;
    // The tighter axis sets the scale: a 1920x960 drawable with a 1080x1920 canvas gives min(1.78,
    // 0.5) = 0.5, so the viewport is 540x960 at x = 690, y = 0.
    float scale = std::min(float(drawableW) / canvas.x, float(drawableH) / canvas.y);
    // At least one pixel, so WindowToCanvas can divide by the size of a fitted viewport.
    v.w = std::max(1, int(std::lround(canvas.x * scale)));
    v.h = std::max(1, int(std::lround(canvas.y * scale)));
    v.x = (drawableW - v.w) / 2;
    v.y = (drawableH - v.h) / 2;
    return v;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Window> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("SDL video init failed");
#ifdef QUORBEL_GLES
    const bool es = true;  // compiled for ES alone: a desktop context would have no entry points
#else
    const bool es = o.gles;
#endif
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both calls.
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own target with its own depth and only copies colour to the
    // window, so the window needs no depth or stencil of its own (a full-screen buffer saved).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // With high DPI allowed, the drawable can have more pixels than the window has points, so the
    // two sizes are not interchangeable.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w) return fail("SDL_CreateWindow failed");
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        // No Window owns the handle yet, so this path must destroy it itself.
        SDL_DestroyWindow(w);
        return fail("GL context creation failed");
    }
    SDL_GL_MakeCurrent(w, ctx);
    // The result is ignored: a driver that refuses the swap interval does not make Create fail.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    win->context_ = ctx;
    return win;
}

Window::~Window() {
    // The context goes first, while the window it was created for still exists.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void Window::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
}

Viewport Window::CanvasViewport() const {
    int w = 0, h = 0;
    DrawableSize(w, h);
    return LetterboxCanvas(w, h);
}

// A point on the bars is not clamped: it comes out negative or beyond the canvas size.
glm::vec2 Window::WindowToCanvas(glm::vec2 p) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    DrawableSize(dw, dh);
    if (ww <= 0 || wh <= 0) return p;
    // Window points to drawable pixels, then into the letterbox (GL rows run bottom-up).
    float px = p.x * float(dw) / float(ww);
    float py = p.y * float(dh) / float(wh);
    Viewport v = LetterboxCanvas(dw, dh);
    // v.y is the bottom margin; the top one is computed separately because an odd leftover makes
    // it one pixel larger.
    float top = float(dh - v.y - v.h);
    return {(px - float(v.x)) * kCanvasWidth / float(v.w),
            (py - top) * kCanvasHeight / float(v.h)};
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                            on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

void Window::MakeCurrent() {
    // Skips the switch when this context is already current on the calling thread.
    if (SDL_GL_GetCurrentContext() != context_)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

std::string Window::GlRenderer() const {
    // Needs a current context; a null string from GL becomes "?".
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

}  // namespace platform::render
