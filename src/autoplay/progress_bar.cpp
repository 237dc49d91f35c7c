// The progress line and its estimate.
#include "autoplay/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/worker_pool.h"

namespace autoplay {

namespace {
std::string Clock(double seconds) {
    // Rounding comes before the split into units, so 59.6 s reads 1m00s and not 0m60s. From an
    // hour on the seconds are dropped: 3725 gives 1h02m.
    const int s = static_cast<int>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%dh%02dm", s / 3600, s % 3600 / 60);
    else std::snprintf(buf, sizeof buf, "%dm%02ds", s / 60, s % 60);
    return buf;
}
}  // namespace

TimeEstimate::TimeEstimate(const std::vector<PlayJob>& jobs) : jobs_(jobs), finished_(jobs.size(), false) {}

void TimeEstimate::Finished(size_t job, double seconds) {
    // A job counts once: a second report of it, or an index past the list, leaves the means as
    // they were.
    if (job >= jobs_.size() || finished_[job]) return;
    finished_[job] = true;
    // A negative time takes the job off the work left but keeps it out of both means.
    if (seconds < 0) return;
    const PlayJob& j = jobs_[job];
    Mean& a = byDealAndSkill_[{static_cast<int>(j.kind), j.level, static_cast<int>(j.skill)}];
    a.sum += seconds, ++a.n;
    Mean& b = byDeal_[{static_cast<int>(j.kind), j.level}];
    b.sum += seconds, ++b.n;
}

// Goes from the closest evidence to the loosest: the same deal with the same skill, the deal with
// any skill, the nearest level of the same kind, then all plays timed so far.
double TimeEstimate::Expected(const PlayJob& j) const {
    const int kind = static_cast<int>(j.kind);
    if (auto it = byDealAndSkill_.find({kind, j.level, static_cast<int>(j.skill)}); it != byDealAndSkill_.end())
        return it->second.Value();
    if (auto it = byDeal_.find({kind, j.level}); it != byDeal_.end()) return it->second.Value();
    const Mean* nearest = nullptr;
    int distance = 0;
    for (const auto& [key, mean] : byDeal_) {
        if (key.first != kind) continue;
        const int d = std::abs(key.second - j.level);
        // With levels 4 and 8 timed, level 6 is 2 away from both and takes the mean of 8.
        if (!nearest || d <= distance) nearest = &mean, distance = d;  // ascending levels: a tie goes up
    }
    if (nearest) return nearest->Value();
    // A kind none has played yet: the mean of everything so far.
    Mean all;
    // Adding sums and counts, not averaging the means, gives each timed play equal weight.
    for (const auto& [key, mean] : byDeal_) all.sum += mean.sum, all.n += mean.n;
    return all.n ? all.Value() : 0.0;
}

double TimeEstimate::SecondsLeft(int workers) const {
    double work = 0;
    for (size_t i = 0; i < jobs_.size(); ++i)
        if (!finished_[i]) work += Expected(jobs_[i]);
    // Takes the work as spread evenly: 6 plays of 20 s on 4 workers give 30 s.
    return work / std::max(1, workers);
}

ProgressBar::ProgressBar(size_t plays, size_t deals, bool on)
    : plays_(plays), deals_(deals), on_(on), tty_(platform::StderrIsTerminal()), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Update(size_t done, size_t dealsDone, double secondsLeft) {
    if (!on_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const int width = 30;
    // Multiplies before the whole-number division: 5 of 20 plays fill 30 * 5 / 20 = 7 cells. An
    // empty batch shows a full bar.
    const int filled = plays_ ? static_cast<int>(width * done / plays_) : width;
    char line[200];
    std::snprintf(line, sizeof line, "[%s%s] deals %zu/%zu  plays %zu/%zu  %.1f plays/s  %s left",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(width - filled), '.').c_str(), dealsDone, deals_, done, plays_, rate,
                  Clock(secondsLeft).c_str());
    if (tty_) {
        std::fprintf(stderr, "\r%s", line);
        if (done == plays_) std::fputc('\n', stderr);
    } else if (done == plays_ || done * 10 / std::max<size_t>(1, plays_) != lastTenth_) {
        // Away from a terminal a line is due when the tenth changes: of 40 plays, 4 to 7 done all
        // give 1, and 8 gives 2.
        lastTenth_ = done * 10 / std::max<size_t>(1, plays_);
        std::fprintf(stderr, "%s\n", line);
    }
    std::fflush(stderr);
}

}  // namespace autoplay
