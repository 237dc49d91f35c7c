// The command line of `quorbel` and the default save folder; main.cpp parses with it and
// MainScene reads the result.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

struct LaunchOptions {
    bool headless = false;
    bool automate = false;
    bool fullscreen = false;
    bool cheats = false;
    bool showVersion = false;
    bool showHelp = false;
    std::string saveDir;   // empty: DefaultSaveDir()
    std::string dataDir;   // empty: the data folder of the source tree
    std::string channel;   // empty: the desktop host's own ("none")
    std::optional<uint64_t> seed;
    std::optional<platform::DateTime> now;
};

struct ParsedLaunch {
    LaunchOptions options;
    std::string error;  // empty when the command line is good
};

ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args);
std::string LaunchUsage();

// $XDG_DATA_HOME/quorbel, else ~/.local/share/quorbel, else ./quorbel-save.
std::string DefaultSaveDir();
