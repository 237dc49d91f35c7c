// The automation protocol in process (one line in, one line out) and through the real binary.
#include "scene/automation.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "program_command.h"
#include "scene/main_scene.h"

using Json = Automation::Json;

namespace {
struct SceneFixture : ::testing::Test {
    std::unique_ptr<MainScene> scene;
    // Each test gets its own scene with preferences held in memory, so nothing set by one test
    // reaches the next.
    void SetUp() override {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
    }
    // Sends one request and checks what holds for every answer: a single line, a JSON object, an
    // "ok" field. Parsing runs with exceptions off, so a malformed answer becomes a discarded
    // value that fails the object check and is printed, and doesn't throw.
    Json Ask(const std::string& line) {
        const std::string answer = scene->automation.HandleLine(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        Json j = Json::parse(answer, nullptr, false);
        EXPECT_TRUE(j.is_object()) << answer;
        EXPECT_TRUE(j.contains("ok")) << answer;
        return j;
    }
    void ExpectError(const std::string& line, const std::string& fragment) {
        Json j = Ask(line);
        EXPECT_EQ(j["ok"], false) << line;
        // Stops here if the error isn't a text, since the conversion on the next line would throw.
        ASSERT_TRUE(j["error"].is_string()) << line;
        const std::string e = j["error"];
        EXPECT_NE(e.find(fragment), std::string::npos) << line << " -> " << e;
        EXPECT_EQ(e.back(), '.') << "an error is a sentence: " << e;
    }
};
}  // namespace

// All the bad lines go to the same scene, so the closing state request also proves that none of
// them broke the session or ended it.
TEST_F(SceneFixture, BadLinesGetErrorAnswersAndTheSessionGoesOn) {
    ExpectError("{not json", "could not be parsed");
    ExpectError("", "could not be parsed");
    ExpectError("[1,2]", "must be a JSON object");
    ExpectError("{}", "\"cmd\" is missing");
    ExpectError(R"({"cmd":5})", "\"cmd\" must be a text, not a number");
    ExpectError(R"({"cmd":"dance"})", "no command \"dance\"");
    ExpectError(R"({"cmd":"step"})", "\"seconds\" is missing");
    ExpectError(R"({"cmd":"step","seconds":"1"})", "must be a number, not a text");
    ExpectError(R"({"cmd":"step","seconds":true})", "must be a number, not a boolean");
    ExpectError(R"({"cmd":"step","seconds":-1})", "between 0 and 3600");
    ExpectError(R"({"cmd":"clock","now":"2024/13/40 25:00:00"})", "such as");
    ExpectError(R"({"cmd":"clock","now":"2024/10/5 1:00:00","advance":1})", "not both");
    ExpectError(R"({"cmd":"clock","advance":"soon"})", "must be a number");
    ExpectError(R"({"cmd":"tap"})", "\"tile\" is missing");
    ExpectError(R"({"cmd":"video","outcome":"maybe"})", "\"watched\" or \"skipped\"");
    ExpectError(R"({"cmd":"click"})", "\"button\" is missing");
    ExpectError(R"({"cmd":"click","button":"NoSuchButton"})", "NoSuchButton");
    ExpectError(R"({"cmd":"pointer","x":1,"y":2})", "\"action\" is missing");
    ExpectError(R"({"cmd":"pointer","action":"tap","x":1,"y":2})", "\"down\", \"move\" or \"up\"");
    ExpectError(R"({"cmd":"pointer","action":"down","y":2})", "\"x\" is missing");
    ExpectError(R"({"cmd":"key"})", "\"key\" is missing");
    ExpectError(R"({"cmd":"key","key":"F5"})", "\"Escape\" or \"Delete\"");
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["ok"], true);
    EXPECT_FALSE(scene->automation.QuitRequested());
}

TEST_F(SceneFixture, StepStateClockRoundTrips) {
    // The answer is compared as text: rfind from position 0 can match only at the very start, so
    // this is a prefix test. It fixes the order of the built-in fields and leaves open what
    // follows them.
    Json s = Ask(R"({"cmd":"state"})");
    // The built-in fields come first; the subsystems add theirs after them.
    EXPECT_EQ(s.dump().rfind(R"({"ok":true,"frame":0,"real_time":0.0,"game_time":0.0,"now":"2024/10/5 12:00:00",)", 0), 0u)
        << s.dump();

    // Stepping runs at 60 frames a second: 0.5 s gives 30 frames and 2 s gives 120, which add up
    // to the 150 frames and 2.5 s checked below.
    EXPECT_EQ(Ask(R"({"cmd":"step","seconds":0.5})")["frames"], 30);
    EXPECT_EQ(Ask(R"({"cmd":"step","seconds":2})")["frames"], 120);
    s = Ask(R"({"cmd":"state"})");
    EXPECT_EQ(s["frame"], 150);
    EXPECT_NEAR(s["real_time"].get<double>(), 2.5, 1e-9);

    EXPECT_EQ(Ask(R"({"cmd":"clock","now":"2024/12/31 23:59:58"})")["now"], "2024/12/31 23:59:58");
    // 86400 seconds are one day, which here also crosses the year. Month and day are written
    // without leading zeros.
    EXPECT_EQ(Ask(R"({"cmd":"clock","advance":86400})")["now"], "2025/1/1 23:59:58");
    Ask(R"({"cmd":"step","seconds":3})");  // the wall clock runs with real time
    // 23:59:58 plus the 3 seconds stepped is 0:00:01 on the next day.
    EXPECT_EQ(Ask(R"({"cmd":"clock"})")["now"], "2025/1/2 0:00:01");

    // Contributors add fields after the built-in ones.
    scene->automation.AddStateContributor([](Json& st) { st["mode"] = "GAME"; });
    EXPECT_EQ(Ask(R"({"cmd":"state"})")["mode"], "GAME");
}

