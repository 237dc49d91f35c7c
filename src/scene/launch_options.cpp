// Command-line parsing: every flag with its value checked, so a typo stops the launch.
#include "scene/launch_options.h"

#include "platform/core/device_storage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
bool ParseSeed(const std::string& s, uint64_t& out) {
    // strtoull accepts a sign and would turn "-1" into 18446744073709551615, so a text that starts
    // with one is refused first.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    // strtoull sets errno on overflow but never clears it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // The end pointer must reach the end of the text: for "12x" it stops after two of three
    // characters, and the value is refused.
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

// Bounds are inclusive. lo must not be negative, because the cast to uint64_t would make it huge;
// hi is an int, so a value that passes fits `out`.
bool ParseCount(const std::string& s, int lo, int hi, int& out) {
    uint64_t v = 0;
    if (!ParseSeed(s, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(v);
    return true;
}

// "7" or "1-19".
bool ParseLevels(const std::string& s, int& first, int& last) {
    // The first dash splits the text: "1-19" gives "1" and "19". "-5" leaves an empty first part
    // and "1-2-3" leaves "2-3" as the second, and both are refused.
    const size_t dash = s.find('-');
    if (dash == std::string::npos) {
        if (!ParseCount(s, 1, 100000, first)) return false;
        last = first;
        return true;
    }
    // A reversed range such as "19-1" fails on the last test. By then both outputs are already
    // written, so on false the caller must not use them.
    return ParseCount(s.substr(0, dash), 1, 100000, first) && ParseCount(s.substr(dash + 1), 1, 100000, last) &&
           first <= last;
}
}  // namespace

// Stops at the first bad argument with `error` set and the options half filled, so a caller has to
// look at `error` before the options. The list must not include the program's name, as the first
// entry is already read as an option. When a value flag is repeated, the last one wins.
ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args) {
    ParsedLaunch r;
    LaunchOptions& o = r.options;
    o.commandLine = args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // the loop's index past it so it is not read again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--automate") o.automate = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--gles") o.gles = true;
        else if (a == "--cheats") o.cheats = true;
        else if (a == "--version") o.showVersion = true;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--save-dir") {
            if (!value(o.saveDir)) return r;
            // A shell can pass an empty argument, which counts as a value above, so emptiness
            // needs its own test.
            if (o.saveDir.empty()) { r.error = "--save-dir needs a folder"; return r; }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            if (o.dataDir.empty()) { r.error = "--data-dir needs a folder"; return r; }
        } else if (a == "--window") {
            if (!value(v)) return r;
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "540x1200" converts exactly two items,
            // "540x1200px" three and "540" only one, so anything but 2 is refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                r.error = "--window needs a size like 540x1200 (64 to 8192 each), not \"" + v + "\"";
                return r;
            }
            // Sizes start at 64, so the combination checks below can read a width above 0 as
            // "--window was given".
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--channel") {
            if (!value(o.channel)) return r;
            if (o.channel.empty()) { r.error = "--channel needs a name"; return r; }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t seed = 0;
            // Parsed into a local first, so the option is set only by a valid number.
            if (!ParseSeed(v, seed)) { r.error = "--seed needs a whole number, not \"" + v + "\""; return r; }
            o.seed = seed;
        } else if (a == "--now") {
            if (!value(v)) return r;
            o.now = platform::DateTime::Parse(v);
            if (!o.now) { r.error = "--now needs a date and time such as \"2024/10/5 13:05:09\", not \"" + v + "\""; return r; }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            if (!value(v)) return r;
            if (!ParseLevels(v, o.bots.firstLevel, o.bots.lastLevel)) {
                r.error = "--levels needs a level or a range such as 1-19, not \"" + v + "\"";
                return r;
            }
            // A flag of its own, because a range equal to the default could not be told from no
            // range at all.
            o.bots.levelsGiven = true;
        } else if (a == "--challenge") {
            o.bots.challenge = true;
        } else if (a == "--arcade") {
            if (!value(v)) return r;
            // The lower bound of 1 lets a count above 0 mean that the flag was given; the arcade
            // level range and the job count are tested the same way below.
            if (!ParseCount(v, 1, 100000, o.bots.arcadeRounds)) { r.error = "--arcade needs a number of rounds, not \"" + v + "\""; return r; }
        } else if (a == "--arcade-levels") {
            if (!value(v)) return r;
            if (!ParseLevels(v, o.bots.firstArcadeLevel, o.bots.lastArcadeLevel)) {
                r.error = "--arcade-levels needs an arcade level or a range such as 1-20, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--runs") {
            if (!value(v)) return r;
            if (!ParseCount(v, 1, 100000, o.bots.runs)) { r.error = "--runs needs a number of seeds from 1, not \"" + v + "\""; return r; }
        } else if (a == "--skill") {
            if (!value(o.bots.skill)) return r;
            // One skill or several, "casual,expert"; "all" for the three.
            if (o.bots.skill == "all") o.bots.skill = "novice,casual,expert";
            // Checks each name between commas. For "casual,expert" the comma is at 6, "casual"
            // passes, start becomes 7, "expert" passes and no further comma ends the loop. A
            // trailing comma leaves an empty last name, which is refused.
            size_t start = 0;
            for (;;) {
                const size_t comma = o.bots.skill.find(',', start);
                const std::string one = o.bots.skill.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (one != "novice" && one != "casual" && one != "expert") {
                    r.error = "--skill must be novice, casual, expert (or several, comma-separated, or all), not \"" + o.bots.skill + "\"";
                    return r;
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--jobs") {
            if (!value(v)) return r;
            if (!ParseCount(v, 1, 256, o.bots.jobs)) { r.error = "--jobs needs a number of processes from 1 to 256, not \"" + v + "\""; return r; }
        } else if (a == "--report") {
            if (!value(o.bots.reportDir)) return r;
            if (o.bots.reportDir.empty()) { r.error = "--report needs a folder"; return r; }
        } else if (a == "--revive") {
            o.bots.revive = true;
        } else if (a == "--videos") {
            o.bots.videos = true;
        } else if (a == "--no-progress") {
            o.bots.progress = false;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return r;
            if (o.recordFile.empty()) { r.error = "--record needs a file"; return r; }
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return r;
            if (o.replayFile.empty()) { r.error = "--replay needs a file"; return r; }
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    // Asking for help or the version skips the combination checks, so flags that clash do not hide
    // the text. Unknown options and bad values met in the loop have already returned an error.
    if (o.showHelp || o.showVersion) return r;
    // Finds bot flags by their difference from the defaults, so "--runs 20" without --autoplay
    // goes unnoticed. The literals "casual" and 20 have to match the defaults in AutoplayOptions;
    // otherwise every ordinary launch would be told to add --autoplay.
    const bool botOption = o.bots.levelsGiven || o.bots.challenge || o.bots.arcadeRounds > 0 ||
                           o.bots.firstArcadeLevel > 0 || o.bots.jobs > 0 || o.bots.revive || o.bots.videos ||
                           o.bots.skill != "casual" || o.bots.runs != 20 ||
                           o.bots.reportDir != AutoplayOptions().reportDir || !o.bots.progress;
    // These checks wait until the loop is done because flags may come in any order. Only the first
    // match is reported, so specific clashes stand before the general rule: "--headless
    // --fullscreen" hears about the window, not about the missing --automate.
    if (o.headless && o.fullscreen) r.error = "--fullscreen needs a window (drop --headless)";
    else if (o.headless && o.gles) r.error = "--gles picks the window's GL context: drop --headless";
    else if (o.headless && o.windowWidth > 0) r.error = "--window needs a window (drop --headless)";
    else if (o.bots.arcadeRounds > 0 && o.bots.firstArcadeLevel > 0)
        r.error = "--arcade N plays level 1 only: give --arcade-levels 1 with --runs N instead";
    else if (botOption && !o.autoplay) r.error = "--levels, --runs, --skill, --jobs, --report and the like go with --autoplay";
    else if (!o.replayFile.empty() && (o.autoplay || o.automate || !o.recordFile.empty()))
        r.error = "--replay plays a record back on its own: drop --autoplay, --automate and --record";
    else if (o.autoplay && (o.automate || o.fullscreen || !o.recordFile.empty()))
        r.error = "--autoplay runs its own sessions: drop --automate, --fullscreen and --record";
    else if (o.headless && !o.automate && !o.autoplay && o.replayFile.empty())
        r.error = "--headless needs --automate (or use --autoplay or --replay)";
    // An empty `error` is the only sign of success.
    return r;
}

std::string LaunchUsage() {
    // The save folder is worked out when the text is built, so the help shows the one this machine
    // would use. The other defaults are typed into the text and have to be edited by hand when
    // they change.
    return "usage: quorbel [options]\n"
           "  --headless             run without a window, sound or GPU\n"
           "  --automate             JSON commands on stdin, answers on stdout (also with a window)\n"
           "  --save-dir DIR         where the save lives (default: " + DefaultSaveDir() + ")\n"
           "  --data-dir DIR         where the game data lives\n"
           "  --seed N               seed of the random generator\n"
           "  --now \"Y/M/D H:MM:SS\"  the wall clock's start (headless default 2024/10/5 12:00:00)\n"
           "  --channel NAME         the distribution channel the desktop host reports\n"
           "  --fullscreen           windowed play on the whole screen\n"
           "  --gles                 draw on an OpenGL ES 3.0 context, as a phone does\n"
           "  --window WxH           the window's size in points (default 540x960); any shape\n"
           "  --record FILE          write everything the session consumes to FILE (JSON lines)\n"
           "  --replay FILE          play a recorded session back headless, print its last state\n"
           "  --autoplay             bots play levels headless and write a report:\n"
           "      --levels A-B       the levels (default 1-19)     --challenge   challenge deals too\n"
           "      --arcade N         N arcade rounds of level 1    --runs N      seeds per level (20)\n"
           "      --arcade-levels A-B  arcade levels A to B, --runs seeded rounds each\n"
           "      --skill S          novice, casual or expert      --jobs N      worker processes\n"
           "      --report DIR       where report.json and report.html go (default autoplay-report)\n"
           "      --revive           accept the revive offer        --no-progress no progress bar\n"
           "      --videos           buy props by video when out of them\n"
           "  --cheats               enable the cheat panel\n"
           "  --version              print the version\n"
           "  --help                 print this text\n";
}

std::string DefaultSaveDir() {
    // A phone: the app's private storage.
    if (std::optional<std::string> device = platform::DeviceStorageDir()) return *device + "/save";
    // A variable that is set but empty counts as unset and falls through to the next choice. With
    // XDG_DATA_HOME=/data the save goes into a folder directly under /data, and HOME is not
    // consulted.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quorbel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quorbel";
    // The last resort is a relative path, so the save then depends on the folder the program is
    // started from.
    return "quorbel-save";
}
