// The main scene: owns the frame loop, the save, the automation protocol and (as they are
// built) the game's managers, created in order. main.cpp and the end-to-end tests build it.
#pragma once
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/prefs.h"
#include "scene/automation.h"
#include "scene/launch_options.h"

class MainScene {
public:
    static MainScene* Instance;

    struct OpenResult {
        std::unique_ptr<MainScene> scene;  // null when the save cannot be opened
        std::string error;                 // why, in one line
        std::string notice;                // one line to show once (a damaged save moved aside)
    };
    // Opens the durable save in options.saveDir (or DefaultSaveDir()) and builds the scene.
    static OpenResult Open(const LaunchOptions& options);

    // Builds the scene over a store the caller chose (tests pass Prefs::InMemory()).
    MainScene(const LaunchOptions& options, std::unique_ptr<platform::Prefs> store);
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    // The headless wall clock's start when no --now is given, so runs repeat exactly.
    static platform::DateTime DefaultHeadlessNow() { return {2024, 10, 5, 12, 0, 0}; }
    static constexpr uint64_t kDefaultHeadlessSeed = 20241005;

    const LaunchOptions options;
    platform::App app;
    std::unique_ptr<platform::Prefs> prefs;
    Automation automation;
};
