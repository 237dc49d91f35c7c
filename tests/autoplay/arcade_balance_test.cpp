// The arcade's difficulty curve as the bots play it (through the automation protocol, from saves
// at the level): the expert wins the first levels and level 8 and brings the 200 of level 15
// within reach, the novice wins a new player's first round and not from the middle levels on,
// bringing in much less. A change to the machine (data/arcade.json, the physics) that flattens or
// breaks the curve fails here; the full table over 20 seeds per level is
// `quorbel --autoplay --arcade-levels 1-20 --skill all`.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "autoplay/play.h"
#include "autoplay/report.h"
#include "platform/core/worker_pool.h"

namespace {
using autoplay::Skill;

struct Level {
    Skill skill;
    int level;
    int fewestWins, mostWins;      // of kSeeds
    int fewestIngots, mostIngots;  // in the tray at the end of a round, on average
};
constexpr int kSeeds = 3;
}  // namespace

TEST(ArcadeBalance, TheCurveOfTheExpertAndTheNovice) {
    const std::vector<Level> levels = {
        {Skill::EXPERT, 1, 3, 3, 60, 80},    {Skill::EXPERT, 8, 2, 3, 130, 150},
        {Skill::EXPERT, 15, 0, 3, 150, 200}, {Skill::NOVICE, 1, 2, 3, 55, 80},
        {Skill::NOVICE, 8, 0, 0, 50, 100},   {Skill::NOVICE, 15, 0, 0, 50, 100},
    };
    std::vector<autoplay::PlayJob> jobs;
    for (const Level& l : levels)
        for (int run = 0; run < kSeeds; ++run) jobs.push_back({autoplay::PlayKind::ARCADE, l.level, run, l.skill, false});
    const auto outcomes = platform::RunInWorkers(6, jobs.size(), [&](size_t i) {
        return autoplay::ResultToLine(autoplay::Play(jobs[i], {}));
    }, nullptr);
    std::map<std::pair<Skill, int>, int> wins, collected;
    for (size_t i = 0; i < jobs.size(); ++i) {
        autoplay::PlayResult r;
        ASSERT_TRUE(outcomes[i].done && autoplay::ResultFromLine(outcomes[i].result, r)) << outcomes[i].crash;
        ASSERT_EQ(r.fault, "");
        wins[{jobs[i].skill, jobs[i].level}] += r.won;
        collected[{jobs[i].skill, jobs[i].level}] += r.collected;
    }
    for (const Level& l : levels) {
        const int w = wins[{l.skill, l.level}], ingots = collected[{l.skill, l.level}] / kSeeds;
        const std::string what = std::string(autoplay::SkillName(l.skill)) + " at arcade level " + std::to_string(l.level) +
                                 ": " + std::to_string(w) + " of " + std::to_string(kSeeds) + " won, " +
                                 std::to_string(ingots) + " ingots on average";
        EXPECT_GE(w, l.fewestWins) << what;
        EXPECT_LE(w, l.mostWins) << what;
        EXPECT_GE(ingots, l.fewestIngots) << what;
        EXPECT_LE(ingots, l.mostIngots) << what;
    }
    const int expert = collected[{Skill::EXPERT, 15}], novice = collected[{Skill::NOVICE, 15}];
    EXPECT_GT(expert, novice + 60 * kSeeds)
        << "skill shows in the ingots a round brings in";
}
