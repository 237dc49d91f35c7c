// End to end through the automation protocol: a fresh install loads into the arcade round,
// accepted swaps are made by pointer drags on the reported cells, and the round ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/store/prefs.h"
#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;

Json Ask(MainScene& scene, const Json& req) {
    Json j = Json::parse(scene.automation.HandleLine(req.dump()), nullptr, false);
    EXPECT_EQ(j["ok"], true) << req.dump() << " -> " << j.dump();
    return j;
}

// A neighbouring pair whose exchange lines up three, read from the reported grid alone.
std::optional<std::pair<int, int>> FindSwap(const Json& grid) {
    auto face = [&](int x, int y) -> std::string {
        if (x < 0 || x > 9 || y < 0 || y > 7) return "NONE";
        return grid[y * 10 + x].get<std::string>();
    };
    auto lines = [&](std::vector<std::string> g, int x, int y) {
        auto at = [&](int cx, int cy) { return cx < 0 || cx > 9 || cy < 0 || cy > 7 ? std::string("NONE") : g[cy * 10 + cx]; };
        const std::string f = at(x, y);
        if (f == "NONE") return false;
        int h = 1, v = 1;
        for (int i = x - 1; at(i, y) == f; --i) ++h;
        for (int i = x + 1; at(i, y) == f; ++i) ++h;
        for (int i = y - 1; at(x, i) == f; --i) ++v;
        for (int i = y + 1; at(x, i) == f; ++i) ++v;
        return h >= 3 || v >= 3;
    };
    std::vector<std::string> g;
    for (const Json& f : grid) g.push_back(f.get<std::string>());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx > 9 || ny > 7 || face(x, y) == "NONE" || face(nx, ny) == "NONE") continue;
                std::vector<std::string> s = g;
                std::swap(s[y * 10 + x], s[ny * 10 + nx]);
                if (lines(s, x, y) || lines(s, nx, ny)) return std::pair{y * 10 + x, ny * 10 + nx};
            }
    return std::nullopt;
}
}  // namespace

TEST(FirstLaunchArcade, LoadsIntoTheRoundSwapsByDragAndEndsWithAResult) {
    LaunchOptions o;
    o.headless = o.automate = true;
    MainScene scene(o, platform::Prefs::InMemory());
    ASSERT_TRUE(scene.startError.empty()) << scene.startError;

    // Loading bar (1 s) and the curtain (1.5 s): the round is laid out, the drop is under way.
    Ask(scene, {{"cmd", "step"}, {"seconds", 3.0}});
    Json s = Ask(scene, {{"cmd", "state"}});
    ASSERT_EQ(s["mode"], "ARCADE") << s.dump();
    ASSERT_TRUE(s.contains("arcade"));
    EXPECT_EQ(s["arcade"]["target"], 60);
    ASSERT_EQ(s["arcade"]["grid"].size(), 80u);
    ASSERT_EQ(s["arcade"]["cells"].size(), 80u);
    for (const Json& f : s["arcade"]["grid"]) EXPECT_NE(f, "NONE");

    // The opening drop ends and play begins.
    Ask(scene, {{"cmd", "step"}, {"seconds", 3.0}});
    s = Ask(scene, {{"cmd", "state"}});
    ASSERT_EQ(s["state"], "GAME");

    int swaps = 0;
    for (int round = 0; round < 200 && s["state"] == "GAME"; ++round) {
        auto swap = FindSwap(s["arcade"]["grid"]);
        if (!swap) {
            Ask(scene, {{"cmd", "step"}, {"seconds", 1.0}});
        } else {
            const Json& a = s["arcade"]["cells"][swap->first];
            const Json& b = s["arcade"]["cells"][swap->second];
            const int emptyBefore = static_cast<int>(std::count(s["arcade"]["grid"].begin(), s["arcade"]["grid"].end(), "NONE"));
            Ask(scene, {{"cmd", "pointer"}, {"action", "down"}, {"x", a[0]}, {"y", a[1]}});
            Ask(scene, {{"cmd", "pointer"}, {"action", "move"}, {"x", b[0]}, {"y", b[1]}});
            Ask(scene, {{"cmd", "pointer"}, {"action", "up"}, {"x", b[0]}, {"y", b[1]}});
            Ask(scene, {{"cmd", "step"}, {"seconds", 0.5}});
            s = Ask(scene, {{"cmd", "state"}});
            const int emptyAfter = static_cast<int>(std::count(s["arcade"]["grid"].begin(), s["arcade"]["grid"].end(), "NONE"));
            EXPECT_GE(emptyAfter, emptyBefore + 3) << "an accepted swap removes a line";
            ++swaps;
            continue;
        }
        s = Ask(scene, {{"cmd", "state"}});
    }
    EXPECT_GE(swaps, 5);
    // Whatever the outcome, the round ends with its result within the minute.
    Ask(scene, {{"cmd", "step"}, {"seconds", 65.0}});
    s = Ask(scene, {{"cmd", "state"}});
    EXPECT_EQ(s["state"], "RESULT");
    EXPECT_GT(s["arcade"]["collected"].get<int>(), 0);
    // A win is reported before the clock runs out; a loss when it reaches zero.
    const bool won = s["arcade"]["collected"].get<int>() >= s["arcade"]["target"].get<int>();
    EXPECT_TRUE(won || s["arcade"]["timer"].get<float>() <= 0.0f) << s["arcade"].dump();
}
