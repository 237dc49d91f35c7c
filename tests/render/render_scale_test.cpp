// The 3D pass's scale controller: down when the pass runs over its budget, up again with
// hysteresis, never under the floor, still on a GPU or with multisampling, and settling on
// machines of any speed without hopping between scales.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/render/render_scale.h"

using platform::render::RenderScaleController;
using platform::render::RenderScaleTuning;

namespace {

void Feed(RenderScaleController& c, double ms, int frames) {
    for (int i = 0; i < frames; ++i) c.AddFrame(ms);
}

TEST(RenderScale, DisabledStaysAtFullSizeWhateverTheCost) {
    RenderScaleController c(false);
    Feed(c, 200.0, 500);
    EXPECT_EQ(c.Scale(), 1.0f);
    EXPECT_FALSE(c.Enabled());
}

TEST(RenderScale, StepsDownOnceItHasSeenEnoughFramesOverTheBudget) {
    RenderScaleTuning t;
    RenderScaleController c(true, t);
    Feed(c, 1.5 * t.budgetMs, t.samples - 1);
    EXPECT_EQ(c.Scale(), 1.0f) << "one frame short of a decision";
    c.AddFrame(1.5 * t.budgetMs);
    // A pass 1.5x over aims at sqrt(0.9 / 1.5) = 0.77 of the size: 0.75 on the grid.
    EXPECT_EQ(c.Scale(), 0.75f);
    EXPECT_EQ(c.FramesAtScale(), 0);

    // Just over the budget is still over: at least one step down.
    RenderScaleController d(true, t);
    Feed(d, t.budgetMs * 1.01, t.samples);
    EXPECT_EQ(d.Scale(), 1.0f - t.step);
}

TEST(RenderScale, NeverGoesUnderTheFloor) {
    for (float floor : {0.5f, 0.6f}) {
        RenderScaleTuning t;
        t.floor = floor;
        RenderScaleController c(true, t);
        Feed(c, 20.0 * t.budgetMs, 200);
        EXPECT_FLOAT_EQ(c.Scale(), floor);
    }
}

TEST(RenderScale, OneSlowFrameAmongQuickOnesMovesNothing) {
    RenderScaleTuning t;
    RenderScaleController c(true, t);
    for (int i = 0; i < 100; ++i) c.AddFrame(i % 10 == 5 ? 10.0 * t.budgetMs : 0.3 * t.budgetMs);
    EXPECT_EQ(c.Scale(), 1.0f);
}

TEST(RenderScale, StepsBackUpOnlyAfterTheHoldAndOnlyWithRoomToSpare) {
    RenderScaleTuning t;
    RenderScaleController c(true, t);
    Feed(c, 10.0 * t.budgetMs, 2);  // far over twice: down at once
    ASSERT_EQ(c.Scale(), t.floor);
    // The load is gone, but the hold after a step down keeps the scale a while.
    Feed(c, 0.1 * t.budgetMs, t.holdAfterDown - 1);
    EXPECT_EQ(c.Scale(), t.floor);
    c.AddFrame(0.1 * t.budgetMs);
    EXPECT_EQ(c.Scale(), t.floor + t.step) << "one step up once the hold is over";
    // Steps up go one at a time, each after a fresh look.
    Feed(c, 0.1 * t.budgetMs, t.samples - 1);
    EXPECT_EQ(c.Scale(), t.floor + t.step);
    Feed(c, 0.1 * t.budgetMs, 200);
    EXPECT_EQ(c.Scale(), 1.0f);

    // Within the budget, but a step up would promise more than its share: stays.
    RenderScaleController e(true, t);
    Feed(e, 10.0 * t.budgetMs, t.samples);
    ASSERT_EQ(e.Scale(), t.floor);
    const double upRatio = std::pow((t.floor + t.step) / t.floor, 2.0);
    Feed(e, 1.02 * t.upShare * t.budgetMs / upRatio, 1000);
    EXPECT_EQ(e.Scale(), t.floor);
}

// Where most frames are drawn again only in part, measured frames are few: two far over the
// budget in a row step down at once, one alone does not; frames drawn in part are no samples
// but count towards the hold after a step down.
TEST(RenderScale, RareMeasuredFramesFarOverTheBudgetStepDownAtOnce) {
    RenderScaleTuning t;
    RenderScaleController c(true, t);
    c.AddFrame(4.5 * t.budgetMs);
    for (int i = 0; i < 50; ++i) c.AddFrame(20.0 * t.budgetMs, false);
    EXPECT_EQ(c.Scale(), 1.0f) << "one measured frame, and frames drawn in part";
    c.AddFrame(1.5 * t.budgetMs);
    c.AddFrame(4.5 * t.budgetMs);
    EXPECT_EQ(c.Scale(), 1.0f) << "not twice in a row";
    c.AddFrame(4.5 * t.budgetMs);
    // Aimed at sqrt(0.9 / 4.5) = 0.45 of the size: the floor.
    EXPECT_EQ(c.Scale(), t.floor);

    // Quick frames drawn in part run the hold out; the step up waits for measured ones.
    for (int i = 0; i < t.holdAfterDown; ++i) c.AddFrame(0.05 * t.budgetMs, false);
    EXPECT_EQ(c.Scale(), t.floor);
    Feed(c, 0.1 * t.budgetMs, t.samples);
    EXPECT_EQ(c.Scale(), t.floor + t.step);
}

// A machine whose pass costs a fixed part plus a part that follows the pixels: the scale
// settles after a few changes and stays there, within the budget wherever the floor allows.
TEST(RenderScale, SettlesWithoutHoppingOnMachinesOfEverySpeed) {
    struct Machine {
        const char* name;
        double fixedMs, fullSizeMs;  // the pass at scale 1 costs fixed + full size
        float settlesAt;             // 0: anywhere within the budget
    };
    const Machine machines[] = {
        {"keeps up at full size", 1.0, 5.0, 1.0f},
        {"just too slow", 1.0, 8.5, 0.0f},
        {"three times too slow", 1.0, 24.0, 0.0f},
        {"hopeless", 8.0, 80.0, 0.5f},
    };
    const RenderScaleTuning t;
    for (const Machine& m : machines) {
        SCOPED_TRACE(m.name);
        RenderScaleController c(true, t);
        // A little jitter, as on a real machine.
        int changes = 0;
        float last = c.Scale();
        for (int i = 0; i < 3000; ++i) {
            const double s = c.Scale();
            const double jitter = 1.0 + 0.05 * std::sin(i * 1.7);
            c.AddFrame((m.fixedMs + m.fullSizeMs * s * s) * jitter);
            if (c.Scale() != last) {
                ++changes;
                last = c.Scale();
            }
        }
        EXPECT_LE(changes, 3);
        if (m.settlesAt > 0.0f) {
            EXPECT_EQ(c.Scale(), m.settlesAt);
        } else {
            const double s = c.Scale();
            EXPECT_LE(m.fixedMs + m.fullSizeMs * s * s, t.budgetMs * 1.05);
            // And not needlessly small: the next step up would not have fitted with room.
            const double up = std::min(1.0, s + t.step);
            EXPECT_GE(m.fixedMs + m.fullSizeMs * up * up, t.upShare * t.budgetMs * 0.95);
        }
    }
}

}  // namespace
