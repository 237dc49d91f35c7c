// The command line of `quorbel` and the default save folder; main.cpp parses with it and
// MainScene reads the result.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"

// `quorbel --autoplay`: which deals the bots play and where the report goes.
struct AutoplayOptions {
    int firstLevel = 1, lastLevel = 19;
    bool levelsGiven = false;  // --levels was on the command line
    bool challenge = false;    // daily-challenge deals as well
    int arcadeRounds = 0;      // --arcade N: N rounds of arcade level 1
    // --arcade-levels A-B: the arcade levels, `runs` seeded rounds each (0: none)
    int firstArcadeLevel = 0, lastArcadeLevel = 0;
    int runs = 20;             // seeds per level
    std::string skill = "casual";
    int jobs = 0;              // worker processes; 0: the machine's cores
    std::string reportDir = "autoplay-report";
    bool revive = false;       // accept the revive offer (by its video)
    bool videos = false;       // buy props by video when out of them
    bool progress = true;      // the progress bar on stderr
};

struct LaunchOptions {
    bool headless = false;
    bool automate = false;
    bool fullscreen = false;
    bool gles = false;  // windowed play on an OpenGL ES 3.0 context, as on a phone
    int windowWidth = 0, windowHeight = 0;  // --window WxH; 0 = the default portrait window
    bool cheats = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string saveDir;   // empty: DefaultSaveDir()
    std::string dataDir;   // empty: the data folder of the source tree
    std::string channel;   // empty: the desktop host's own ("none")
    std::optional<uint64_t> seed;
    std::optional<platform::DateTime> now;
    bool autoplay = false;
    AutoplayOptions bots;
    std::string recordFile;  // --record: everything the session consumes, as JSON lines
    std::string replayFile;  // --replay: a record played back headless
    std::vector<std::string> commandLine;  // as given, for records and reports
};

struct ParsedLaunch {
    LaunchOptions options;
    std::string error;  // empty when the command line is good
};

ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args);
std::string LaunchUsage();

// $XDG_DATA_HOME/quorbel, else ~/.local/share/quorbel, else ./quorbel-save.
std::string DefaultSaveDir();
