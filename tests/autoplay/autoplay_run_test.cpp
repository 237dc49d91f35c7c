// The bots' batch run end to end: a short soak (levels, a challenge and an arcade round under
// every skill, in worker processes) ends without a fault; the same arguments give the same
// report whatever the number of processes; the first losses are kept as replays; a worker that dies is reported, not lost; the report's sums and page.
#include "autoplay/autoplay.h"

#include <gtest/gtest.h>

#include "file_text.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include <regex>

#include "autoplay/progress_bar.h"
#include "autoplay/report.h"
#include "platform/core/worker_pool.h"
#include "scene/session_record.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Base options for a small batch: levels 1 to 3 and one arcade round, once each for three skills,
// on two workers. Tests change single fields on the returned copy.
LaunchOptions Bots(const std::string& dir) {
    LaunchOptions o;
    o.autoplay = true;
    o.bots.firstLevel = 1;
    o.bots.lastLevel = 3;
    o.bots.levelsGiven = true;
    o.bots.runs = 1;
    o.bots.jobs = 2;
    o.bots.skill = "novice,casual,expert";
    o.bots.arcadeRounds = 1;
    o.bots.reportDir = dir;
    o.bots.progress = false;
    return o;
}
}  // namespace

TEST(AutoplayRun, ShortSoakPlaysEveryKindOfDealWithoutAFault) {
    const fs::path a = fs::temp_directory_path() / ("quorbel_soak_a_" + std::to_string(getpid()));
    fs::remove_all(a);
    ASSERT_EQ(autoplay::RunAutoplay(Bots(a.string()), "quorbel --autoplay"), 0) << FileText(a / "report.json");
    const Json report = Json::parse(FileText(a / "report.json"));
    EXPECT_TRUE(report["faults"].empty()) << report["faults"].dump();
    ASSERT_EQ(report["deals"].size(), 12u) << "3 levels and the arcade, for 3 skills";
    int won = 0;
    for (const Json& d : report["deals"]) {
        EXPECT_EQ(d["runs"], 1);
        won += d["cleared"].get<int>();
        if (d["kind"] == "level") {
            EXPECT_GT(d["taps"]["median"].get<double>(), 0.0);
        }
    }
    EXPECT_GE(won, 6) << "the expert at least clears the first levels";

    const std::string html = FileText(a / "report.html");
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos) << "the page stands alone";
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg"), html.find("http")) << "nothing fetched from elsewhere";
    fs::remove_all(a);
}

// The arguments as a designer types them, with only the batch's speed changed: the same bytes.
TEST(AutoplayRun, EqualArgumentsGiveEqualReportsWhateverTheJobs) {
    const fs::path dir = fs::temp_directory_path() / ("quorbel_jobs_" + std::to_string(getpid()));
    const fs::path victim = fs::temp_directory_path() / ("quorbel_jobs_victim_" + std::to_string(getpid()));
    auto run = [&](std::vector<std::string> speed, bool links) {
        fs::remove_all(dir);
        if (links) {  // links where the report goes are replaced, never followed
            fs::create_directories(dir);
            std::ofstream(victim) << "precious";
            fs::create_symlink(victim, dir / "report.json");
            fs::create_symlink(victim, dir / "report.html");
        }
        std::vector<std::string> args = {"--autoplay", "--levels", "1-2", "--runs", "2", "--report", dir.string()};
        args.insert(args.begin() + 1, speed.begin(), speed.end());
        const ParsedLaunch p = ParseLaunchOptions(args);
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(autoplay::RunAutoplay(p.options, autoplay::ReportCommand(p.options.commandLine)), 0);
        EXPECT_FALSE(fs::is_symlink(dir / "report.json"));
        return std::pair(FileText(dir / "report.json"), FileText(dir / "report.html"));
    };
    const auto one = run({"--jobs", "1", "--no-progress"}, false);
    const auto three = run({"--no-progress", "--jobs", "3"}, true);
    EXPECT_EQ(one.first, three.first);
    EXPECT_EQ(one.second, three.second);
    EXPECT_EQ(FileText(victim), "precious");
    EXPECT_EQ(Json::parse(one.first)["command"], "quorbel --autoplay --levels 1-2 --runs 2 --report " + dir.string());
    EXPECT_EQ(autoplay::ReportCommand({"--autoplay", "--report", "my report", "--jobs", "4"}),
              "quorbel --autoplay --report 'my report'");
    fs::remove(victim);
    fs::remove_all(dir);
}