TEST_F(SceneFixture, PrefsEventsAndQuit) {
    scene->prefs->SetInt("TotalStars", 42);
    scene->prefs->SetString("Language", "en");
    Json p = Ask(R"({"cmd":"prefs"})");
    EXPECT_EQ(p["prefs"]["TotalStars"], 42);
    // Checked apart from the value, because the JSON library counts 42 and 42.0 as equal.
    EXPECT_TRUE(p["prefs"]["TotalStars"].is_number_integer());
    EXPECT_EQ(p["prefs"]["Language"], "en");

    std::vector<std::string> sounds = {"Click"};
    // The source hands over what has gathered and empties it, which is what makes a second request
    // come back empty. It holds a reference to the local vector, so events may be asked for only
    // while that vector lives.
    scene->automation.AddEventSource("sounds", [&] {
        Json out = sounds;
        sounds.clear();
        return out;
    });
    // Takes away the log lines of the start-up and the first "Click" as well, so the next answer
    // holds only what is added from here on.
    Ask(R"({"cmd":"events"})");  // the start-up lines
    sounds = {"Click"};
    platform::Log::Always("一行 7");
    Json e = Ask(R"({"cmd":"events"})");
    EXPECT_EQ(e["sounds"].dump(), R"(["Click"])");
    EXPECT_EQ(e["log"].dump(), R"(["一行 7"])");
    e = Ask(R"({"cmd":"events"})");  // drained
    EXPECT_EQ(e["sounds"].dump(), "[]");
    EXPECT_EQ(e["log"].dump(), "[]");

    // A registered command replaces the placeholder; its failures come back as errors.
    scene->automation.AddCommand("tap", [](const Json& req) -> Json {
        long long id = 0;
        Json error;
        // RequireInt fills in the error and returns false when the field is unfit; the handler
        // passes that object back as its answer.
        if (!Automation::RequireInt(req, "tile", id, error)) return error;
        // The handler gives only its own field. The "ok":true in front of it in the expected
        // answer is added by the automation.
        return {{"picked", id}};
    });
    EXPECT_EQ(Ask(R"({"cmd":"tap","tile":3})").dump(), R"({"ok":true,"picked":3})");
    // A fraction is refused and not cut down to 3.
    ExpectError(R"({"cmd":"tap","tile":3.5})", "whole number");

    // Quitting is itself answered; the request only raises a flag, which is read on the next line.
    EXPECT_EQ(Ask(R"({"cmd":"quit"})").dump(), R"({"ok":true})");
    EXPECT_TRUE(scene->automation.QuitRequested());
}

namespace {
// A file that can't be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game binary with stdin from a file; returns its exit code, fills stdout.
int RunBinary(const std::string& args, const std::string& input, std::string& out) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorbel_automation_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.txt") << input;
    const std::string cmd = GameCommand() + " " + args + " --save-dir '" +
                            (dir / "save").string() + "' < '" + (dir / "in.txt").string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    out = ReadFile(dir / "out.txt");
    std::filesystem::remove_all(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(AutomationBinary, AnswersOneLinePerCommandAndRejectsUnknownFlags) {
    std::string out;
    // The third command comes after quit and must stay unanswered, so the output is exactly two
    // lines.
    ASSERT_EQ(RunBinary("--headless --automate --seed 7",
                        "{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n{\"cmd\":\"state\"}\n", out),
              0);
    const auto nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos) << out;
    Json state = Json::parse(out.substr(0, nl), nullptr, false);
    EXPECT_EQ(state["ok"], true) << out;
    EXPECT_EQ(state["frame"], 0);
    EXPECT_EQ(out.substr(nl + 1), "{\"ok\":true}\n");  // nothing after quit

    // A bad command line ends with status 2, whether the flag is unknown or its value unreadable.
    EXPECT_EQ(RunBinary("--headless --automate --bogus", "", out), 2);
    EXPECT_EQ(RunBinary("--headless --automate --seed banana", "", out), 2);
    EXPECT_EQ(RunBinary("--headless --automate --now yesterday", "", out), 2);
    EXPECT_TRUE(out.empty());
}
