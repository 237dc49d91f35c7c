// The windowed game as a process, under SDL's offscreen driver and the silent audio driver:
// automation on stdin while the window runs, the screenshot command and its path rules, and
// the one clear line when no window can be opened.
#include <gtest/gtest.h>

#include "file_text.h"
#include "program_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// What one run of the game left behind: its exit code, one parsed value per line of standard
// output in the order printed, and the whole of standard error.
struct Session {
    // Stays -1 when the process did not exit by itself, for example when a signal ended it, so a
    // crash never passes for exit code 0.
    int code = -1;
    std::vector<nlohmann::json> answers;
    std::string err;
};

class WindowedBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; clearing the folder
        // first drops what an earlier run with the same id may have left.
        dir_ = fs::temp_directory_path() / ("quorbel_windowed_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Session Start(const std::string& env, const std::string& input, const std::string& flags = "") {
        std::ofstream(dir_ / "in.txt") << input;
        return Run(env + " " + GameCommand() + " " + flags + " --automate --save-dir '" + (dir_ / "save").string() +
                   "' < '" + (dir_ / "in.txt").string() + "'");
    }
    // Like Start, with the input written in chunks, each after a pause of its own (seconds).
    Session StartPaced(const std::string& env, const std::vector<std::pair<double, std::string>>& chunks) {
        std::string feed = "(";
        for (size_t i = 0; i < chunks.size(); ++i) {
            std::ofstream(dir_ / ("in" + std::to_string(i) + ".txt")) << chunks[i].second;
            feed += "sleep " + std::to_string(chunks[i].first) + "; cat '" + (dir_ / ("in" + std::to_string(i) + ".txt")).string() + "'; ";
        }
        feed += ")";
        return Run(feed + " | " + env + " " + GameCommand() + " --automate --save-dir '" + (dir_ / "save").string() + "'");
    }
    // Runs the game's command line with its output and errors kept, and reads its answers.
    Session Run(const std::string& command) {
        const std::string cmd = command + " > '" + (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        Session r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream out(FileText(dir_ / "out.txt"));
        for (std::string line; std::getline(out, line);) r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
        r.err = FileText(dir_ / "err.txt");
        return r;
    }
    std::string Cmd(const std::string& path) {
        return R"({"cmd":"screenshot","path":")" + path + "\"}\n";
    }
    fs::path dir_;
};

const char* kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

}  // namespace

// A "step" runs its frames inside the command; the window's next frame then measures its own
// time only, not the step's as well (which added up to 0.25 s of game time per command).
TEST_F(WindowedBinary, TheFrameAfterAStepMeasuresOnlyItself) {
    // The second state arrives while the step still runs (1,200 frames take seconds here), so
    // that one frame of the window comes between; that frame must not be given the step's
    // duration (clamped to 0.25 s), though a loaded machine may stretch it. A start slower than
    // the first pause puts both lines in one batch: the session is tried again, later.
    for (double startPause : {1.5, 4.0, 8.0}) {
        Session r = StartPaced(kOffscreen, {{startPause, R"({"cmd":"step","seconds":20})" "\n" R"({"cmd":"state"})" "\n"},
                                            {0.2, R"({"cmd":"state"})" "\n"},
                                            {1.0, R"({"cmd":"quit"})" "\n"}});
        if (r.code != 0 && r.err.find("cannot open a window") != std::string::npos)
            GTEST_SKIP() << "no GL here: " << r.err;
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.answers.size(), 4u) << r.err;
        const nlohmann::json& after = r.answers[1];
        const nlohmann::json& next = r.answers[2];
        const int between = next["frame"].get<int>() - after["frame"].get<int>();
        if (between == 0) continue;  // both lines were read at once
        // Usually one frame comes between; where the step ended first, the window's own frames
        // (1/60 s each) do too. The step's duration would add 0.25 s to the first of them.
        EXPECT_LT(next["game_time"].get<double>() - after["game_time"].get<double>(), 0.2 + between / 60.0)
            << between << " frames between";
        return;
    }
    FAIL() << "the game never read the two lines apart";
}

