// Loading the windowed module (see windowed_module.h). A build without the split (the phone's,
// where everything is one library) calls the windowed runner directly.
#include "scene/windowed_module.h"

#include <cstdio>
#include <string>

#include "platform/core/module.h"
#include "scene/launch_options.h"

#ifndef QUORBEL_WINDOWED_MODULE
#include "scene/windowed.h"
#endif

int OpenWindowedGame(const LaunchOptions& options) {
#ifdef QUORBEL_WINDOWED_MODULE
    std::string error;
    const std::string path = platform::BesideExecutable(QUORBEL_WINDOWED_MODULE);
    auto* run = reinterpret_cast<int (*)(const LaunchOptions*)>(
        platform::LoadModuleSymbol(path, QUORBEL_WINDOWED_ENTRY, &error));
    if (!run) {
        std::fprintf(stderr, "quorbel: cannot load the windowed part of the game (%s); to play without a window, use --headless --automate\n",
                     error.c_str());
        return 1;
    }
    return run(&options);
#else
    return RunWindowed(options);
#endif
}
