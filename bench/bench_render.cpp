// Frame cost of the renderer with a full table of 360 tiles under the offscreen driver: the CPU
// time of one frame's submission (sorting, upload, draws, overlay) and its draw calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/demo_scene.h"
#include "platform/render/palette.h"
#include "platform/render/renderer.h"

using namespace platform::render;

namespace {

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;      // 4x multisampled, as the game runs
    std::unique_ptr<Renderer> renderer1x;    // no multisampling, for comparison
    std::string error;
    Gl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        window = Window::Create(o, &error);
        if (window) renderer = Renderer::Create(*window, &error, 4);
        if (renderer) renderer1x = Renderer::Create(*window, &error, 0);
    }
};

Gl& Context() {
    static Gl gl;
    return gl;
}

void BM_FrameSubmission360Tiles(benchmark::State& state) {
    Gl& gl = Context();
    Renderer* r = state.range(0) ? gl.renderer.get() : gl.renderer1x.get();
    if (!r) {
        state.SkipWithError(("no GL context: " + gl.error).c_str());
        return;
    }
    SceneFrame frame;
    TopDownCamera(frame);
    BuildDemoTable(frame, 360, 11);
    for (size_t i = 1; i < frame.instances.size(); i += 25) frame.instances[i].flags |= kFlagOutlined;
    DrawList ui;
    ui.RoundRect({40, 40, 1000, 140}, palette::kPanel, 30);
    ui.Text({40, 40, 1000, 140}, "剩余时间 02:45  Tiles 360", 56, palette::kTextDark);
    for (auto _ : state) {
        r->BeginFrame();
        r->DrawScene(frame);
        r->DrawOverlay(ui);
        r->EndFrame();
        // The GPU's work (llvmpipe's, here) is waited for outside the timing.
        state.PauseTiming();
        r->Finish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = double(r->Stats().DrawCalls());
    state.counters["scene_draw_calls"] = double(r->Stats().sceneDrawCalls);
}
BENCHMARK(BM_FrameSubmission360Tiles)->ArgName("msaa")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
