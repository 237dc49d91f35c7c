// Command-line parsing: every flag with its value checked, so a typo stops the launch.
#include "scene/launch_options.h"

#include <cerrno>
#include <cstdlib>

namespace {
bool ParseSeed(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}
}  // namespace

ParsedLaunch ParseLaunchOptions(const std::vector<std::string>& args) {
    ParsedLaunch r;
    LaunchOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        else if (a == "--cheats") o.cheats = true;
        else if (a == "--version") o.showVersion = true;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--save-dir") {
            if (!value(o.saveDir)) return r;
            if (o.saveDir.empty()) { r.error = "--save-dir needs a folder"; return r; }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            if (o.dataDir.empty()) { r.error = "--data-dir needs a folder"; return r; }
        } else if (a == "--channel") {
            if (!value(o.channel)) return r;
            if (o.channel.empty()) { r.error = "--channel needs a name"; return r; }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t seed = 0;
            if (!ParseSeed(v, seed)) { r.error = "--seed needs a whole number, not \"" + v + "\""; return r; }
            o.seed = seed;
        } else if (a == "--now") {
            if (!value(v)) return r;
            o.now = platform::DateTime::Parse(v);
            if (!o.now) { r.error = "--now needs a date and time such as \"2024/10/5 13:05:09\", not \"" + v + "\""; return r; }
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    if (o.showHelp || o.showVersion) return r;
    if (o.headless && o.fullscreen) r.error = "--fullscreen needs a window (drop --headless)";
    else if (o.headless && !o.automate) r.error = "--headless needs --automate (autoplay is not built yet)";
    return r;
}

std::string LaunchUsage() {
    return "usage: quorbel [options]\n"
           "  --headless             run without a window, sound or GPU\n"
           "  --automate             JSON commands on stdin, answers on stdout (also with a window)\n"
           "  --save-dir DIR         where the save lives (default: " + DefaultSaveDir() + ")\n"
           "  --data-dir DIR         where the game data lives\n"
           "  --seed N               seed of the random generator\n"
           "  --now \"Y/M/D H:MM:SS\"  the wall clock's start (headless default 2024/10/5 12:00:00)\n"
           "  --channel NAME         the distribution channel the desktop host reports\n"
           "  --fullscreen           windowed play on the whole screen\n"
           "  --cheats               enable the cheat panel\n"
           "  --version              print the version\n"
           "  --help                 print this text\n";
}

std::string DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quorbel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quorbel";
    return "quorbel-save";
}
