// Scene construction: clocks and seed first, then the managers in order (none yet).
#include "scene/main_scene.h"

#include <random>

#include "platform/log.h"
#include "platform/random.h"

MainScene* MainScene::Instance = nullptr;

MainScene::OpenResult MainScene::Open(const LaunchOptions& options) {
    OpenResult r;
    const std::string dir = options.saveDir.empty() ? DefaultSaveDir() : options.saveDir;
    platform::PrefsOpenResult opened = platform::OpenSqlitePrefs(dir);
    r.notice = opened.notice;
    if (!opened.prefs) {
        r.error = opened.error.empty() ? "the save in " + dir + " cannot be opened" : opened.error;
        return r;
    }
    r.scene = std::make_unique<MainScene>(options, std::move(opened.prefs));
    if (!r.notice.empty()) platform::Log::Always(r.notice);
    return r;
}

MainScene::MainScene(const LaunchOptions& opts, std::unique_ptr<platform::Prefs> store)
    : options(opts), app(opts.headless), prefs(std::move(store)), automation(app, *prefs) {
    Instance = this;
    platform::Log::Reset();

    if (options.seed) platform::Random::Seed(*options.seed);
    else if (options.headless) platform::Random::Seed(kDefaultHeadlessSeed);
    else platform::Random::Seed(std::random_device{}());

    if (options.now) app.wall.Set(*options.now, app.clock.RealTime());
    else if (options.headless) app.wall.Set(DefaultHeadlessNow(), app.clock.RealTime());
    else app.wall.UseSystemTime(app.clock.RealTime());

    // The managers are created here, in order, as they are built; "when it starts" code runs
    // after every one of them exists.
}

MainScene::~MainScene() {
    // Routines and tweens may refer to managers: stop them before anything else goes.
    app.routines.StopEverything();
    app.tweens.KillAll();
    if (Instance == this) Instance = nullptr;
}
