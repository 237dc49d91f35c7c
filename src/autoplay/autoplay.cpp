// The batch runner behind --autoplay.
#include "autoplay/autoplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "autoplay/progress_bar.h"
#include "autoplay/report.h"
#include "platform/core/worker_pool.h"

namespace autoplay {

namespace {
namespace fs = std::filesystem;

// Lost plays of each deal and skill kept as replays, so a designer can see how they were lost.
constexpr int kLossReplays = 3;

// Splits the list at commas. Unknown names are skipped, a name given twice stays twice, and a list
// with no known name falls back to CASUAL, so there is always at least one skill.
std::vector<Skill> SkillsOf(const std::string& list) {
    std::vector<Skill> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        if (auto s = SkillFromName(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)))
            out.push_back(*s);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.empty()) out.push_back(Skill::CASUAL);
    return out;
}

// The path is relative to the report folder, and RunAutoplay joins the two. Kind, level, skill and
// run together keep the replays of different jobs apart.
std::string ReplayName(const PlayJob& j) {
    return std::string("replays/") + KindName(j.kind) + "-" + std::to_string(j.level) + "-" + SkillName(j.skill) + "-run" +
           std::to_string(j.run) + ".jsonl";
}

// An argument as a shell would need it to read it back.
std::string ShellWord(const std::string& a) {
    const bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_=.,/:+@%") ==
                                         std::string::npos;
    if (plain) return a;
    std::string out = "'";
    for (char c : a) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The faulty plays and the first kLossReplays lost plays (by seed index) of each deal and skill.
std::vector<size_t> PlaysToRecord(const std::vector<PlayRecord>& plays) {
    std::vector<size_t> order(plays.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto deal = [&](size_t i) {
        const PlayJob& j = plays[i].job;
        return std::tuple(static_cast<int>(j.kind), j.level, static_cast<int>(j.skill));
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tuple_cat(deal(a), std::tuple(plays[a].job.run)) < std::tuple_cat(deal(b), std::tuple(plays[b].job.run));
    });
    std::vector<size_t> out;
    std::map<std::tuple<int, int, int>, int> kept;
    for (size_t i : order) {
        const PlayResult& r = plays[i].result;
        if (!r.fault.empty()) out.push_back(i);
        else if (!r.won && kept[deal(i)]++ < kLossReplays) out.push_back(i);
    }
    return out;
}

// Writes a new file beside `path` and renames it over: a link at `path` is replaced, never
// followed, and a failed write leaves the previous report whole.
bool WriteFile(const fs::path& path, const std::string& text) {
    const std::string temp = path.string() + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::close(fd) == 0 && done == text.size() && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
}  // namespace

std::vector<std::string> WithoutSpeedOptions(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-progress") continue;
        if (args[i] == "--jobs") {
            ++i;
            continue;
        }
        out.push_back(args[i]);
    }
    return out;
}

std::string ReportCommand(const std::vector<std::string>& args) {
    std::string out = "quorbel";
    for (const std::string& a : WithoutSpeedOptions(args)) {
        out += ' ';
        out += ShellWord(a);
    }
    return out;
}

std::vector<PlayJob> JobsFor(const AutoplayOptions& bots) {
    std::vector<PlayJob> jobs;
    const bool arcadeLevels = bots.firstArcadeLevel > 0;
    const bool levels = bots.levelsGiven || (!bots.challenge && bots.arcadeRounds == 0 && !arcadeLevels);
    for (Skill skill : SkillsOf(bots.skill)) {
        if (levels)
            for (int level = bots.firstLevel; level <= bots.lastLevel; ++level)
                for (int run = 0; run < bots.runs; ++run) jobs.push_back({PlayKind::LEVEL, level, run, skill, bots.revive, bots.videos});
        if (bots.challenge)
            for (int run = 0; run < bots.runs; ++run) jobs.push_back({PlayKind::CHALLENGE, 1, run, skill, bots.revive, bots.videos});
        // --arcade N: N seeds of level 1, the round of a first launch.
        for (int round = 0; round < bots.arcadeRounds; ++round)
                jobs.push_back({PlayKind::ARCADE, 1, round, skill, bots.revive, bots.videos});
        if (arcadeLevels)
            for (int level = bots.firstArcadeLevel; level <= bots.lastArcadeLevel; ++level)
                for (int run = 0; run < bots.runs; ++run) jobs.push_back({PlayKind::ARCADE, level, run, skill, bots.revive, bots.videos});
    }
    return jobs;
}

