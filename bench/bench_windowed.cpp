// One windowed frame of the real game on each screen a player spends time on (the menu, a dealt
// level 1, a settled deal of 120 groups, the arcade round as it plays; level 1 and the 120 groups
// also while a quick player picks tiles, so the table moves; level 1 settled under the settings
// popup, a still screen like the menu; level 1 with every effect of play at once, a meld's caption,
// glow and burst, the combo banner and the win's confetti and stars), under the offscreen
// driver at the default window size. Besides the whole frame it reports the game's own share
// (the scene's frame, then building the 3D and overlay submissions: no GL) as the median, p99
// and mean of the main thread's CPU time; the whole frame's median and p99 (the mean is the
// benchmark's own time); the submission through the driver (with the swap); the triangles
// rasterised, the draw calls, the 3D pass's scale (below 1 where a software renderer cannot
// draw it at full size in time), the share of the pass drawn afresh and of frames that drew the
// sharp band afresh, and the process's peak memory while the screen was set up and shown. A
// still screen is neither drawn nor swapped: `frame_cpu_med_ms` (the whole frame's CPU time,
// every thread of the process, the driver's included) is what it costs, and `drawn` the share
// of frames that were drawn.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/screen.h"
#include "autoplay/skills.h"
#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "board/tile_type.h"
#include "game/game_mgr.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "platform/widgets/particles.h"
#include "platform/widgets/widget_input.h"
#include "scene/main_scene.h"
#include "scene/windowed.h"
#include "ui/canvas_mgr.h"
#include "ui/ui_scene.h"

namespace {

enum class Screen { Menu, LevelOne, Groups120, Arcade, LevelOnePlayed, Groups120Played, LevelOnePaused, LevelOneCelebrating };

bool Played(Screen s) { return s == Screen::LevelOnePlayed || s == Screen::Groups120Played; }

// A quick player on a table in play: looks at the screen and decides as the bots do, at an
// expert's pace, and taps through the real picker. Its looking is left out of the frame's time.
struct TablePlayer {
    autoplay::Rng rng{7};
    Group_Rules rules;
    double nextAt = 0;  // game seconds
    int taps = 0;

    explicit TablePlayer(const std::string& dataDir) : rules(autoplay::RulesFromData(dataDir)) {}

    // Before a frame: at its time, one tap pressed and released on the tile the player picks.
    void BeforeFrame(MainScene& scene) {
        const double now = scene.app.clock.GameTime();
        if (now < nextAt) return;
        nextAt = now + autoplay::ThinkSeconds(autoplay::Skill::EXPERT, rng);
        const autoplay::Screen seen = autoplay::ReadScreen(scene.automation.Handle({{"cmd", "state"}}));
        if (seen.state != "GAME") return;
        const autoplay::Move move = autoplay::Decide(autoplay::Skill::EXPERT, seen, rules, rng);
        if (move.kind != autoplay::Move::TAP) return;
        TileItem* tile = scene.tileMgr->FindById(move.tile);
        const auto at = tile ? scene.tileMgr->Find_HitPoint(tile) : std::nullopt;
        if (!at) return;
        scene.input.Push(platform::PointerDown{at->x, at->y});
        scene.input.Push(platform::PointerUp{at->x, at->y});
        ++taps;
    }
};

// One window for the whole run; one scene at a time, set up as a player reaches the screen.
struct Stage {
    std::unique_ptr<WindowedView> view;
    std::unique_ptr<MainScene> scene;
    Screen shown = Screen::Menu;
    std::unique_ptr<TablePlayer> player;  // on the played screens
    std::string error;
    double settledAfter = 0;  // seconds from the 120-group deal until the table slept

    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::render::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        view = WindowedView::Create(o, &error);
    }

    static constexpr double kSettleCapSeconds = 60.0;

    void Run(double seconds) { scene->app.RunFor(seconds); }
    // Runs until the deal is over and the table's bodies all sleep; false at the cap.
    bool RunUntilAsleep(double capSeconds) {
        for (double t = 0; t < capSeconds; t += 0.25) {
            settledAfter = t;
            if (!scene->tileMgr->Spawning() && scene->physics.AwakeBodyCount() == 0) return true;
            Run(0.25);
        }
        return false;
    }
    void Click(const char* name) { (void)platform::ClickButton(scene->ui->canvas, name); }

