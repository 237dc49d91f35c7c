// Aggregation of the plays into report.json.
#include "autoplay/report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace autoplay {

namespace {
using Json = nlohmann::ordered_json;

// Quartiles by linear interpolation between order statistics.
double Quantile(std::vector<double> v, double q) {
    // The guard must come first: the size is unsigned, so size() - 1 on an empty vector would wrap
    // to a huge index.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The position may fall between two values. For {10, 20, 30, 40} and q = 0.25 it is 0.75, so
    // lo is 0, hi is 1 and the result is 10 + 10 * 0.75 = 17.5.
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(pos));
    // For a single value, or q = 1, lo is already the last index; the min keeps hi inside the
    // vector, and the interpolation then adds nothing.
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

double Round1(double v) { return std::round(v * 10.0) / 10.0; }
// Rates and shares are fractions of one and need the extra digits: 2 of 3 becomes 0.667, which the
// page can show as 67 %, where one decimal would give 0.7.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Quartiles and median; null for no values (a deal never cleared has no time left to show).
Json Spread(const std::vector<double>& v, double (*round)(double) = Round1) {
    // Null keeps "no values" apart from a true 0; the time chart and the table test
    // time_left_share for it before reading a quartile.
    if (v.empty()) return nullptr;
    return {{"q1", round(Quantile(v, 0.25))}, {"median", round(Quantile(v, 0.5))}, {"q3", round(Quantile(v, 0.75))}};
}
}  // namespace

// The page's Label compares these same strings, so a renamed kind has to change there too.
const char* KindName(PlayKind k) {
    switch (k) {
        case PlayKind::LEVEL: return "level";
        case PlayKind::CHALLENGE: return "challenge";
        case PlayKind::ARCADE: return "arcade";
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return "level";
}

std::string ResultToLine(const PlayResult& r) {
    // The keys are the format shared with ResultFromLine: one renamed only here would silently
    // read back as its default there.
    Json j = {{"won", r.won},       {"cause", r.cause}, {"fault", r.fault},     {"time_left", r.timeLeft},
              {"clock", r.clock}, {"game_s", r.gameSeconds}, {"taps", r.taps}, {"props", r.props}, {"revives", r.revives},
              {"videos", r.videos}, {"slots_bought", r.slotsBought}, {"frames", r.frames}, {"collected", r.collected},
              {"target", r.target}, {"split_lost_at", r.splitLostAt}, {"split_lost_by", r.splitLostBy}};
    // Indent -1 writes everything on one line, and a line break inside a string is escaped, so one
    // result stays one line. The replace handler puts a substitute character for invalid UTF-8,
    // where the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ResultFromLine(const std::string& line, PlayResult& out) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so it
    // is refused by the same test as a bare number or an array.
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) return false;
    try {
        // A missing key takes the default given here, but a key holding an incompatible type
        // throws, which the catch below turns into false.
        out.won = j.value("won", false);
        out.cause = j.value("cause", "");
        out.fault = j.value("fault", "");
        out.timeLeft = j.value("time_left", 0.0);
        out.clock = j.value("clock", 0.0);
        out.gameSeconds = j.value("game_s", 0.0);
        out.taps = j.value("taps", 0);
        // Only a list of exactly four is copied; otherwise out.props keeps what the caller had in
        // it. The contains test is needed because looking up a missing key in a const object is
        // not allowed.
        if (j.contains("props") && j["props"].size() == 4)
            for (size_t i = 0; i < 4; ++i) out.props[i] = j["props"][i].get<int>();
        out.revives = j.value("revives", 0);
        out.videos = j.value("videos", 0);
        out.slotsBought = j.value("slots_bought", 0);
        // The default is -1 and not 0, as BuildReport counts 0 and above as a tap number.
        out.splitLostAt = j.value("split_lost_at", -1);
        out.splitLostBy = j.value("split_lost_by", "");
        out.frames = j.value("frames", 0);
        out.collected = j.value("collected", 0);
        out.target = j.value("target", 0);
    } catch (const Json::exception&) {
        // The fields read before the failure have already been written, so out may be half filled
        // when this returns false.
        return false;
    }
    return true;
}

