// Routine scheduler: wait lengths in frames, real vs game time, and stops at awkward moments.
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
// One frame at 60 frames a second. The frame counts expected below come from it: 0.1 s is 6
// frames, 0.5 s is 30 and 1.0 s is 60.
constexpr double kDt = 1.0 / 60.0;

// The clock is declared before the scheduler because members are built in declaration order and
// the scheduler is constructed from the clock.
struct Fixture {
    FrameClock clock;
    Routines routines{clock};
    // The clock moves first, so a routine resumed by Update already reads the new frame number;
    // the first call is frame 1, not 0.
    void Frame() {
        clock.Advance(kDt);
        routines.Update();
    }
};

// A coroutine copies its parameters into its own frame but not what they point to, so the vector
// and the clock must outlive the routine.
Routine Ticks(int count, double seconds, std::vector<uint64_t>* frames, const FrameClock* c) {
    for (int i = 0; i < count; ++i) {
        co_await WaitRealtime(seconds);
        frames->push_back(c->Frame());
    }
}
}  // namespace

TEST(Routine, TenthSecondWaitsAreSixFramesEachForTwelveMinutes) {
    Fixture f;
    std::vector<uint64_t> frames;
    // 7200 waits of 6 frames make 43200 frames, or 720 s. Neither 0.1 nor 1/60 is exact in binary,
    // so a long run shows whether rounding ever makes a wait a frame longer or shorter.
    auto h = f.routines.Start(nullptr, "tick", Ticks(7200, 0.1, &frames, &f.clock));
    while (f.routines.IsRunning(h) && f.clock.Frame() < 50000) f.Frame();
    // The loop gives up at frame 50000, so a wait that never ends shows here as a short list
    // instead of hanging the test.
    ASSERT_EQ(frames.size(), 7200u);
    EXPECT_EQ(frames.front(), 6u);
    EXPECT_EQ(frames.back(), 43200u);
    for (size_t i = 1; i < frames.size(); ++i) ASSERT_EQ(frames[i] - frames[i - 1], 6u) << i;
}

TEST(Routine, StartRunsToFirstWaitAndEveryWaitLastsAFrame) {
    Fixture f;
    std::vector<int> steps;
    // Captures live in the lambda object, not in the coroutine's frame, so the lambda stays in a
    // named variable for as long as its routine can still resume.
    auto body = [&]() -> Routine {
        steps.push_back(1);
        // A wait of zero still suspends: step 2 is missing right after Start and appears with the
        // first frame.
        co_await WaitRealtime(0);
        steps.push_back(2);
        co_await NextFrame();
        steps.push_back(3);
    };
    auto h = f.routines.Start(nullptr, "r", body());
    EXPECT_EQ(steps, (std::vector<int>{1}));
    f.Frame();
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    f.Frame();
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(f.routines.IsRunning(h));
    EXPECT_EQ(f.routines.Count(), 0u);
}

TEST(Routine, GameWaitsFollowTheTimeScaleRealWaitsDoNot) {
    Fixture f;
    // At half speed each frame adds 1/120 s of game time, so one game second takes 120 frames
    // while a real one takes 60.
    f.clock.SetTimeScale(0.5);
    uint64_t realDone = 0, gameDone = 0;
    auto real = [&]() -> Routine { co_await WaitRealtime(1.0); realDone = f.clock.Frame(); };
    auto game = [&]() -> Routine { co_await WaitGame(1.0); gameDone = f.clock.Frame(); };
    f.routines.Start(nullptr, "real", real());
    f.routines.Start(nullptr, "game", game());
    // 200 frames outlast both waits and leave the clock at frame 200, the base for the sums in the
    // next part.
    for (int i = 0; i < 200; ++i) f.Frame();
    EXPECT_EQ(realDone, 60u);
    EXPECT_EQ(gameDone, 120u);

    uint64_t realCall = 0, gameCall = 0;
    f.routines.Start(nullptr, "later", CallAfterRealtime(0.5, [&] { realCall = f.clock.Frame(); }));
    f.routines.Start(nullptr, "later", CallAfterGame(0.5, [&] { gameCall = f.clock.Frame(); }));
    for (int i = 0; i < 100; ++i) f.Frame();
    EXPECT_EQ(realCall, 200u + 30u);
    EXPECT_EQ(gameCall, 200u + 60u);

    // A frozen game clock holds game waits forever.
    f.clock.SetTimeScale(0);
    // The first run left 120 here, so it is cleared to make a second completion visible.
    gameDone = 0;
    f.routines.Start(nullptr, "game", game());
    for (int i = 0; i < 200; ++i) f.Frame();
    EXPECT_EQ(gameDone, 0u);
}

TEST(Routine, NestedRoutineRunsInsideItsParent) {
    Fixture f;
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        log.push_back("child start");
        co_await WaitRealtime(0.1);
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        log.push_back("parent at " + std::to_string(f.clock.Frame()));
    };
    f.routines.Start(nullptr, "p", parent());
    EXPECT_EQ(log, (std::vector<std::string>{"child start"}));
    for (int i = 0; i < 10; ++i) f.Frame();
    // The parent logs frame 6, the frame in which the child's 0.1 s ends, so returning from a
    // child costs no extra frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "parent at 6"}));
}

