// Command-line parsing: good lines give their options, bad ones a message (and exit 2 in main).
#include "scene/launch_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(LaunchOptions, ParsesEveryFlagAndRejectsBadValues) {
    // The seed is 2^64 - 1, the largest an unsigned 64-bit number can hold, so a parser going
    // through a signed type would fail here.
    ParsedLaunch p = ParseLaunchOptions({"--headless", "--automate", "--save-dir", "/tmp/s", "--data-dir",
                                         "/tmp/d", "--seed", "18446744073709551615", "--now",
                                         "2024/10/5 13:05:09", "--channel", "taptap", "--cheats"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless && p.options.automate && p.options.cheats);
    EXPECT_EQ(p.options.saveDir, "/tmp/s");
    EXPECT_EQ(p.options.dataDir, "/tmp/d");
    EXPECT_EQ(p.options.seed, 18446744073709551615ull);
    EXPECT_EQ(p.options.now, (platform::DateTime{2024, 10, 5, 13, 5, 9}));
    EXPECT_EQ(p.options.channel, "taptap");

    // Each line breaks one rule: an unknown flag, a missing value, a sign, trailing letters, a
    // number past 64 bits, a day not in the calendar, an empty path. The last three are about
    // combinations: --headless needs --automate and goes with neither --fullscreen nor --gles.
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--frobnicate"}, {"--seed"}, {"--seed", "-3"}, {"--seed", "12x"},
             {"--seed", "99999999999999999999999"}, {"--now", "2024/2/30 1:00:00"}, {"--save-dir", ""},
             {"--headless"}, {"--headless", "--automate", "--fullscreen"}, {"--headless", "--automate", "--gles"}})
        EXPECT_NE(ParseLaunchOptions(bad).error, "") << bad[0];
    EXPECT_TRUE(ParseLaunchOptions({"--help"}).options.showHelp);
    // The automation protocol also drives a window (screenshots of the real frame).
    EXPECT_EQ(ParseLaunchOptions({"--automate"}).error, "");
    EXPECT_TRUE(ParseLaunchOptions({"--gles"}).options.gles);
}

TEST(LaunchOptions, AutoplayRecordAndReplayFlags) {
    ParsedLaunch p = ParseLaunchOptions({"--autoplay", "--levels", "3-12", "--runs", "7", "--skill", "all", "--jobs",
                                         "4", "--report", "out", "--revive", "--challenge", "--arcade", "2"});
    ASSERT_EQ(p.error, "");
    const AutoplayOptions& b = p.options.bots;
    EXPECT_TRUE(p.options.autoplay && b.revive && b.challenge && b.levelsGiven);
    EXPECT_EQ(b.firstLevel, 3);
    EXPECT_EQ(b.lastLevel, 12);
    EXPECT_EQ(b.runs, 7);
    EXPECT_EQ(b.skill, "novice,casual,expert");
    EXPECT_EQ(b.jobs, 4);
    EXPECT_EQ(b.arcadeRounds, 2);
    EXPECT_EQ(b.reportDir, "out");
    EXPECT_EQ(ParseLaunchOptions({"--autoplay", "--levels", "5"}).options.bots.lastLevel, 5);
    const AutoplayOptions arcade = ParseLaunchOptions({"--autoplay", "--arcade-levels", "4-20"}).options.bots;
    EXPECT_EQ(arcade.firstArcadeLevel, 4);
    EXPECT_EQ(arcade.lastArcadeLevel, 20);
    EXPECT_EQ(ParseLaunchOptions({"--autoplay", "--arcade-levels", "7"}).options.bots.lastArcadeLevel, 7);
    EXPECT_EQ(ParseLaunchOptions({"--headless", "--automate", "--record", "r.jsonl"}).options.recordFile, "r.jsonl");
    EXPECT_EQ(ParseLaunchOptions({"--replay", "r.jsonl"}).options.replayFile, "r.jsonl");
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--autoplay", "--levels", "9-3"}, {"--autoplay", "--levels", "0"}, {"--autoplay", "--runs", "0"},
             {"--autoplay", "--skill", "pro"}, {"--autoplay", "--skill", "casual,"}, {"--autoplay", "--jobs", "x"},
             {"--runs", "5"}, {"--autoplay", "--automate"}, {"--autoplay", "--arcade-levels", "0-3"},
             {"--autoplay", "--arcade-levels", "5-2"}, {"--arcade-levels", "1"},
             {"--autoplay", "--arcade", "2", "--arcade-levels", "1-3"}, {"--replay", "r", "--autoplay"}, {"--record"}})
        EXPECT_NE(ParseLaunchOptions(bad).error, "") << bad.back();
}

TEST(LaunchOptions, DefaultSaveDirFollowsXdg) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may change or free the text that getenv pointed to. From here on
    // oldXdg only tells whether the variable was set.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(DefaultSaveDir(), "/x/data/quorbel");
    setenv("XDG_DATA_HOME", "", 1);  // empty counts as unset
    // Without a HOME there is no fallback path to compare with, so the check is left out.
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(DefaultSaveDir(), std::string(home) + "/.local/share/quorbel");
    }
    // Puts the environment back for later tests in this process, and removes the variable if it
    // was absent, since set but empty is a different state.
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