TEST(AutoplayRun, ArcadeLevelsArePlayedWithSeedsPerLevel) {
    AutoplayOptions o;
    o.firstArcadeLevel = 3;
    o.lastArcadeLevel = 5;
    o.runs = 2;
    o.skill = "novice,expert";
    const auto jobs = autoplay::JobsFor(o);
    ASSERT_EQ(jobs.size(), 12u) << "no table levels unless asked for";
    std::set<uint64_t> seeds;
    for (const auto& j : jobs) {
        EXPECT_EQ(j.kind, autoplay::PlayKind::ARCADE);
        EXPECT_GE(j.level, 3);
        EXPECT_LE(j.level, 5);
        seeds.insert(j.Seed());
    }
    EXPECT_EQ(seeds.size(), 6u) << "one seed per level and run, the same for every skill";
    EXPECT_EQ(jobs[0].level, 3);
    EXPECT_EQ(jobs[5].level, 5);
    // An arcade round starts from a save at its level and reports what the tray held.
    const autoplay::PlayResult r = autoplay::Play({autoplay::PlayKind::ARCADE, 3, 0, autoplay::Skill::EXPERT, false}, {});
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.target, 80) << "level 3 needs 60 + 10 x 2";
    EXPECT_GT(r.collected, 0);
    EXPECT_EQ(r.won, r.collected >= r.target);
}

// A designer watches how deals are lost: the first three lost plays of each deal and skill are
// recorded beside the report, linked from its table, and play back to the same loss.
TEST(AutoplayRun, TheFirstThreeLossesOfEachDealAreKeptAsReplaysAndLinked) {
    const fs::path dir = fs::temp_directory_path() / ("quorbel_losses_" + std::to_string(getpid()));
    fs::remove_all(dir);
    LaunchOptions o = Bots(dir.string());
    o.bots.firstLevel = 2;
    o.bots.lastLevel = 3;
    o.bots.runs = 6;
    o.bots.skill = "novice,expert";
    o.bots.arcadeRounds = 0;
    o.bots.jobs = 3;
    ASSERT_EQ(autoplay::RunAutoplay(o, "quorbel --autoplay"), 0);
    ASSERT_EQ(autoplay::RunAutoplay(o, "quorbel --autoplay"), 0) << "a second run into the same folder renews the replays";
    const Json report = Json::parse(FileText(dir / "report.json"));
    const std::string html = FileText(dir / "report.html");
    size_t kept = 0, lossesSeen = 0;
    for (const Json& d : report["deals"]) {
        std::vector<int> firstLost;
        for (const Json& p : d["plays"])
            if (!p["won"].get<bool>() && firstLost.size() < 3) firstLost.push_back(p["run"].get<int>());
        lossesSeen += d["runs"].get<int>() - d["cleared"].get<int>();
        ASSERT_EQ(d["loss_replays"].size(), firstLost.size()) << d.dump();
        for (size_t k = 0; k < firstLost.size(); ++k) {
            const Json& r = d["loss_replays"][k];
            EXPECT_EQ(r["run"], firstLost[k]);
            const std::string file = r["replay"];
            EXPECT_TRUE(fs::exists(dir / file)) << file;
            EXPECT_NE(html.find("<a href=\"" + file + "\""), std::string::npos) << file;
            ++kept;
        }
    }
    ASSERT_GT(lossesSeen, 3u) << "the novice loses some of these deals";
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir / "replays"), fs::directory_iterator())), kept)
        << "no other play is recorded";
    // A kept replay ends where the play did: on the result with tiles still in play.
    const ReplayOutcome back = ReplaySession((dir / report["deals"][0]["loss_replays"][0]["replay"].get<std::string>()).string(), "");
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.state["state"], "RESULT");
    EXPECT_FALSE(back.state["tiles"].empty());
    fs::remove_all(dir);
}

