// The frame loop: its fixed order, handler registration, headless frame counts, physics steps.
#include "platform/core/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
// The push sits behind a suspension, so the log entry marks the point in the frame where routines
// are resumed, not the point where Start was called.
Routine Once(std::vector<std::string>* log) {
    co_await NextFrame();
    log->push_back("routine");
}
}  // namespace

TEST(App, OneFrameRunsItsStepsInOrder) {
    App app(true);
    std::vector<std::string> log;
    app.sampleInput = [&] { log.push_back("input"); };
    app.AddFrameHandler("first", [&] { log.push_back("first"); });
    app.AddFrameHandler("second", [&] { log.push_back("second"); });
    app.routines.Start(nullptr, "r", Once(&log));
    // Even a wait of zero completes in the frame's tween step. Were its callback fired while being
    // registered, "tween" would come before "input" in the log.
    app.tweens.Wait(0).OnComplete([&] { log.push_back("tween"); });
    app.physicsStep = [&](double dt) {
        EXPECT_DOUBLE_EQ(dt, 1.0 / 60.0);
        log.push_back("physics");
    };
    app.render = [&] { log.push_back("render"); };  // never in headless
    app.Frame();
    // Comparing the whole vector also proves what did not happen: a "render" entry or a second
    // physics step would make it differ.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "first", "second", "routine", "tween", "physics"}));
}

TEST(App, HandlersAddedOrRemovedDuringTheStepTakeEffectNextFrame) {
    App app(true);
    std::vector<std::string> log;
    app.AddFrameHandler("a", [&] {
        log.push_back("a");
        // Removal works at once on a handler whose turn is still to come, while the handler added
        // on the next line has to wait for the following frame.
        app.RemoveFrameHandler("b");
        app.AddFrameHandler("c", [&] { log.push_back("c"); });
    });
    app.AddFrameHandler("b", [&] { log.push_back("b"); });
    app.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));  // b was removed before its turn
    log.clear();
    // The new body takes over the slot of "a", so it runs before "c" although "c" was registered
    // earlier. The old body, which removed "b" and added "c", no longer runs.
    app.AddFrameHandler("a", [&] { log.push_back("a2"); });  // replaces in place
    app.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "c"}));
    EXPECT_FALSE(app.HasFrameHandler("b"));
}

TEST(App, HeadlessRunForCountsWholeFramesAndStepsPhysicsOncePerFrame) {
    struct Case {
        double seconds;
        uint64_t frames;
    };
    // At 60 frames a second, 0.025 s is 1.5 frames and gives 2, so the half frame is not dropped.
    // Negative time runs nothing, and 720 s must give 43200 exactly, without drift over a long
    // run.
    for (const Case c : {Case{1.0, 60}, Case{0.1, 6}, Case{0.0, 0}, Case{-1.0, 0}, Case{0.025, 2},
                         Case{720.0, 43200}}) {
        App app(true);
        int steps = 0;
        app.physicsStep = [&](double) { ++steps; };
        EXPECT_EQ(app.RunFor(c.seconds), c.frames) << c.seconds;
        EXPECT_EQ(app.clock.Frame(), c.frames);
        EXPECT_EQ(static_cast<uint64_t>(steps), c.frames);
    }
}

TEST(App, WindowedFramesAccumulatePhysicsInFixedSteps) {
    App app(false);
    int steps = 0;
    app.physicsStep = [&](double) { ++steps; };
    // Half a step is too little for physics but must be kept: the second half completes 1/60 s and
    // releases one step, and the later 3/60 s adds three more.
    app.Frame(1.0 / 120.0);
    EXPECT_EQ(steps, 0);
    app.Frame(1.0 / 120.0);
    EXPECT_EQ(steps, 1);
    app.Frame(3.0 / 60.0);
    EXPECT_EQ(steps, 4);
    app.Frame(10.0);  // a stall counts as a quarter second, not ten
    // A quarter second holds 15 steps of 1/60 s, hence the limit of 19. It is an upper bound, so a
    // step left over in the accumulator does not fail the test.
    EXPECT_LE(steps, 4 + 15);
    // The clock takes the shortened stall too: 1/60 from the two halves, 3/60, then 0.25, about
    // 0.317 s in all.
    EXPECT_NEAR(app.clock.RealTime(), 1.0 / 60 + 3.0 / 60 + 0.25, 1e-9);
}