Json BuildReport(std::vector<PlayRecord> plays, const std::string& command) {
    auto key = [](const PlayRecord& p) {
        return std::tuple(static_cast<int>(p.job.kind), p.job.level, static_cast<int>(p.job.skill), p.job.run);
    };
    // The loop below finds a group by walking neighbours, so plays of one deal and skill must
    // stand together. The run comes last in the key and only orders plays inside a group. The
    // vector is a copy, so the caller's order is untouched.
    std::sort(plays.begin(), plays.end(), [&](auto& a, auto& b) { return key(a) < key(b); });

    Json report;
    report["command"] = command;
    Json deals = Json::array(), faults = Json::array();
    for (size_t i = 0; i < plays.size();) {
        // The scan starts at the play itself, which matches, so a group holds at least one play
        // and the outer loop moves forward.
        size_t end = i;
        while (end < plays.size() && plays[end].job.kind == plays[i].job.kind && plays[end].job.level == plays[i].job.level &&
               plays[end].job.skill == plays[i].job.skill)
            ++end;
        const PlayJob& first = plays[i].job;
        int cleared = 0, fullBar = 0, noMatch = 0, timeOut = 0, faulty = 0, revives = 0, videos = 0, videosCleared = 0;
        std::array<int, 4> props{};
        std::vector<double> timeLeft, timeShare, taps, clocks, ingots, splitLostAt;
        int splitByTap = 0, splitByAutoMatch = 0, slotsBought = 0;
        int target = 0;
        Json runs = Json::array(), lossReplays = Json::array();
        for (size_t k = i; k < end; ++k) {
            const PlayResult& r = plays[k].result;
            // The fault test comes first, so a faulty play counts neither as cleared nor as lost,
            // whatever its other fields say. Each play lands in exactly one of the five counters,
            // which therefore add up to n; the last branch takes any cause not named above it.
            if (!r.fault.empty()) {
                ++faulty;
                faults.push_back({{"kind", KindName(first.kind)}, {"level", first.level}, {"skill", SkillName(first.skill)},
                                  {"run", plays[k].job.run}, {"seed", plays[k].job.Seed()}, {"fault", r.fault},
                                  {"replay", plays[k].replay}});
            } else if (r.won) {
                ++cleared;
                // Kept apart from the total below. With two clears that took 1 and 3 videos and a
                // loss that took 4, per_cleared_deal is 4 / 2 = 2 and per_clear_all_plays is 8 / 2
                // = 4.
                videosCleared += r.videos;
                timeLeft.push_back(r.timeLeft);
                // A clock of 0 has no share, so timeShare can hold fewer values than timeLeft.
                if (r.clock > 0) timeShare.push_back(r.timeLeft / r.clock);
            } else if (r.cause == "time_out") {
                ++timeOut;
            } else if (r.cause == "no_match") {
                ++noMatch;
            } else {
                ++fullBar;
            }
            // From here on faulty plays count too, except where a line tests for a fault: taps,
            // props, revives and videos cover the whole group.
            taps.push_back(r.taps);
            if (r.fault.empty() && !r.won && r.splitLostAt >= 0) {
                splitLostAt.push_back(r.splitLostAt);
                (r.splitLostBy == "auto-match" ? splitByAutoMatch : splitByTap) += 1;
            }
            slotsBought += r.slotsBought;
            if (first.kind == PlayKind::ARCADE && r.fault.empty()) {
                ingots.push_back(r.collected);
                // The group shows one target, the largest among its plays without a fault.
                target = std::max(target, r.target);
            }
            for (size_t p = 0; p < 4; ++p) props[p] += r.props[p];
            revives += r.revives;
            videos += r.videos;
            if (r.clock > 0) clocks.push_back(r.clock);
            runs.push_back({{"run", plays[k].job.run}, {"seed", plays[k].job.Seed()}, {"won", r.won}, {"cause", r.cause},
                            {"time_left", Round1(r.timeLeft)}, {"taps", r.taps}, {"props", r.props},
                            {"revives", r.revives}, {"videos", r.videos}, {"slots_bought", r.slotsBought},
                            {"split_lost_at", r.splitLostAt >= 0 ? Json(r.splitLostAt) : Json()}, {"fault", r.fault},
                            {"replay", plays[k].replay}});
            if (first.kind == PlayKind::ARCADE) {
                runs.back()["collected"] = r.collected;
                runs.back()["target"] = r.target;
            }
            // A replay path is empty when none was kept, so this lists just the losses that can be
            // opened.
            if (r.fault.empty() && !r.won && !plays[k].replay.empty())
                lossReplays.push_back({{"run", plays[k].job.run}, {"replay", plays[k].replay}});
        }
        const int n = static_cast<int>(end - i);
        Json d;
        d["kind"] = KindName(first.kind);
        d["level"] = first.level;
        d["skill"] = SkillName(first.skill);
        d["runs"] = n;
        d["cleared"] = cleared;
        // Faulty plays stay in the divisor: 3 clears, 0 losses and 1 fault give 0.75.
        d["clear_rate"] = Round3(n ? static_cast<double>(cleared) / n : 0.0);
        d["clock"] = clocks.empty() ? 0.0 : Round1(Quantile(clocks, 0.5));  // the level's time, s
        d["time_left"] = Spread(timeLeft);  // of the cleared runs, s
        // The same as a share of the clock the deal began with.
        d["time_left_share"] = Spread(timeShare, Round3);
        d["taps"] = Spread(taps);
        if (first.kind == PlayKind::ARCADE) {
            // Ingots in the tray at the end of the round, against what the level needs.
            d["target"] = target;
            d["ingots"] = Spread(ingots);
        }
        d["props_used"] = props;
        d["revives"] = revives;
        // Videos are what a clear costs a player who buys props: those watched in the cleared
        // deals, per clear, and all of the deal's plays' videos per clear.
        d["videos"] = {{"total", videos},
                       {"per_cleared_deal", cleared ? Json(Round1(static_cast<double>(videosCleared) / cleared)) : Json()},
                       {"per_clear_all_plays", cleared ? Json(Round1(static_cast<double>(videos) / cleared)) : Json()}};
        d["slots_bought"] = slotsBought;
        d["losses"] = {{"full_bar", fullBar}, {"no_match", noMatch}, {"time_out", timeOut}};
        // Lost deals whose tiles had stopped splitting into melds (lost from then on, whatever
        // the player did), the taps made by then, and the meld that did it: one tapped into the
        // bar or one the auto-match took.
        d["split_lost"] = {{"losses", static_cast<int>(splitLostAt.size())}, {"at_tap", Spread(splitLostAt)},
                           {"by_tap", splitByTap}, {"by_auto_match", splitByAutoMatch}};
        d["faults"] = faulty;
        d["loss_replays"] = lossReplays;  // the first lost plays, recorded beside the report
        d["plays"] = runs;
        deals.push_back(d);
        // The next group starts where this one ended; the loop header has no step of its own.
        i = end;
    }
    report["deals"] = deals;
    report["faults"] = faults;
    return report;
}

}  // namespace autoplay