// --videos: a bot out of props buys them through the prop popup's video button, and the play
// counts what it watched.
TEST(AutoplayRun, VideosBuyPropsThroughThePopup) {
    autoplay::PlayJob job{autoplay::PlayKind::LEVEL, 7, 1, autoplay::Skill::EXPERT};
    const autoplay::PlayResult stock = autoplay::Play(job, {});
    job.videos = true;
    const autoplay::PlayResult bought = autoplay::Play(job, {});
    EXPECT_EQ(stock.fault, "");
    EXPECT_EQ(bought.fault, "");
    EXPECT_EQ(stock.videos, 0);
    ASSERT_GE(bought.videos, 1) << "this deal leaves the expert stuck once its props are spent";
    EXPECT_GE(bought.props[0] + bought.props[1], bought.videos + stock.props[0] + stock.props[1] - 2)
        << "each video paid for a prop that was used";
    EXPECT_TRUE(bought.won);
    const ParsedLaunch p = ParseLaunchOptions({"--autoplay", "--videos"});
    EXPECT_TRUE(p.options.bots.videos);
    EXPECT_TRUE(autoplay::JobsFor(p.options.bots).front().videos);
    EXPECT_NE(ParseLaunchOptions({"--videos"}).error, "") << "a bot option alone";
}

// --videos on a full bar: the bot has bought the seventh and eighth slot on the way (the hand
// pointed at them), and the full bar's revive offer is taken by a video while the deal still
// moves; without --videos neither happens and the full bar ends the deal.
TEST(AutoplayRun, VideosBuyTheSlotsAndReviveAFullBar) {
    autoplay::PlayJob job{autoplay::PlayKind::LEVEL, 21, 0, autoplay::Skill::NOVICE};
    const autoplay::PlayResult plain = autoplay::Play(job, {});
    job.videos = true;
    const autoplay::PlayResult paid = autoplay::Play(job, {});
    EXPECT_EQ(plain.fault, "");
    EXPECT_EQ(paid.fault, "");
    EXPECT_EQ(plain.cause, "full_bar");
    EXPECT_EQ(plain.slotsBought + plain.revives + plain.videos, 0);
    EXPECT_EQ(paid.slotsBought, 2);
    EXPECT_GE(paid.revives, 1);
    EXPECT_GT(paid.taps, plain.taps) << "the revived deal went on";
    EXPECT_GE(paid.videos, paid.slotsBought + paid.revives);
}

// Level 30's layout leaves four tiles that hold one another down, none free to tap: a player
// who waited for one to come free until the clock ran out now redeals them (here by a video).
TEST(AutoplayRun, TilesNoTapCanReachAreRedealt) {
    const autoplay::PlayResult r = autoplay::Play({autoplay::PlayKind::LEVEL, 30, 0, autoplay::Skill::EXPERT, false, true}, {});
    EXPECT_EQ(r.fault, "");
    EXPECT_TRUE(r.won) << r.cause;
    EXPECT_GE(r.props[1], 1);
}

TEST(AutoplayRun, AWorkerThatDiesIsReportedAndTheOthersFinish) {
    std::vector<size_t> seen;
    const auto out = platform::RunInWorkers(2, 6, [](size_t i) -> std::string {
        // The signal is raised inside a worker process, so it ends that worker and not the test
        // itself.
        if (i == 3) std::raise(SIGSEGV);
        return "job " + std::to_string(i);
    }, [&](size_t i, const platform::JobOutcome&) { seen.push_back(i); });
    ASSERT_EQ(out.size(), 6u);
    // The callback must also run for the job that crashed, or a caller tracking progress would
    // stop at 5 of 6.
    EXPECT_EQ(seen.size(), 6u);
    // Outcomes are indexed by job number, whatever order the workers finished in.
    for (size_t i = 0; i < 6; ++i) {
        if (i == 3) {
            EXPECT_FALSE(out[i].done);
            EXPECT_NE(out[i].crash.find("signal 11"), std::string::npos) << out[i].crash;
        } else {
            EXPECT_TRUE(out[i].done);
            EXPECT_EQ(out[i].result, "job " + std::to_string(i));
        }
    }
}