    bool Show(Screen screen) {
        if (!view) return false;
        if (scene && shown == screen) return true;
        scene.reset();
        player.reset();
        LaunchOptions opts;
        opts.headless = true;
        opts.automate = true;
        scene = std::make_unique<MainScene>(opts, platform::Prefs::InMemory());
        if (!scene->startError.empty()) {
            error = scene->startError;
            scene.reset();
            return false;
        }
        shown = screen;
        GameMgr& game = *scene->gameMgr;
        switch (screen) {
            case Screen::Menu:
                Run(3.0);
                game.Game_Menu(false);
                Run(2.0);
                for (const char* close : {"DailyClose", "FirstClose"}) {
                    Click(close);
                    Run(0.5);
                }
                break;
            case Screen::LevelOne:
            case Screen::Groups120:
            case Screen::LevelOnePlayed:
            case Screen::Groups120Played:
            case Screen::LevelOnePaused:
            case Screen::LevelOneCelebrating:
                Run(3.0);
                game.mode = GAME_MODE::LEVEL;
                game.Game_Ready(false, false, false);
                Run(2.0);
                Click("RuleClose");
                if (screen == Screen::LevelOne || screen == Screen::LevelOnePlayed) {
                    Run(6.0);
                    break;
                }
                if (screen == Screen::LevelOneCelebrating) {
                    Run(6.0);
                    CanvasMgr& canvas = *scene->ui->canvasMgr;
                    const std::vector<glm::vec3>& slots = scene->tileBar->tile_Slots;
                    canvas.Show_MatchFX(1, true);
                    canvas.effects.MeldLeaves({slots[0], slots[1], slots[2]}, scene->tileBar->center_Pos, 0.3f);
                    canvas.effects.WinCelebration("result_win_level", 2.0f);
                    break;
                }
                if (screen == Screen::LevelOnePaused) {
                    if (!RunUntilAsleep(kSettleCapSeconds)) {
                        error = "level 1 was still awake " + std::to_string(int(kSettleCapSeconds)) + " s after the deal";
                        scene.reset();
                        return false;
                    }
                    Click("Setting");  // pauses play under the settings popup
                    Run(7.0);          // the combo meter drains its 6 s and rests
                    break;
                }
                Run(0.5);
                scene->tileMgr->Clear_Tiles();
                scene->tileMgr->Create_Tiles(34, 120, 4, int(RULE_TYPE::CHI_PENG_GANG_KEZI), 0);
                // Settled: the whole heap asleep, as the player sees the table while picking
                // (the drop itself is BM_Level21Deal's).
                if (!RunUntilAsleep(kSettleCapSeconds)) {
                    error = "the 120-group heap was still awake " + std::to_string(int(kSettleCapSeconds)) +
                            " s after the deal (" + std::to_string(scene->physics.AwakeBodyCount()) +
                            " bodies awake)";
                    scene.reset();
                    return false;
                }
                Click("RuleClose");
                Run(0.5);
                break;
            case Screen::Arcade:
                Run(8.0);  // the first launch plays the arcade round; its opening drop has landed
                break;
        }
        if (Played(screen)) player = std::make_unique<TablePlayer>(scene->dataDir);
        return true;
    }
};

Stage& TheStage() {
    static Stage s;
    return s;
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of the calling thread: on a shared machine it leaves out the time other processes
// held the core.
double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
// Every thread of the process: a software renderer rasterises on threads of its own.
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

// Nearest rank: p 0.5 of 120 values is the 61st smallest, p 0.99 the 119th.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The process's peak resident memory in MB (10^6 bytes; Linux): VmHWM, which writing 5 to
// clear_refs sets back to the memory resident now, so each screen reports its own peak. 0 where
// unreadable.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0 / 1e6;
    return 0;
}