// A local whose destructor tells us the routine's frame was destroyed.
struct Sentinel {
    // Points at a flag outside the coroutine, which can still be read once the coroutine's frame
    // is gone.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

TEST(Routine, StoppedRoutinesNeverResumeAndTheirFramesAreDestroyed) {
    Fixture f;
    int owner = 0, other = 0;
    int resumed = 0;
    bool destroyedA = false, destroyedB = false, destroyedC = false, destroyedChild = false;
    auto looping = [&](bool* destroyed) -> Routine {
        // Start runs the body up to its first wait, so the sentinel already exists when a stop
        // comes; a body that had never run would have nothing to report.
        Sentinel s{destroyed};
        for (;;) {
            co_await NextFrame();
            ++resumed;
        }
    };
    auto a = f.routines.Start(&owner, "a", looping(&destroyedA));
    f.routines.Start(&owner, "b", looping(&destroyedB));
    auto c = f.routines.Start(&other, "c", looping(&destroyedC));

    // Outside an update the frame is destroyed within the call, as the flag is checked with no
    // frame in between.
    f.routines.Stop(a);
    EXPECT_TRUE(destroyedA);
    EXPECT_FALSE(f.routines.IsRunning(a));
    f.Frame();
    EXPECT_EQ(resumed, 2);  // b and c

    f.routines.StopAll(&owner);
    EXPECT_TRUE(destroyedB);
    EXPECT_FALSE(destroyedC);
    f.Frame();
    EXPECT_EQ(resumed, 3);  // c only

    f.routines.StopNamed(&other, "c");
    EXPECT_TRUE(destroyedC);
    EXPECT_FALSE(f.routines.IsRunning(c));

    // Stopping a parent destroys the child it is waiting on.
    auto child = [&]() -> Routine {
        Sentinel s{&destroyedChild};
        co_await WaitRealtime(10);
        ++resumed;
    };
    auto parent = [&]() -> Routine { co_await child(); ++resumed; };
    auto p = f.routines.Start(&owner, "p", parent());
    f.Frame();
    f.routines.Stop(p);
    EXPECT_TRUE(destroyedChild);
    // The child's 10 s wait is 600 frames, so 700 would be enough for a surviving child or parent
    // to raise the count.
    for (int i = 0; i < 700; ++i) f.Frame();
    EXPECT_EQ(resumed, 3);
    EXPECT_EQ(f.routines.Count(), 0u);
}

TEST(Routine, StopsFromInsideARunningRoutine) {
    Fixture f;
    int owner = 0;
    // Declared ahead of the lambdas that capture them by reference. Start fills self before the
    // first frame, which is when selfStopper reads it.
    RoutineHandle self, victim;
    int selfResumes = 0, victimResumes = 0, stopperRuns = 0;
    bool selfDestroyed = false, victimDestroyed = false;

    auto selfStopper = [&]() -> Routine {
        Sentinel s{&selfDestroyed};
        co_await NextFrame();
        ++selfResumes;
        f.routines.Stop(self);  // runs on to its next co_await and ends there
        co_await NextFrame();
        ++selfResumes;
    };
    auto victimBody = [&]() -> Routine {
        Sentinel s{&victimDestroyed};
        for (;;) {
            co_await NextFrame();
            ++victimResumes;
        }
    };
    // Started first, so it runs before the victim within a frame.
    auto killer = [&]() -> Routine {
        co_await NextFrame();
        ++stopperRuns;
        f.routines.StopAll(&owner);  // includes a routine later in this frame's order
    };
    self = f.routines.Start(nullptr, "self", selfStopper());
    f.routines.Start(nullptr, "killer", killer());
    victim = f.routines.Start(&owner, "victim", victimBody());
    for (int i = 0; i < 5; ++i) f.Frame();

    EXPECT_EQ(selfResumes, 1);
    EXPECT_TRUE(selfDestroyed);
    EXPECT_EQ(stopperRuns, 1);
    // The killer runs earlier in frame 1 than the victim, whose first resume was due in that same
    // frame, so the count stays at zero.
    EXPECT_EQ(victimResumes, 0);
    EXPECT_TRUE(victimDestroyed);
    EXPECT_EQ(f.routines.Count(), 0u);
}

TEST(Routine, RoutineStartedDuringUpdateWaitsFromThatFrame) {
    Fixture f;
    uint64_t innerDone = 0;
    auto inner = [&]() -> Routine { co_await WaitRealtime(0.1); innerDone = f.clock.Frame(); };
    auto outer = [&]() -> Routine {
        co_await WaitRealtime(0.1);
        f.routines.Start(nullptr, "inner", inner());
    };
    f.routines.Start(nullptr, "outer", outer());
    for (int i = 0; i < 20; ++i) f.Frame();
    // The outer routine wakes at frame 6 and the inner wait takes 6 more. A result of 11 would
    // mean the frame it was started in had been counted as part of its wait.
    EXPECT_EQ(innerDone, 12u);
}