TEST(AutoplayReport, SumsRatesQuartilesAndCausesPerDeal) {
    std::vector<autoplay::PlayRecord> plays;
    auto add = [&](int level, int run, bool won, const char* cause, double left, std::string fault = "") {
        autoplay::PlayRecord p;
        p.job.level = level;
        p.job.run = run;
        p.result.won = won;
        p.result.cause = cause;
        p.result.timeLeft = left;
        p.result.fault = fault;
        p.result.taps = 10 + run;
        p.result.props = {1, 0, 0, 0};
        plays.push_back(p);
    };
    add(2, 0, true, "", 30);
    add(2, 1, false, "no_match", 0);
    add(1, 1, true, "", 40);  // out of order on purpose
    add(1, 0, true, "", 10);
    add(1, 2, false, "full_bar", 0);
    add(1, 3, false, "time_out", 0);
    add(1, 4, true, "", 20);
    add(1, 5, false, "", 0, "no progress for 60 s of game time in state PAUSED");
    // Where the tiles in play had stopped splitting into melds; a fault's does not count.
    plays[4].result.splitLostAt = 4, plays[4].result.splitLostBy = "tap";
    plays[5].result.splitLostAt = 8, plays[5].result.splitLostBy = "auto-match";
    plays[7].result.splitLostAt = 1, plays[7].result.splitLostBy = "tap";
    plays[4].result.slotsBought = 2;
    const Json r = autoplay::BuildReport(plays, "cmd");
    ASSERT_EQ(r["deals"].size(), 2u);
    const Json& d = r["deals"][0];
    EXPECT_EQ(d["level"], 1);
    EXPECT_EQ(d["runs"], 6);
    EXPECT_EQ(d["cleared"], 3);
    EXPECT_DOUBLE_EQ(d["clear_rate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(d["time_left"]["median"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(d["time_left"]["q1"].get<double>(), 15.0);
    EXPECT_DOUBLE_EQ(d["time_left"]["q3"].get<double>(), 30.0);
    EXPECT_EQ(d["losses"]["full_bar"], 1);
    EXPECT_EQ(d["losses"]["time_out"], 1);
    EXPECT_EQ(d["losses"]["no_match"], 0);
    EXPECT_EQ(r["deals"][1]["losses"]["no_match"], 1);
    EXPECT_EQ(d["faults"], 1);
    EXPECT_EQ(d["props_used"][0], 6);
    EXPECT_EQ(d["slots_bought"], 2);
    EXPECT_EQ(d["split_lost"]["losses"], 2);
    EXPECT_DOUBLE_EQ(d["split_lost"]["at_tap"]["median"].get<double>(), 6.0);
    EXPECT_EQ(d["split_lost"]["by_tap"], 1);
    EXPECT_EQ(d["split_lost"]["by_auto_match"], 1);
    EXPECT_TRUE(r["deals"][1]["split_lost"]["at_tap"].is_null());
    EXPECT_NE(autoplay::ReportHtml(r).find("<td>2 (6)</td>"), std::string::npos);
    EXPECT_EQ(d["plays"][0]["run"], 0);
    ASSERT_EQ(r["faults"].size(), 1u);
    EXPECT_EQ(r["faults"][0]["run"], 5);
    EXPECT_NE(autoplay::ReportHtml(r).find("no progress for 60 s"), std::string::npos);
    EXPECT_NE(autoplay::ReportHtml(r).find("1 no_match"), std::string::npos);  // the chart's bar

    // An arcade level: the ingots collected against its target beside the clear rate.
    std::vector<autoplay::PlayRecord> rounds(3);
    for (int i = 0; i < 3; ++i) {
        rounds[i].job = {autoplay::PlayKind::ARCADE, 8, i, autoplay::Skill::EXPERT, false};
        rounds[i].result.target = 130;
        rounds[i].result.collected = 100 + 20 * i;
        rounds[i].result.won = rounds[i].result.collected >= 130;
        rounds[i].result.cause = rounds[i].result.won ? "" : "time_out";
    }
    const Json a = autoplay::BuildReport(rounds, "cmd")["deals"][0];
    EXPECT_EQ(a["kind"], "arcade");
    EXPECT_EQ(a["level"], 8);
    EXPECT_EQ(a["target"], 130);
    EXPECT_DOUBLE_EQ(a["ingots"]["median"].get<double>(), 120.0);
    EXPECT_EQ(a["cleared"], 1);
    EXPECT_NE(autoplay::ReportHtml(autoplay::BuildReport(rounds, "cmd")).find("110 / 120 / 130 of 130"), std::string::npos);

    autoplay::PlayResult back;
    ASSERT_TRUE(autoplay::ResultFromLine(autoplay::ResultToLine(plays[0].result), back));
    EXPECT_EQ(back.taps, plays[0].result.taps);
    EXPECT_EQ(back.splitLostAt, -1);
    ASSERT_TRUE(autoplay::ResultFromLine(autoplay::ResultToLine(plays[5].result), back));
    EXPECT_EQ(back.splitLostAt, 8);
    EXPECT_EQ(back.splitLostBy, "auto-match");
    EXPECT_FALSE(autoplay::ResultFromLine("{\"won\":", back));
}

// The page a designer reads: the time left as a share of the clock and blank where nothing was
// cleared, bars that say whose they are, and count axes in whole, evenly spaced ticks.
TEST(AutoplayReport, PageShowsSharesBlanksSkillsAndWholeTicks) {
    std::vector<autoplay::PlayRecord> plays;
    auto add = [&](autoplay::Skill skill, int run, bool won, double left) {
        autoplay::PlayRecord p;
        p.job.skill = skill;
        p.job.run = run;
        p.result.won = won;
        p.result.cause = won ? "" : "full_bar";
        p.result.timeLeft = left;
        p.result.clock = 150;
        plays.push_back(p);
    };
    add(autoplay::Skill::EXPERT, 0, true, 75);
    add(autoplay::Skill::EXPERT, 1, true, 105);
    add(autoplay::Skill::CASUAL, 0, false, 0);
    add(autoplay::Skill::CASUAL, 1, false, 0);
    // Where the tiles in play had stopped splitting into melds; a fault's does not count.
    plays[4].result.splitLostAt = 4, plays[4].result.splitLostBy = "tap";
    plays[5].result.splitLostAt = 8, plays[5].result.splitLostBy = "auto-match";
    plays[7].result.splitLostAt = 1, plays[7].result.splitLostBy = "tap";
    plays[4].result.slotsBought = 2;
    const Json r = autoplay::BuildReport(plays, "cmd");
    ASSERT_EQ(r["deals"].size(), 2u);
    EXPECT_EQ(r["deals"][0]["skill"], "casual");
    EXPECT_TRUE(r["deals"][0]["time_left"].is_null());
    EXPECT_TRUE(r["deals"][0]["time_left_share"].is_null());
    EXPECT_DOUBLE_EQ(r["deals"][1]["time_left_share"]["median"].get<double>(), 0.6);
    EXPECT_DOUBLE_EQ(r["deals"][1]["clock"].get<double>(), 150.0);
    const std::string html = autoplay::ReportHtml(r);
    EXPECT_NE(html.find("<td>150</td><td>55 / 60 / 65</td>"), std::string::npos) << "percent of the 150 s clock";
    EXPECT_NE(html.find("<td>150</td><td></td>"), std::string::npos) << "nothing cleared, nothing shown";
    EXPECT_EQ(html.find("0.0 / 0.0"), std::string::npos);
    EXPECT_NE(html.find("Bars left to right in each level: <span><i style=\"background:#2f6db5\"></i>casual</span> "
                        "<span><i style=\"background:#3a7d44\"></i>expert</span>"),
              std::string::npos);

    // The loss chart's axis for deals of n plays.
    const std::vector<std::pair<int, std::vector<int>>> axes = {
        {1, {0, 1}}, {3, {0, 1, 2, 3}}, {7, {0, 2, 4, 6, 8}}, {10, {0, 2, 4, 6, 8, 10}}, {20, {0, 5, 10, 15, 20}},
        {37, {0, 10, 20, 30, 40}}, {200, {0, 50, 100, 150, 200}}};
    for (const auto& [n, want] : axes) {
        std::vector<autoplay::PlayRecord> many;
        for (int run = 0; run < n; ++run) {
            autoplay::PlayRecord p;
            p.job.run = run;
            p.result.cause = "full_bar";
            many.push_back(p);
        }
        const std::string page = autoplay::ReportHtml(autoplay::BuildReport(many, "cmd"));
        const size_t start = page.find("aria-label=\"Causes of loss");
        ASSERT_NE(start, std::string::npos);
        const std::string chart = page.substr(start, page.find("</svg>", start) - start);
        std::vector<int> ticks;
        const std::regex tick("text-anchor=\"end\">([0-9]+)</text>");
        for (auto it = std::sregex_iterator(chart.begin(), chart.end(), tick); it != std::sregex_iterator(); ++it)
            ticks.push_back(std::stoi((*it)[1]));
        EXPECT_EQ(ticks, want) << n << " plays";
    }
}

// The time left is the work left at the cost seen per level: a level not reached yet costs what
// the nearest level seen costs, so a batch whose later levels are dearer is not underestimated
// tenfold, as a count of plays at the average rate would be.
TEST(AutoplayProgress, TimeLeftFollowsTheCostPerLevelSeenSoFar) {
    std::vector<autoplay::PlayJob> jobs;
    for (autoplay::Skill skill : {autoplay::Skill::NOVICE, autoplay::Skill::EXPERT})
        for (int level : {1, 2, 20, 21})
            for (int run = 0; run < 2; ++run) jobs.push_back({autoplay::PlayKind::LEVEL, level, run, skill});
    autoplay::TimeEstimate e(jobs);
    EXPECT_DOUBLE_EQ(e.SecondsLeft(2), 0.0) << "nothing known yet";
    e.Finished(0, 1.0);  // novice level 1
    e.Finished(1, 3.0);
    EXPECT_DOUBLE_EQ(e.SecondsLeft(1), 14 * 2.0) << "every other play at level 1's cost";
    e.Finished(4, 40.0);  // novice level 20
    // Novice: 2 at level 2 (nearest seen: 1, at 2 s), 1 at 20 (40 s), 2 at 21 (nearest: 20).
    // Expert: the same levels at the novice's cost until the expert's own are seen.
    const double novice = 2 * 2.0 + 40.0 + 2 * 40.0, expert = 2 * 2.0 + 2 * 2.0 + 2 * 40.0 + 2 * 40.0;
    EXPECT_DOUBLE_EQ(e.SecondsLeft(1), novice + expert);
    EXPECT_DOUBLE_EQ(e.SecondsLeft(4), (novice + expert) / 4);
    e.Finished(8, 0.5);  // the expert's level 1 is cheaper: level 1 now costs 1.25 s whoever plays
    e.Finished(9, 0.5);
    const double level2 = 2 * 1.25;
    EXPECT_DOUBLE_EQ(e.SecondsLeft(1), (level2 + 40.0 + 2 * 40.0) + (level2 + 2 * 40.0 + 2 * 40.0));
    e.Finished(5, -1);  // a crash: done, nothing learnt
    EXPECT_DOUBLE_EQ(e.SecondsLeft(1), (level2 + 2 * 40.0) + (level2 + 2 * 40.0 + 2 * 40.0));
}