int RunAutoplay(const LaunchOptions& given, const std::string& commandLine) {
    // The replays name the arguments as the report does.
    LaunchOptions options = given;
    options.commandLine = WithoutSpeedOptions(given.commandLine);
    const AutoplayOptions& bots = options.bots;
    const std::vector<PlayJob> jobs = JobsFor(bots);
    const fs::path dir = bots.reportDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quorbel: cannot make the report folder %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 2;
    }

    size_t deals = 0;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (i == 0 || jobs[i].kind != jobs[i - 1].kind || jobs[i].level != jobs[i - 1].level || jobs[i].skill != jobs[i - 1].skill)
            ++deals;
    ProgressBar bar(jobs.size(), deals, bots.progress);
    TimeEstimate estimate(jobs);
    std::map<std::tuple<int, int, int>, int> remaining;
    for (const PlayJob& j : jobs) ++remaining[{static_cast<int>(j.kind), j.level, static_cast<int>(j.skill)}];
    size_t done = 0, dealsDone = 0;
    long memoryFirst = 0, memoryLast = 0;

    const int workers = bots.jobs > 0 ? bots.jobs : platform::MachineCores();
    // The plays go out one seed of every deal at a time, the highest levels first: the estimate
    // soon knows what each deal costs, and the dearest plays do not all come at the end.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::pair(jobs[a].run, -jobs[a].level) < std::pair(jobs[b].run, -jobs[b].level);
    });
    auto work = [&](size_t k) {
        const size_t i = order[k];
        const long before = platform::ResidentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        PlayResult r = Play(jobs[i], options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long after = platform::ResidentKilobytes();
        // The worker's memory and the play's cost ride along with the result, outside the report.
        char cost[32];
        std::snprintf(cost, sizeof cost, "%.4f", seconds);
        return std::to_string(before) + " " + std::to_string(after) + " " + cost + " " + ResultToLine(r);
    };
    std::vector<PlayRecord> plays(jobs.size());
    bar.Update(0, 0, 0);
    platform::RunInWorkers(workers, jobs.size(), work, [&](size_t k, const platform::JobOutcome& o) {
        const size_t i = order[k];
        PlayRecord& rec = plays[i];
        rec.job = jobs[i];
        if (!o.done) {
            rec.result.fault = "the game crashed (" + o.crash + ")";
            estimate.Finished(i, -1);  // its cost unknown
        } else {
            long before = 0, after = 0;
            double seconds = -1;
            int used = 0;
            std::sscanf(o.result.c_str(), "%ld %ld %lf %n", &before, &after, &seconds, &used);
            estimate.Finished(i, seconds);
            if (!ResultFromLine(o.result.substr(static_cast<size_t>(used)), rec.result))
                rec.result.fault = "the worker's answer could not be read";
            if (memoryFirst == 0) memoryFirst = before;
            memoryLast = after;
        }
        ++done;
        if (--remaining[{static_cast<int>(rec.job.kind), rec.job.level, static_cast<int>(rec.job.skill)}] == 0) ++dealsDone;
        bar.Update(done, dealsDone, estimate.SecondsLeft(workers));
    });

    // Every play that went wrong, and the first losses of each deal and skill, are played again
    // with a recorder on, next to the report; a crash leaves a complete record up to its last
    // frame.
    const std::vector<size_t> recorded = PlaysToRecord(plays);
    if (!recorded.empty()) {
        fs::create_directories(dir / "replays", ec);
        // A record is always a new file; a link there goes, not its target.
        for (size_t i : recorded) ::unlink((dir / ReplayName(plays[i].job)).c_str());
        if (bots.progress)
            std::fprintf(stderr, "quorbel: recording %zu replays (faults and the first %d losses of each deal)\n",
                         recorded.size(), kLossReplays);
        platform::RunInWorkers(std::min<int>(workers, static_cast<int>(recorded.size())), recorded.size(), [&](size_t k) {
            const PlayJob& job = plays[recorded[k]].job;
            LaunchOptions withRecord = options;
            withRecord.recordFile = (dir / ReplayName(job)).string();
            return ResultToLine(Play(job, withRecord));
        }, nullptr);
    }
    int faulty = 0;
    for (size_t i : recorded) {
        PlayRecord& rec = plays[i];
        rec.replay = ReplayName(rec.job);
        if (rec.result.fault.empty()) continue;
        ++faulty;
        std::fprintf(stderr, "quorbel: %s %d %s run %d: %s (replay %s)\n", KindName(rec.job.kind), rec.job.level,
                     SkillName(rec.job.skill), rec.job.run, rec.result.fault.c_str(), (dir / rec.replay).string().c_str());
    }

    const auto report = BuildReport(plays, commandLine);
    if (!WriteFile(dir / "report.json", report.dump(1) + "\n") || !WriteFile(dir / "report.html", ReportHtml(report)) ||
        !WriteFile(dir / "clear-rate.svg", ClearRateSvg(report))) {
        std::fprintf(stderr, "quorbel: cannot write the report into %s\n", dir.string().c_str());
        return 2;
    }
    std::fprintf(stderr, "quorbel: %zu plays, %d faulty; worker memory %ld KiB at the first play, %ld KiB at the last; report in %s\n",
                 plays.size(), faulty, memoryFirst, memoryLast, (dir / "report.html").string().c_str());
    return faulty ? 1 : 0;
}

}  // namespace autoplay
