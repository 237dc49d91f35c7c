// Nothing in the machine passes through anything, checked at every frame of played rounds
// (the bots' expert and novice, from the opening drop to the end): no ingot ever enters the
// pusher by more than 0.05; a fast landing in the moving pile sinks into an ingot, the floor,
// the tray or a wall by at most kDeepestLanding for a few frames, and no pair stays more
// than 0.05 inside each other for longer than kLongestInside (an ingot carried into another).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include <glm/gtc/matrix_inverse.hpp>

#include "arcade_rig.h"

namespace {
constexpr float kMostOverlap = 0.05f;
constexpr float kDeepestLanding = 0.3f;
constexpr double kLongestInside = 1.0;  // seconds

// What a body in the machine is, for the report.
std::string Kind(const platform::Node* n) {
    if (n->tag == ARCADE_GOLD_TAG) return "ingot";
    if (n->name == "ArcadeBoard") return "floor";
    if (n->name == "ArcadePiston") return "pusher";
    if (n->name == "ArcadeTray") return "tray";
    if (n->name == "ArcadeTile") return "tile";
    return "wall";
}

// Watches every frame of a round for bodies inside each other deeper than kMostOverlap: the
// deepest per kind of pair, and each time a pair went in, what its bodies were doing.
struct Watch {
    explicit Watch(arcade_rig::Rig& r) : rig(r) {}
    arcade_rig::Rig& rig;
    std::map<std::string, float> deepest;  // per kind of pair, any depth
    std::map<const platform::Node*, double> born;
    struct Event {
        double from = 0, to = 0;
        float depth = 0;
        std::string doing;
        bool spawned = false;  // the pair was in when the newer one appeared
    };
    double longest = 0;  // seconds a pair stayed deeper than kMostOverlap, spawned ones aside
    bool JustBorn(const platform::Node* n, double t) const {
        auto it = born.find(n);
        return it != born.end() && t - it->second < 1.5 / 60;
    }
    std::map<std::pair<const platform::Node*, const platform::Node*>, Event> open;
    std::vector<Event> events;
    size_t seen = 0;
    std::map<const platform::Node*, glm::vec3> lastPos;

    glm::vec3 InMachine(const platform::Node* n) const {
        const platform::Node* machine = rig.sceneRoot.FindDeep("ArcadeMachine");
        return glm::vec3(glm::inverse(machine->WorldMatrix()) * glm::vec4(n->WorldPosition(), 1));
    }
    std::string Doing(const platform::Node* n, double t) {
        if (n->tag != ARCADE_GOLD_TAG) return Kind(n) + (n->name != Kind(n) ? " " + n->name : "");
        const platform::RigidBody* b = rig.arcade->Physics().BodyOf(n);
        const glm::vec3 p = InMachine(n);
        const bool moved = lastPos.count(n) && glm::length(lastPos[n] - p) > 1e-5f;
        char s[200];
        std::snprintf(s, sizeof s, "ingot age %.2f s at (%.2f %.2f %.2f) speed %.2f %s", t - born[n], p.x, p.y, p.z,
                      glm::length(b->Velocity()), b->IsSleeping() ? (moved ? "riding" : "asleep") : "awake");
        return s;
    }
    void Frame(double t) {
        for (; seen < rig.arcade->goldObjs.size(); ++seen) born[rig.arcade->goldObjs[seen]] = t;
        std::map<std::pair<const platform::Node*, const platform::Node*>, Event> now;
        for (const auto& o : rig.arcade->Physics().Overlaps(0.0f)) {
            const std::string ka = Kind(o.a), kb = Kind(o.b);
            std::string kind = ka < kb ? ka + "-" + kb : kb + "-" + ka;
            if (o.depth > kMostOverlap) {
                auto it = open.find({o.a, o.b});
                Event e = it == open.end() ? Event{t, t, 0, "", JustBorn(o.a, t) || JustBorn(o.b, t)} : it->second;
                e.to = t;
                if (o.depth > e.depth) e.depth = o.depth, e.doing = Doing(o.a, t) + " / " + Doing(o.b, t);
                if (!e.spawned) longest = std::max(longest, e.to - e.from);
                if (e.spawned) kind += " spawned inside";
                now[{o.a, o.b}] = e;
            }
            deepest[kind] = std::max(deepest[kind], o.depth);
        }
        for (auto& [k, e] : open)
            if (!now.count(k)) events.push_back(e);
        open.swap(now);
        for (const platform::Node* n : rig.arcade->goldObjs) lastPos[n] = InMachine(n);
    }
    float Deepest(const std::string& kind) const {
        auto it = deepest.find(kind);
        return it == deepest.end() ? 0.0f : it->second;
    }
    float Worst() const {
        float w = 0;
        for (auto& [k, d] : deepest) w = std::max(w, d);
        return w;
    }
    std::string Report() {
        for (auto& [k, e] : open) events.push_back(e);
        open.clear();
        std::string s;
        for (auto& [k, d] : deepest) s += "  " + k + " " + std::to_string(d) + "\n";
        for (const Event& e : events) {
            char line[400];
            std::snprintf(line, sizeof line, "  %.3f deep, %.2f-%.2f s: %s%s\n", e.depth, e.from, e.to, e.doing.c_str(),
                          e.spawned ? " (spawned inside)" : "");
            s += line;
        }
        return s;
    }
};

// Plays one round at an arcade level as a skill of the bots, watching every frame from the
// opening drop on.
Watch PlayWatched(arcade_rig::Rig& rig, autoplay::Skill skill, uint64_t seed) {
    Watch w(rig);
    rig.BeginRound();
    double t = 0;
    for (; t < 10 && !GameMgr::CompareState(GAME_STATE::GAME); t += platform::App::kFrameSeconds) {
        rig.app.Frame();
        w.Frame(t);
    }
    arcade_rig::PlayAs(rig, skill, seed, rig.arcade->timer + 1.0, [&](double played) { w.Frame(t + played); });
    return w;
}
}  // namespace

