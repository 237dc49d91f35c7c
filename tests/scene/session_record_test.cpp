// Session records: a windowed-style session (uneven real frame times, window input, automation
// requests between frames, a trip to the background) replays headless to the identical state; a record cut inside a line
// (a crash or a kill while writing) replays up to its last whole frame.
#include "scene/session_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/core/lifecycle.h"
#include "program_command.h"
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

namespace {
const char* kStart =
    R"({"record":1,"seed":7,"now":"2024/10/5 12:00:00","channel":"","cheats":false,"data_dir":"","save":{}})";

fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / ("quorbel_record_" + name + "_" + std::to_string(::getpid()));
}
}  // namespace

// Every field is checked for its kind and range before anything is replayed; the message names
// the line and the field, and nothing throws.
TEST(SessionRecord, AMistypedOrDamagedLineIsNamed) {
    struct Case {
        std::string text;
        std::string error;  // a part of the message
    };
    const std::string start = std::string(kStart) + "\n";
    static const char kWithNul[] = "{\"dt\":0.016}\n{\"cmd\":{\"cmd\":\"st\0te\"}}\n";
    const Case cases[] = {
        {R"({"record":1,"seed":"x"})" "\n", R"(line 1: "seed" is not a whole number)"},
        {R"({"record":1,"seed":null})" "\n", R"(line 1: "seed" is not a whole number)"},
        {R"({"record":1,"seed":[1]})" "\n", R"(line 1: "seed" is not a whole number)"},
        {R"({"record":1,"seed":-1})" "\n", R"(line 1: "seed" is not a whole number)"},
        {R"({"record":1,"now":5})" "\n", R"(line 1: "now" is not a text)"},
        {R"({"record":1,"now":"2024/13/1"})" "\n", R"(line 1: "now" is not a date and time)"},
        {R"({"record":1,"channel":5})" "\n", R"(line 1: "channel" is not a text)"},
        {R"({"record":1,"cheats":"yes"})" "\n", R"(line 1: "cheats" is not true or false)"},
        {R"({"record":1,"data_dir":5})" "\n", R"(line 1: "data_dir" is not a text)"},
        {R"({"record":1,"save":[1]})" "\n", R"(line 1: "save" is not an object)"},
        {R"({"record":1,"save":{"Level":4294967296}})" "\n", R"(line 1: "save/Level" is neither)"},
        {R"({"record":1,"save":{"Level":true}})" "\n", R"(line 1: "save/Level" is neither)"},
        {R"({"record":"1"})" "\n", R"(line 1: "record" is not a format number)"},
        {R"({"record":2})" "\n", "in format 2, which this build does not read"},
        {R"({"record":0})" "\n", "in format 0, which this build does not read"},
        {start + R"({"life":{"event":"foreground","away":"x"}})" "\n", R"(line 2: "away" is not a number)"},
        {start + R"({"life":{"event":"foreground","away":-1}})" "\n", R"(line 2: "away" is not a number)"},
        {start + R"({"life":{"event":5}})" "\n", R"(line 2: "event" is not a text)"},
        {start + R"({"life":{"event":"sleep"}})" "\n", R"(line 2: "event" is not background)"},
        {start + R"({"life":{"event":"resize","width":0}})" "\n", R"(line 2: "width" is not a whole number)"},
        {start + R"({"life":{"event":"resize","height":1.5}})" "\n", R"(line 2: "height" is not a whole number)"},
        {start + R"({"life":"background"})" "\n", R"(line 2: "life" is not an object)"},
        {start + R"({"dt":"x"})" "\n", R"(line 2: "dt" is not a number)"},
        {start + R"({"dt":-0.1})" "\n", R"(line 2: "dt" is not a number from 0)"},
        {start + R"({"dt":1e30})" "\n", R"(line 2: "dt" is not a number from 0)"},
        {start + R"({"cmd":"state"})" "\n", R"(line 2: "cmd" is not a request object)"},
        {start + R"({"input":[["down","a",1]]})" "\n", R"(line 2: "input/0" is not a pointer or key event)"},
        {start + R"({"input":{}})" "\n", R"(line 2: "input" is not a list)"},
        {start + R"({"mystery":1})" "\n", "line 2 is not a frame, request, lifecycle or input line"},
        {start + "{\"dt\":0.016}\n{\"cmd\":{\"cmd\":\"state\"}}\n[1]\n", "line 4 is not a JSON object"},
        {start + "{\"dt\":0.01\n", "line 2 is not JSON"},
        {start + std::string(kWithNul, sizeof kWithNul - 1), "line 3 holds a NUL byte"},
        {start + "{\"cmd\":{\"cmd\":\"\xC3\x28\"}}\n", "line 2 is not valid UTF-8 text"},
        {start + "{\"cmd\":{\"cmd\":\"\xED\xA0\x80\"}}\n", "line 2 is not valid UTF-8 text"},  // a surrogate
        {"\xFF\xFE{}\n", "not a session record (line 1 is not valid UTF-8 text)"},
        {"{\"seed\":1}\n", "not a session record (its first line is not a record's start)"},
        {"", "not a session record (it has no whole start line)"},
        {"{\"record\":1", "not a session record (it has no whole start line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedRecord r = ParseSessionRecord(c.text);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }

    // Sound lines of every kind are read; a last line cut short, even inside a character, only
    // ends the record.
    const std::string sound = start + R"({"cmd":{"cmd":"state"}})" "\n" R"({"dt":0.0166})" "\n" +
                              R"({"life":{"event":"foreground","away":60}})" "\n" +
                              R"({"life":{"event":"resize","width":720,"height":1280}})" "\n" +
                              R"({"input":[["down",1,2],["key","Escape"]]})" "\n" + "{\"cmd\":{\"cmd\":\"\xE4\xB8";
    const ParsedRecord r = ParseSessionRecord(sound);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.truncated);
    ASSERT_EQ(r.steps.size(), 5u);
    EXPECT_EQ(r.seed, 7u);
    EXPECT_EQ(r.steps[2].seconds, 60.0);
    EXPECT_EQ(r.steps[3].width, 720);
    EXPECT_EQ(r.steps[4].events.size(), 2u);

    // Through the replay itself: refused with the file's name, never an abort.
    const fs::path file = TempPath("mistyped");
    std::ofstream(file) << R"({"record":1,"seed":"x"})" "\n";
    const ReplayOutcome out = ReplaySession(file.string(), "");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, file.string() + R"(: line 1: "seed" is not a whole number from 0 to 18446744073709551615)");
    fs::remove(file);
}