// The whole frame as the window runs it, waiting for the GPU (llvmpipe runs on the CPU too).
void BM_WindowedScreen(benchmark::State& state) {
    const Screen screen = Screen(state.range(0));
    Stage& s = TheStage();
    ResetPeakRss();
    if (!s.Show(screen)) {
        state.SkipWithError(("no windowed scene: " + s.error).c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    platform::render::Renderer& r = s.view->Renderer();
    // Half a second on the screen before the frames are timed: a software renderer's 3D pass
    // finds its scale there, as it does once on each screen a player reaches.
    for (int i = 0; i < 30; ++i) {
        if (s.player) s.player->BeforeFrame(*s.scene);
        s.scene->app.Frame();
        s.view->Render(SourcesOf(*s.scene));
    }
    double game = 0, submit = 0;
    std::vector<double> gameCpu, frames, frameCpu;
    gameCpu.reserve(size_t(state.max_iterations));
    frames.reserve(size_t(state.max_iterations));
    frameCpu.reserve(size_t(state.max_iterations));
    const uint64_t skippedBefore = s.view->FramesSkipped();
    const platform::ParticleWidget* particles = s.scene->ui->canvasMgr->effects.Particles();
    int mostParticles = 0;
    double redrawn = 0;
    int bandsDrawn = 0;
    for (auto _ : state) {
        if (s.player) s.player->BeforeFrame(*s.scene);
        const auto t0 = Clock::now();
        const double p0 = ProcessCpuMs();
        const double c0 = ThreadCpuMs();
        s.scene->app.Frame();
        s.view->Prepare(SourcesOf(*s.scene));
        const double c1 = ThreadCpuMs();
        const auto t1 = Clock::now();
        s.view->Present();
        const auto t2 = Clock::now();
        r.Finish();
        game += Ms(t1 - t0);
        submit += Ms(t2 - t1);
        gameCpu.push_back(c1 - c0);
        frames.push_back(Ms(Clock::now() - t0));
        frameCpu.push_back(ProcessCpuMs() - p0);
        if (particles) mostParticles = std::max(mostParticles, particles->LiveCount());
        if (!s.view->LastSkipped()) {
            redrawn += double(r.Stats().sceneRedrawn);
            bandsDrawn += r.Stats().bandDrawn ? 1 : 0;
        }
    }
    const double n = double(state.iterations());
    const auto& st = r.Stats();
    double cpuSum = 0;
    for (double c : gameCpu) cpuSum += c;
    state.counters["game_ms"] = game / n;  // wall time, as earlier runs reported it
    state.counters["game_cpu_med_ms"] = Percentile(gameCpu, 0.5);
    state.counters["game_cpu_p99_ms"] = Percentile(gameCpu, 0.99);
    state.counters["game_cpu_mean_ms"] = cpuSum / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["frame_med_ms"] = Percentile(frames, 0.5);  // the whole frame, wall time
    state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
    state.counters["frame_cpu_med_ms"] = Percentile(frameCpu, 0.5);  // every thread, driver included
    state.counters["drawn"] = 1.0 - double(s.view->FramesSkipped() - skippedBefore) / n;
    state.counters["peak_rss_mb"] = PeakRssMb();
    if (screen == Screen::Groups120 || screen == Screen::Groups120Played)
        state.counters["settled_after_s"] = s.settledAfter;
    if (s.player) state.counters["taps"] = s.player->taps;
    state.counters["triangles"] = double(st.triangles);
    state.counters["instances"] = st.instances;
    state.counters["draw_calls"] = st.DrawCalls();
    state.counters["particles_max"] = mostParticles;  // the most live at once
    // The 3D pass's scale as the screen left it (below 1 where a software renderer cannot draw
    // the pass at full size within its share of the frame).
    state.counters["render_scale"] = r.RenderScale();
    // The 3D pass's pixels drawn afresh, as a share of all of them (a frame drawn again only
    // where bodies changed counts its part), and the share of frames that drew the sharp band
    // afresh rather than copying the kept one; both over the frames drawn.
    const double drawnFrames = std::max(1.0, n - double(s.view->FramesSkipped() - skippedBefore));
    state.counters["redrawn"] = redrawn / drawnFrames;
    state.counters["band_drawn"] = double(bandsDrawn) / drawnFrames;
}
// A fixed count of frames: the arcade round runs on (60 frames are a second of play).
BENCHMARK(BM_WindowedScreen)
    ->ArgName("screen")
    ->Arg(int(Screen::Menu))
    ->Arg(int(Screen::LevelOne))
    ->Arg(int(Screen::Groups120))
    ->Arg(int(Screen::Arcade))
    ->Arg(int(Screen::LevelOnePlayed))
    ->Arg(int(Screen::Groups120Played))
    ->Arg(int(Screen::LevelOnePaused))
    ->Arg(int(Screen::LevelOneCelebrating))
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
