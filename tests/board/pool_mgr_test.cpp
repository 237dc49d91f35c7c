// The object pool's life at process exit: a scene kept in static storage (a benchmark's stage,
// a host that never returns from main) is destroyed after the pool's own storage was first
// used, so the pool must still be there, once, when the scene tears it down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "board/pool_mgr.h"
#include "platform/store/prefs.h"
#include "scene/main_scene.h"

namespace {

// Run in a fresh process (the thread-safe style re-executes the test binary), so the pool is
// first used after the static scene below exists, as in a program that starts with it.
TEST(PoolMgrExitTest, AStaticSceneThatUsedThePoolEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<MainScene> scene;
            LaunchOptions o;
            o.headless = o.automate = true;
            scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
            if (!scene->startError.empty()) std::exit(2);
            scene->app.RunFor(3.0);  // the first launch's arcade round draws tiles and ingots
            if (!PoolMgr::Exists() || PoolMgr::Instance().Root()->Children().empty()) std::exit(3);
            std::exit(0);  // static destructors run here: the scene, then what it owns
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