// A record is always a new file outside the save folder: whatever the path names already is
// left exactly as it was.
TEST(SessionRecord, TheRecordNeverOverwritesWhatThePathNames) {
    const fs::path dir = TempPath("paths");
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    std::ofstream(dir / "save" / "prefs.sqlite3") << "progress";
    std::ofstream(dir / "other.txt") << "precious";
    fs::create_symlink(dir / "other.txt", dir / "link.jsonl");
    fs::create_symlink(dir / "nowhere", dir / "dangling.jsonl");
    fs::create_symlink(dir / "save", dir / "save-link");
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir / "save" / "prefs.sqlite3", "inside the save folder"},
        {dir / "save" / "new.jsonl", "inside the save folder"},
        {dir / "save-link" / "new.jsonl", "inside the save folder"},
        {dir / "save" / ".." / "save" / "x", "inside the save folder"},
        {dir / "other.txt", "something is already there"},
        {dir / "link.jsonl", "something is already there"},
        {dir / "dangling.jsonl", "something is already there"},
        {dir, "something is already there"},
        {"/dev/full", "something is already there"},
        {dir / "missing" / "x.jsonl", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_EQ(SessionRecorder::Open(c.path.string(), (dir / "save").string(), &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    std::ifstream save(dir / "save" / "prefs.sqlite3"), other(dir / "other.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(save), {}), "progress");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "precious");

    // Through the scene: the start fails, naming the file.
    LaunchOptions o;
    o.headless = o.automate = true;
    o.saveDir = (dir / "save").string();
    o.recordFile = (dir / "save" / "prefs.sqlite3").string();
    MainScene scene(o, platform::Prefs::InMemory());
    EXPECT_NE(scene.startError.find("cannot write the record " + o.recordFile), std::string::npos) << scene.startError;
    fs::remove_all(dir);
}

// A write that fails (here a file size limit, as a full disk would) is reported, not dropped
// silently; the lines before it stay whole.
TEST(SessionRecord, AFailedWriteIsReported) {
    const fs::path file = TempPath("limit");
    fs::remove(file);
    auto recorder = SessionRecorder::Open(file.string(), "", nullptr);
    ASSERT_NE(recorder, nullptr);
    recorder->Frame(0.0166);
    EXPECT_EQ(recorder->WriteError(), "");

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 50; ++i) recorder->Frame(0.0166);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(recorder->WriteError().find("the record " + file.string() + " could not be written: File too large"),
              std::string::npos)
        << recorder->WriteError();
    recorder.reset();
    const ParsedRecord r = ParseSessionRecord(std::string(kStart) + "\n" + [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    EXPECT_EQ(r.error, "");
    EXPECT_GE(r.steps.size(), 1u);
    fs::remove(file);
}

// A replayed session with an arcade round and a trip to the background, in the game binary
// with leak detection on: under the asan preset LeakSanitizer fails the run on anything left
// at the end; in other builds it is a plain replay. The manifolds a world keeps after its last
// step are pinned down by PhysicsBody.AWorldDestroyedAfterAStepHoldsNoManifold.
TEST(SessionRecord, ALifecycleReplayInTheBinaryLeavesNothingBehind) {
    const fs::path dir = TempPath("binary");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path record = dir / "session.jsonl";
    {
        WindowedStyleSession s(record.string());
        Play(s);
    }
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=1 SDL_AUDIODRIVER=dummy " + GameCommand() + " --replay '" +
                            record.string() + "' > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream err(dir / "err.txt"), out(dir / "out.txt");
    const std::string errText(std::istreambuf_iterator<char>(err), {});
    const std::string outText(std::istreambuf_iterator<char>(out), {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errText.substr(0, 4000);
    EXPECT_EQ(errText.find("Sanitizer"), std::string::npos) << errText.substr(0, 4000);
    const Json state = Json::parse(outText, nullptr, false);
    EXPECT_EQ(state["ok"], true) << outText.substr(0, 400);
    EXPECT_GT(state.value("frame", 0), 500);
    fs::remove_all(dir);
}