TEST(ArcadeOverlap, NothingIsEverInsideAnythingOverPlayedRounds) {
    struct Case {
        autoplay::Skill skill;
        int level;
        uint64_t seed;
    };
    // A quick player's busy machine at a low target, a slow one's settling heap at a high one.
    for (Case c : {Case{autoplay::Skill::EXPERT, 3, 1}, Case{autoplay::Skill::NOVICE, 16, 3}}) {
        arcade_rig::Rig rig(c.seed, c.level);
        Watch w = PlayWatched(rig, c.skill, c.seed);
        const std::string round = std::string(autoplay::SkillName(c.skill)) + " at arcade level " +
                                  std::to_string(c.level) + ", seed " + std::to_string(c.seed);
        std::printf("%s: deepest %.3f, longest %.2f s\n", round.c_str(), w.Worst(), w.longest);
        EXPECT_LE(w.Deepest("ingot-pusher"), kMostOverlap) << round << ":\n" << w.Report();
        EXPECT_LE(w.Worst(), kDeepestLanding) << round << ":\n" << w.Report();
        EXPECT_LE(w.longest, kLongestInside) << round << ":\n" << w.Report();
    }
}

// The full sweep, run by hand: --gtest_also_run_disabled_tests --gtest_filter='*Sweep*'
// (QUORBEL_OVERLAP_ROUNDS sets how many rounds, 50 by default, QUORBEL_OVERLAP_FIRST the first
// one; QUORBEL_OVERLAP_EVENTS lists every
// time a pair went in deeper than kMostOverlap, with what its bodies were doing).
TEST(ArcadeOverlap, DISABLED_Sweep) {
    const int rounds = std::getenv("QUORBEL_OVERLAP_ROUNDS") ? std::atoi(std::getenv("QUORBEL_OVERLAP_ROUNDS")) : 50;
    const int first = std::getenv("QUORBEL_OVERLAP_FIRST") ? std::atoi(std::getenv("QUORBEL_OVERLAP_FIRST")) : 0;
    std::map<std::string, float> deepest;
    double longest = 0;
    for (int i = first; i < first + rounds; ++i) {
        const autoplay::Skill skill = i % 2 ? autoplay::Skill::NOVICE : autoplay::Skill::EXPERT;
        const int level = 1 + (i / 2) % 20;
        const uint64_t seed = 100 + i;
        arcade_rig::Rig rig(seed, level);
        Watch w = PlayWatched(rig, skill, seed);
        for (auto& [k, d] : w.deepest) deepest[k] = std::max(deepest[k], d);
        longest = std::max(longest, w.longest);
        std::printf("%s level %d seed %llu: deepest %.3f, longest %.2f s, %d collected\n%s", autoplay::SkillName(skill),
                    level, (unsigned long long)seed, w.Worst(), w.longest, rig.arcade->collection.Count(),
                    std::getenv("QUORBEL_OVERLAP_EVENTS") ? w.Report().c_str() : "");
        std::fflush(stdout);
    }
    std::printf("deepest over %d rounds, per kind of pair (longest inside deeper than %.2f: %.2f s):\n", rounds,
                kMostOverlap, longest);
    for (auto& [k, d] : deepest) std::printf("  %-28s %.3f\n", k.c_str(), d);
}
