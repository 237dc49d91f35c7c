// The object pool's life at process exit: a scene kept in static storage (a benchmark's stage,
// a host that never returns from main) is destroyed after the pool's own storage was first
// used, so the pool must still be there, once, when the scene tears it down.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>

#include "board/pool_mgr.h"
#include "platform/store/prefs.h"
#include "program_command.h"
#include "scene/main_scene.h"

namespace {

constexpr const char* kChildVariable = "QUORBEL_POOL_EXIT_CHILD";
// The child's status when it ran to its end (a filter that matched nothing would end with 0).
constexpr int kChildRan = 7;

// Runs in a fresh process (the test binary started again for this test alone, through the
// emulator on a cross build), so the pool is first used after the static scene below exists, as
// in a program that starts with it.
TEST(PoolMgrExitTest, AStaticSceneThatUsedThePoolEndsTheProcessCleanly) {
    if (std::getenv(kChildVariable)) {
        static std::unique_ptr<MainScene> scene;
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        if (!scene->startError.empty()) std::exit(2);
        scene->app.RunFor(3.0);  // the first launch's arcade round draws tiles and ingots
        if (!PoolMgr::Exists() || PoolMgr::Instance().Root()->Children().empty()) std::exit(3);
        std::exit(kChildRan);  // static destructors run here: the scene, then what it owns
    }
    const std::string cmd = std::string(kChildVariable) + "=1 " + TestBinaryCommand() +
                            " --gtest_filter=PoolMgrExitTest.AStaticSceneThatUsedThePoolEndsTheProcessCleanly"
                            " >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kChildRan);
}

}  // namespace
