// Entry point: reads the command line and starts the game in the chosen mode (windowed play
// with or without automation on stdin, or headless automation over stdin/stdout).
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "platform/core/log.h"
#include "scene/launch_options.h"
#include "scene/main_scene.h"
#include "scene/session_record.h"
#include "scene/windowed_module.h"

namespace {

// A session asked to be recorded fails when its record could not be written whole.
int RecordStatus(const MainScene& scene) {
    if (!scene.recorder || scene.recorder->WriteError().empty()) return 0;
    std::fprintf(stderr, "quorbel: %s\n", scene.recorder->WriteError().c_str());
    return 1;
}

int RunAutomation(MainScene& scene) {
    std::string line;
    while (!scene.automation.QuitRequested() && std::getline(std::cin, line)) {
        const std::string answer = scene.automation.HandleLine(line);
        std::fwrite(answer.data(), 1, answer.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return RecordStatus(scene);
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit below the save's size fails the write (handled as a full disk), not the game.
    std::signal(SIGXFSZ, SIG_IGN);
    const ParsedLaunch parsed = ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quorbel: %s\n%s", parsed.error.c_str(), LaunchUsage().c_str());
        return 2;
    }
    const LaunchOptions& options = parsed.options;
    if (options.showHelp) {
        std::fputs(LaunchUsage().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("quorbel %s\n", QUORBEL_VERSION);
        return 0;
    }
    if (options.autoplay) {
        return autoplay::RunAutoplay(options, autoplay::ReportCommand(options.commandLine));
    }
    if (!options.replayFile.empty()) {
        const ReplayOutcome r = ReplaySession(options.replayFile, options.dataDir);
        if (!r.ok) {
            std::fprintf(stderr, "quorbel: %s\n", r.error.c_str());
            return 1;
        }
        if (r.truncated)
            std::fprintf(stderr, "quorbel: the record ends inside a line (a crash or a kill); replayed its %llu whole frames\n",
                         static_cast<unsigned long long>(r.frames));
        const std::string state = r.state.dump(-1, ' ', false, Automation::Json::error_handler_t::replace);
        std::printf("%s\n", state.c_str());
        return 0;
    }
    if (!options.headless) return OpenWindowedGame(options);

    // stdout carries the protocol only; diagnostics go to stderr.
    MainScene::OpenResult opened = MainScene::Open(options);
    if (!opened.notice.empty()) std::fprintf(stderr, "quorbel: %s\n", opened.notice.c_str());
    if (!opened.scene) {
        std::fprintf(stderr, "quorbel: %s\n", opened.error.c_str());
        return 1;
    }
    opened.scene->automation.AddCommand("screenshot", [](const Automation::Json&) {
        return Automation::Fail("Screenshots need a window: start without --headless.");
    });
    return RunAutomation(*opened.scene);
}
