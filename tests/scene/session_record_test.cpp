// Session records: a windowed-style session (uneven real frame times, window input, automation
// requests between frames, a trip to the background) replays headless to the identical state; a record cut inside a line
// (a crash or a kill while writing) replays up to its last whole frame.
#include "scene/session_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/lifecycle.h"
#include "platform/store/prefs.h"
#include "scene/app_lifecycle.h"
#include "scene/main_scene.h"

namespace {
using Json = Automation::Json;
namespace fs = std::filesystem;

struct WindowedStyleSession {
    std::unique_ptr<MainScene> scene;
    double t = 0;
    explicit WindowedStyleSession(const std::string& record) {
        LaunchOptions o;
        o.headless = false;  // frames take the real times handed in, as in a window
        o.automate = true;
        o.seed = 99;
        o.now = platform::DateTime{2025, 3, 1, 23, 59, 50};  // a day passes during the session
        o.recordFile = record;
        auto store = platform::Prefs::InMemory();
        store->SetInt("TotalStars", 41);  // the save as it was is part of the record
        scene = std::make_unique<MainScene>(o, std::move(store));
        EXPECT_EQ(scene->startError, "");
    }
    Json Ask(const Json& r) { return scene->automation.Handle(r); }
    // Frames of uneven length, as a window's would be (a stall of 0.4 s among them).
    void Frames(int n) {
        static const double kSteps[] = {0.0161, 0.0213, 0.0095, 0.0334, 0.0167, 0.4, 0.0071};
        for (int i = 0; i < n; ++i) scene->app.Frame(kSteps[(frame++) % 7]);
    }
    // A finger as the window reports it: into the input queue and into the record.
    void Window(const std::vector<platform::InputEvent>& events) {
        for (auto& e : events) scene->input.Push(e);
        scene->recorder->Input(events);
    }
    int frame = 0;
};

// Drags across the arcade grid by window input: the first launch opens on the arcade round.
void Play(WindowedStyleSession& s) {
    s.Frames(240);
    Json st = s.Ask({{"cmd", "state"}});
    ASSERT_EQ(st["mode"], "ARCADE") << st.dump();
    for (int k = 0; k < 12; ++k) {
        st = s.Ask({{"cmd", "state"}});
        if (!st.contains("arcade")) break;
        const Json& cells = st["arcade"]["cells"];
        const Json& a = cells[(k * 7) % 80];
        const Json& b = cells[(k * 7) % 80 + 1];
        s.Window({platform::PointerDown{a[0].get<float>(), a[1].get<float>()}});
        s.Frames(3);
        s.Window({platform::PointerMove{b[0].get<float>(), b[1].get<float>()}, platform::PointerUp{b[0].get<float>(), b[1].get<float>()}});
        s.Frames(20);
    }
    // Sent away for an hour and a half the frames never saw, then back.
    platform::Lifecycle& life = s.scene->lifecycle->Events();
    double system = 1000;
    life.systemSeconds = [&system] { return system; };
    life.EnterBackground();
    system += 5400;
    life.EnterForeground();
    life.systemSeconds = nullptr;
    s.Frames(10);
    s.Ask({{"cmd", "clock"}, {"advance", 3600}});
    s.Ask({{"cmd", "step"}, {"seconds", 1.5}});
    s.Frames(30);
}
}  // namespace

TEST(SessionRecord, WindowedStyleSessionReplaysToTheIdenticalState) {
    const fs::path record = fs::temp_directory_path() / ("quorbel_record_windowed_" + std::to_string(::getpid()) + ".jsonl");
    Json live;
    {
        WindowedStyleSession s(record.string());
        Play(s);
        live = s.Ask({{"cmd", "state"}});
    }
    const ReplayOutcome r = ReplaySession(record.string(), "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.state, live);
    EXPECT_GT(live["frame"].get<int>(), 500);
    EXPECT_EQ(r.state["total_stars"], 41);
    fs::remove(record);
}

TEST(SessionRecord, ACutRecordReplaysToItsLastWholeFrame) {
    const fs::path record = fs::temp_directory_path() / ("quorbel_record_cut_" + std::to_string(::getpid()) + ".jsonl");
    Json atCut;
    uintmax_t cutAt = 0;
    {
        WindowedStyleSession s(record.string());
        s.Frames(300);
        atCut = s.Ask({{"cmd", "state"}});  // recorded too: a request that changes nothing
        cutAt = fs::file_size(record);      // every line so far is on disk
        s.Frames(200);
    }
    // The crash came while the next line was half written.
    fs::resize_file(record, cutAt + 9);
    const ReplayOutcome r = ReplaySession(record.string(), "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.frames, 300u);
    EXPECT_EQ(r.state, atCut);

    std::ofstream(record) << "{\"dt\":0.016}\n";
    EXPECT_FALSE(ReplaySession(record.string(), "").ok) << "a file without a start line is refused";
    EXPECT_FALSE(ReplaySession((record.string() + ".missing"), "").ok);
    fs::remove(record);
}
