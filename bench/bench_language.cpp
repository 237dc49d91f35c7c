// The language table's share of a frame: the per-frame check on an idle menu (nothing to do),
// and a language switch rewriting every text and sprite of the canvas.
#include <benchmark/benchmark.h>

#include "scene/main_scene.h"
#include "ui/localization_manager.h"
#include "ui/ui_scene.h"

namespace {
std::unique_ptr<MainScene> MenuScene() {
    LaunchOptions o;
    o.headless = o.automate = true;
    auto scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
    scene->app.RunFor(3.0);
    return scene;
}
}  // namespace

static void BM_LanguageIdleCheck(benchmark::State& state) {
    auto scene = MenuScene();
    LocalizedTree& tree = *scene->ui->localized;
    tree.Update();
    for (auto _ : state) benchmark::DoNotOptimize(tree.Update());
}
BENCHMARK(BM_LanguageIdleCheck)->Unit(benchmark::kNanosecond);

// What every frame used to cost: one full walk of the canvas.
static void BM_LanguageFullRefresh(benchmark::State& state) {
    auto scene = MenuScene();
    LocalizedTree& tree = *scene->ui->localized;
    for (auto _ : state) tree.Refresh();
}
BENCHMARK(BM_LanguageFullRefresh)->Unit(benchmark::kMicrosecond);

static void BM_LanguageSwitch(benchmark::State& state) {
    auto scene = MenuScene();
    LocalizationManager& m = LocalizationManager::GetInstance();
    for (auto _ : state) m.setLang(m.language == LocalizationManager::chinese ? "en" : "zh");
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);
