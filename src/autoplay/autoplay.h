// `quorbel --autoplay`: the bots' batch run. Builds the list of plays from the options, runs
// them in worker processes, draws a progress bar on stderr, records a replay of every play
// that went wrong and writes the report. main.cpp calls it.
#pragma once
#include <string>
#include <vector>

#include "autoplay/play.h"
#include "scene/launch_options.h"

namespace autoplay {

// The command line the report names: "quorbel" and the arguments, less those that only set
// how fast the batch runs (--jobs, --no-progress), so equal plays give equal reports.
std::string ReportCommand(const std::vector<std::string>& args);
std::vector<std::string> WithoutSpeedOptions(const std::vector<std::string>& args);

// Every play the options ask for, in report order.
std::vector<PlayJob> JobsFor(const AutoplayOptions& bots);

// Runs the batch; returns the exit code (0 when the report was written and no play faulted,
// 1 when some play faulted or crashed, 2 when the report could not be written).
int RunAutoplay(const LaunchOptions& options, const std::string& commandLine);

}  // namespace autoplay
