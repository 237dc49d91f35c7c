// Tween scheduler: completion order, ease end values, named pause/restart, kills.
#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"

using namespace platform;

namespace {
// The step behind the frame counts below: 0.1 s is 6 frames, 0.25 s is 15 and 0.5 s is 30.
constexpr double kDt = 1.0 / 60.0;

// The unnamed namespace keeps this type and kDt local to the file, so another test file can define
// the same names without a clash.
struct Fixture {
    FrameClock clock;
    Tweens tweens{clock};
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(kDt);
            tweens.Update();
        }
    }
};
}  // namespace

TEST(Tween, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    // The loop casts integers up to InOutBounce, so an ease whose value comes after it would not
    // be covered until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
        EXPECT_EQ(ApplyEase(e, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1.0f), 1.0f);
        EXPECT_NEAR(ApplyEase(e, 0.999f), 1.0f, 0.05f);  // continuous at the end

        Fixture f;
        // Starts at a value other than the 7.5 expected, so a setter that is never called fails
        // the check.
        float v = -1;
        f.tweens.Value(3.0f, 7.5f, 0.5f, [&](float x) { v = x; }).Easing(e);
        f.Frames(30);
        // Compared exactly: after 30 frames, 0.5 s, the setter must have received the end value
        // itself, not one rounded close to it.
        EXPECT_EQ(v, 7.5f);
    }
    EXPECT_FALSE(EaseFromName("Wobbly"));
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // OutQuad at the halfway point is 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::Linear, 0.25f), 0.25f);
}

TEST(Tween, DurationDelayAndCompletionOrder) {
    Fixture f;
    std::vector<std::string> order;
    float a = 0, b = 0;
    f.tweens.Value(0.0f, 1.0f, 0.5f, [&](float x) { a = x; }).OnComplete([&] { order.push_back("a"); });
    // Starts later but finishes at the same frame: completions follow start order.
    f.tweens.Value(0.0f, 1.0f, 0.25f, [&](float x) { b = x; })
        .Delay(0.25f)
        .OnComplete([&] { order.push_back("b"); });
    f.tweens.Wait(0.1f).OnComplete([&] { order.push_back("wait"); });
    f.Frames(6);
    EXPECT_EQ(order, (std::vector<std::string>{"wait"}));
    EXPECT_EQ(b, 0.0f);  // still in its delay
    f.Frames(23);
    // This is frame 29: a has one frame left, and b, whose delay took 15 frames, has run 14 of its
    // 15.
    EXPECT_TRUE(order.size() == 1 && a < 1.0f && b > 0.0f);
    f.Frames(1);  // frame 30 = 0.5 s
    EXPECT_EQ(order, (std::vector<std::string>{"wait", "a", "b"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(f.tweens.Count(), 0u);
}

TEST(Tween, GameTimeByDefaultRealTimeWhenUnscaled) {
    Fixture f;
    f.clock.SetTimeScale(0.5);
    bool game = false, real = false;
    f.tweens.Wait(0.5f).OnComplete([&] { game = true; });
    f.tweens.Wait(0.5f).Unscaled().OnComplete([&] { real = true; });
    // 30 frames at half speed are 0.5 s of real time but only 0.25 s of game time; the next 30
    // complete the game wait.
    f.Frames(30);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    f.Frames(30);
    EXPECT_TRUE(game);
}

TEST(Tween, CompletionsMayStartAndKillTweens) {
    Fixture f;
    std::vector<std::string> order;
    int owner = 0;
    f.tweens.Wait(0.1f).OnComplete([&] {
        order.push_back("first");
        f.tweens.Kill(&owner);  // its completion is due this same frame: it must not run
        f.tweens.Wait(0.1f).OnComplete([&] { order.push_back("chained"); });
    });
    f.tweens.Wait(0.1f).Owner(&owner).OnComplete([&] { order.push_back("killed"); });
    f.Frames(6);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    // The chained wait starts in frame 6 and lasts 6 frames, so running to frame 13 leaves one
    // frame to spare.
    f.Frames(7);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "chained"}));
}