TEST_F(WindowedBinary, AutomationDrivesTheWindowAndTakesScreenshots) {
    const std::string shot = (dir_ / "menu.png").string();
    Session r = Start(kOffscreen, std::string(R"({"cmd":"step","seconds":0.25})") + "\n" + Cmd(shot) + Cmd(shot) +
                                  Cmd((dir_ / "menu.txt").string()) + Cmd((dir_ / "nowhere" / "a.png").string()) +
                                  R"({"cmd":"events"})" + "\n" + R"({"cmd":"quit"})" + "\n");
    // Both conditions are needed: a failure with any other message still fails the test instead of
    // skipping it.
    if (r.code != 0 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.answers.size(), 7u) << r.err;
    // 0.25 s in steps of 1/60 s makes 15 frames.
    EXPECT_EQ(r.answers[0]["frames"], 15);
    EXPECT_EQ(r.answers[1]["ok"], true) << r.answers[1].dump();
    const std::string png = FileText(shot);
    ASSERT_GT(png.size(), 1000u);
    // A PNG file starts with a non-text byte, so the letters are at offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Nothing is overwritten, and only a .png file in a folder that exists is written.
    EXPECT_NE(r.answers[2]["error"].get<std::string>().find("exists already"), std::string::npos);
    EXPECT_NE(r.answers[3]["error"].get<std::string>().find(".png"), std::string::npos);
    EXPECT_NE(r.answers[4]["error"].get<std::string>().find("does not exist"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "menu.txt"));
    EXPECT_EQ(FileText(shot), png);
    // The sounds of windowed play are reported like headless ones (the loading music at least).
    EXPECT_TRUE(r.answers[5]["sounds"].is_array());
    EXPECT_FALSE(r.answers[5]["sounds"].empty()) << r.answers[5].dump();
    EXPECT_EQ(r.answers[6]["ok"], true);
}

// --gles plays on an OpenGL ES 3.0 context, as the phone build does.
TEST_F(WindowedBinary, GlesDrawsOnAnEsContext) {
    const std::string shot = (dir_ / "es.png").string();
    Session r = Start(kOffscreen, std::string(R"({"cmd":"step","seconds":0.25})") + "\n" + Cmd(shot) +
                                      R"({"cmd":"quit"})" + "\n", "--gles");
    if (r.code != 0 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no ES context here: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("drawing with"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("OpenGL ES 3"), std::string::npos) << r.err;
    ASSERT_EQ(r.answers.size(), 3u) << r.err;
    EXPECT_EQ(r.answers[1]["ok"], true) << r.answers[1].dump();
    EXPECT_GT(FileText(shot).size(), 1000u);
}

TEST_F(WindowedBinary, WithoutADisplayOneClearLineAndAFailingExit) {
    Session r = Start("SDL_VIDEODRIVER=no_such_display SDL_AUDIODRIVER=dummy", "");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.answers.empty());
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    // One newline in total means a single finished line, with no driver messages around it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(WindowedBinary, AHeadlessSessionSaysScreenshotsNeedAWindow) {
    std::ofstream(dir_ / "in.txt") << Cmd((dir_ / "a.png").string());
    const std::string cmd = GameCommand() + " --headless --automate --save-dir '" +
                            (dir_ / "save").string() + "' < '" + (dir_ / "in.txt").string() + "' > '" +
                            (dir_ / "out.txt").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto answer = nlohmann::json::parse(FileText(dir_ / "out.txt"), nullptr, false);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("window"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "a.png"));
}

TEST_F(WindowedBinary, TheExitButtonEndsTheGame) {
    // The first launch lands in the arcade; the second opens the menu with today's sign-in.
    Session first = Start(kOffscreen, std::string(R"({"cmd":"step","seconds":1})") + "\n" + R"({"cmd":"quit"})" + "\n");
    if (first.code != 0 && first.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << first.err;
    ASSERT_EQ(first.code, 0) << first.err;
    Session r = Start(kOffscreen, std::string(R"({"cmd":"step","seconds":4})") + "\n" +
                                      R"({"cmd":"click","button":"DailyClose"})" + "\n" +
                                      R"({"cmd":"click","button":"Exit"})" + "\n" +
                                      R"({"cmd":"step","seconds":1})" + "\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Four requests go in and three answers come back: the click on Exit is answered, the step
    // after it is not.
    ASSERT_EQ(r.answers.size(), 3u) << r.err;  // nothing after the exit is run
    EXPECT_EQ(r.answers[2]["ok"], true) << r.answers[2].dump();
}
