// The developer log (lines written only while the game's debug switch is on) and the
// always-on diagnostic lines. Every line also goes to the recent-lines buffer that the
// automation protocol drains with "events".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    // A developer line: written only while enabled (GameMgr's debug switch).
    static void Debug(std::string_view line);
    // A diagnostic line that is always written.
    static void Always(std::string_view line);

    static void SetDebugEnabled(bool on);
    static bool DebugEnabled();
    // Echo lines to stderr as well (windowed play and the command line; off in tests).
    static void SetEcho(bool on);

    // Lines written since the last call, oldest first.
    static std::vector<std::string> Drain();
    static void Reset();
};

}  // namespace platform