TEST(Tween, KillByOwnerRunsCompletionOnlyWhenAsked) {
    Fixture f;
    int owner = 0, other = 0;
    float a = 0, b = 0, c = 0;
    int completions = 0;
    f.tweens.Value(0.0f, 1.0f, 1.0f, [&](float x) { a = x; }).Owner(&owner).OnComplete([&] { ++completions; });
    f.tweens.Value(0.0f, 1.0f, 1.0f, [&](float x) { b = x; }).Owner(&owner).OnComplete([&] { ++completions; });
    f.tweens.Value(0.0f, 1.0f, 1.0f, [&](float x) { c = x; }).Owner(&other).OnComplete([&] { ++completions; });
    f.Frames(10);
    EXPECT_TRUE(f.tweens.IsTweening(&owner));
    f.tweens.Kill(&owner);
    EXPECT_FALSE(f.tweens.IsTweening(&owner));
    EXPECT_EQ(completions, 0);
    // The value after 10 frames. A killed tween leaves its target where it was, neither at the
    // start nor at the end.
    const float frozen = a;
    f.Frames(60);
    EXPECT_EQ(a, frozen);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(completions, 1);

    auto ref = f.tweens.Value(0.0f, 1.0f, 1.0f, [&](float x) { a = x; }).Owner(&owner).OnComplete([&] { ++completions; });
    // With true the tween jumps to its end value and runs its completion within the call, taking
    // the count from 1 to 2.
    f.tweens.Kill(&owner, true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(ref.IsActive());
    ref.Delay(1).Kill();  // a stale reference is harmless
    (void)b;
}

TEST(Tween, NamedTimersPauseAndRestartAfterCompleting) {
    Fixture f;
    float fill = -1;
    int timeouts = 0;
    // Keep holds the tween in the scheduler after it completes; without it a finished tween is
    // removed and the later Restart by name would have nothing to find.
    f.tweens.Value(1.0f, 0.0f, 1.0f, [&](float v) { fill = v; })
        .Name("BatterTimer").Easing(Ease::Linear).Keep().OnComplete([&] { ++timeouts; });
    f.Frames(30);
    EXPECT_NEAR(fill, 0.5f, 1e-4);
    f.tweens.Pause("BatterTimer");
    // Only 30 frames were left to run, so 100 would have ended the timer if the pause did not
    // hold.
    f.Frames(100);
    EXPECT_NEAR(fill, 0.5f, 1e-4);
    f.tweens.Play("BatterTimer");
    f.Frames(30);
    EXPECT_EQ(fill, 0.0f);
    EXPECT_EQ(timeouts, 1);
    EXPECT_TRUE(f.tweens.Has("BatterTimer"));  // kept after completing

    f.tweens.Restart("BatterTimer");
    // Restart writes the start value at once; no frame has passed since the call.
    EXPECT_EQ(fill, 1.0f);
    f.Frames(15);
    EXPECT_NEAR(fill, 0.75f, 1e-4);
    f.tweens.Restart("BatterTimer");  // restart while running: a full second again
    // 15 frames had run before this restart. Had they still counted, the timer would end after 45
    // more frames, well inside these 59.
    f.Frames(59);
    EXPECT_EQ(timeouts, 1);
    f.Frames(1);
    EXPECT_EQ(timeouts, 2);
}

TEST(Tween, NodeHelpersReachTheirTargetsAndDieWithTheNode) {
    Fixture f;
    Node root("root");
    // The parent's offset makes world and local positions differ: the world target (10, 5, 0) is
    // (0, 5, 0) locally.
    root.localPosition = {10, 0, 0};
    Node* n = root.CreateChild("tile");
    f.tweens.Move(n, {10, 5, 0}, 0.2f);                         // world target
    f.tweens.Scale(n, {2, 2, 2}, 0.2f).Delay(0.1f);
    f.tweens.RotateLocal(n, Node::EulerToQuat({0, 90, 0}), 0.2f);
    // 18 frames cover the longest of the three, the scale with 0.1 s of delay and 0.2 s of motion.
    f.Frames(18);
    EXPECT_NEAR(glm::distance(n->WorldPosition(), glm::vec3(10, 5, 0)), 0.0f, 1e-5);
    EXPECT_NEAR(glm::distance(n->localPosition, glm::vec3(0, 5, 0)), 0.0f, 1e-5);
    EXPECT_EQ(n->localScale, glm::vec3(2, 2, 2));
    // A quaternion and its negative are the same rotation, so the dot product is compared by
    // magnitude.
    EXPECT_NEAR(glm::abs(glm::dot(n->localRotation, Node::EulerToQuat({0, 90, 0}))), 1.0f, 1e-5);

    // The start value is read when the tween starts, after its delay.
    n->localPosition = {0, 0, 0};
    f.tweens.MoveLocal(n, {0, 0, 4}, 0.1f).Delay(0.1f).Easing(Ease::Linear);
    f.Frames(5);
    n->localPosition = {0, 0, 2};
    f.Frames(4);  // starts on the 6th frame from z = 2, halfway 3 frames later
    // Three of six frames from 2 to 4 give 3. A start value read when the tween was created would
    // run from 0 to 4 and give 2 here.
    EXPECT_NEAR(n->localPosition.z, 3.0f, 1e-4);

    bool completed = false;
    f.tweens.Move(n, {0, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
    Node* other = root.CreateChild("other");
    f.tweens.Move(other, {1, 1, 1}, 0.5f);
    // The unfinished MoveLocal and the two new moves. Destroying n removes the first two, leaving
    // only the one on other.
    EXPECT_EQ(f.tweens.Count(), 3u);
    root.Detach(n).reset();  // destroys the node
    EXPECT_EQ(f.tweens.Count(), 1u);
    f.Frames(60);
    EXPECT_FALSE(completed);
    // The target is a world position, so the parent's offset is taken off: (1, 1, 1) becomes (-9,
    // 1, 1) locally.
    EXPECT_EQ(other->localPosition, glm::vec3(1, 1, 1) - glm::vec3(10, 0, 0));
}

TEST(Tween, NodeOutlivingTheSchedulerIsSafe) {
    // Declared outside the block so that it is destroyed after the scheduler, with its tween still
    // unfinished.
    Node n("n");
    {
        FrameClock clock;
        Tweens tweens(clock);
        tweens.Scale(&n, {0, 0, 0}, 1.0f);
    }
    // n's destroy handler runs after the scheduler is gone; it must do nothing.
}
