// The batch's progress line on stderr, with a time estimate that knows later levels cost more.
#pragma once
#include <chrono>
#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "autoplay/play.h"

namespace autoplay {

// The work left in a batch, from the cost of the plays finished so far: a play is expected to
// cost what finished plays of its deal and skill cost on average, else those of its deal under
// any skill, else those of the nearest level of its kind reached so far (the higher one on a
// tie, as later levels cost more).
class TimeEstimate {
public:
    explicit TimeEstimate(const std::vector<PlayJob>& jobs);
    // A job done in `seconds` of a worker's time (below 0: unknown, as for a crash).
    void Finished(size_t job, double seconds);
    // Seconds until the batch is done with `workers` processes; 0 before any play has finished.
    double SecondsLeft(int workers) const;

private:
    struct Mean {
        double sum = 0;
        int n = 0;
        double Value() const { return sum / n; }
    };
    double Expected(const PlayJob& job) const;

    std::vector<PlayJob> jobs_;
    std::vector<bool> finished_;
    std::map<std::tuple<int, int, int>, Mean> byDealAndSkill_;  // (kind, level, skill)
    std::map<std::pair<int, int>, Mean> byDeal_;                // (kind, level)
};

// One line on stderr, redrawn in place on a terminal; elsewhere a line every tenth of the way.
class ProgressBar {
public:
    ProgressBar(size_t plays, size_t deals, bool on);
    void Update(size_t done, size_t dealsDone, double secondsLeft);

private:
    size_t plays_, deals_;
    bool on_, tty_;
    std::chrono::steady_clock::time_point start_;
    size_t lastTenth_ = 0;
};

}  // namespace autoplay
