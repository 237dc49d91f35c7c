// Worker processes for batch runs (the autoplay bots): independent jobs handed out one at a
// time to N forked workers, results gathered by job index, a crashed worker noticed and
// replaced. POSIX only; the game itself never uses it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct JobOutcome {
    bool done = false;    // the worker answered
    std::string result;   // its answer (one line, no newline)
    std::string crash;    // when not done: how the worker died ("signal 11", "exit code 1")
};

// Runs work(i) for i in [0, count) in `workers` child processes (1: still a child, so a crash
// is caught). onOutcome runs in this process as each job finishes, in finishing order.
// Returns the outcomes by index. work must not print to stdout.
std::vector<JobOutcome> RunInWorkers(int workers, size_t count, const std::function<std::string(size_t)>& work,
                                     const std::function<void(size_t, const JobOutcome&)>& onOutcome);

// The processors this machine offers.
int MachineCores();

// Whether stderr is a terminal (a progress bar may redraw its line).
bool StderrIsTerminal();

// This process's resident memory in KiB (0 where it cannot be read).
long ResidentKilobytes();

}  // namespace platform
