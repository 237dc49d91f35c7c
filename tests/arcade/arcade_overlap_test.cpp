// Nothing in the machine passes through anything: over played rounds (a quick player's busy
// machine and a slow one's settled heap), no ingot stays inside another ingot, a wall, the
// floor, the tray or the pusher. A fast landing may sink into what it hits until the solver
// has parted them, and the settling pile presses into what it lies on, for some frames; an
// ingot still a quarter of its thickness inside after a second is being carried into it.
#include <gtest/gtest.h>

#include <map>

#include "arcade_rig.h"

namespace {
constexpr float kMostOverlap = 0.1f;
constexpr int kMostFrames = 60;  // a second
}  // namespace

TEST(ArcadeOverlap, NoIngotStaysInsideAnythingOverPlayedRounds) {
    struct Case {
        uint64_t seed;
        double interval;  // seconds between swaps
    };
    for (Case c : {Case{1, 0.5}, Case{2, 2.0}}) {
        arcade_rig::Rig rig(c.seed, 20);  // the hardest target: the round runs its full minute
        rig.BeginRound();
        std::map<std::pair<const platform::Node*, const platform::Node*>, int> inside;  // frames in a row
        int longest = 0;
        std::string worst;
        auto check = [&](double t) {
            std::map<std::pair<const platform::Node*, const platform::Node*>, int> now;
            for (const auto& o : rig.arcade->Physics().Overlaps(kMostOverlap)) {
                const int frames = now[{o.a, o.b}] = inside[{o.a, o.b}] + 1;
                if (frames > longest) {
                    longest = frames;
                    worst = o.a->name + " in " + o.b->name + " by " + std::to_string(o.depth) + " at " +
                            std::to_string(t) + " s of play";
                }
            }
            inside.swap(now);
        };
        // The opening drop: 200 ingots thrown in at speed, the heap still settling.
        ASSERT_TRUE(rig.RunUntilGame());
        double next = 0;
        const int frames = static_cast<int>(rig.arcade->timer * 60.0);
        for (int f = 0; f < frames && GameMgr::CompareState(GAME_STATE::GAME); ++f) {
            const double t = f / 60.0;
            if (t >= next) {
                if (auto s = arcade_rig::FindAcceptedSwap(*rig.arcade)) rig.Drag(s->from, s->to), f += 2;
                next = t + c.interval;
            }
            rig.app.Frame();
            check(t);
        }
        EXPECT_LE(longest, kMostFrames) << "seed " << c.seed << ", a swap every " << c.interval << " s: " << longest
                                        << " frames, " << worst;
    }
}
