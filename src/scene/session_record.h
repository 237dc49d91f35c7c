// Session records (--record FILE) and their replay (--replay FILE). A record is JSON lines:
// a start line (command line, seed, wall-clock start, the save as it was), then in the order
// they happened every automation request, every frame's time step and every window input
// event. Each line is flushed as it is written, so a crash or a kill leaves every whole line.
// MainScene writes records; main.cpp replays them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/input/input.h"
#include "platform/store/prefs.h"
#include "scene/launch_options.h"

namespace platform {
class Lifecycle;
class Prefs;
}

class SessionRecorder {
public:
    // Creates `path` as a new file (never one that exists, never through a link) outside the
    // save folder `saveDir`. Null with *error set when it cannot.
    static std::unique_ptr<SessionRecorder> Open(const std::string& path, const std::string& saveDir,
                                                 std::string* error);
    ~SessionRecorder();

    void Start(const LaunchOptions& options, uint64_t seed, int64_t wallStartSeconds, const platform::Prefs& save);
    void Request(const nlohmann::ordered_json& request);
    void Frame(double dt);
    // Events a window pushed into the input queue (the automation's own are replayed by it).
    void Input(const std::vector<platform::InputEvent>& events);
    // The app sent away and back (with the time away the frames did not see), and resizes.
    void Life(const nlohmann::ordered_json& event);
    // Wraps the lifecycle's hooks so that each event is written before the game acts on it.
    void Watch(platform::Lifecycle& lifecycle);

    // Why the record stopped being written (a full disk, a file size limit); "" while it is.
    // The first failure goes to the log; later lines are not attempted.
    const std::string& WriteError() const { return writeError_; }

private:
    SessionRecorder(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    void Line(const nlohmann::ordered_json& j);
    std::FILE* file_;
    std::string path_;
    std::string writeError_;
};

// The format version the recorder writes in each start line's "record".
inline constexpr int kSessionRecordVersion = 1;

// One line after the start line, as the replay acts on it.
struct RecordStep {
    enum class Kind { Frame, Request, Background, Foreground, Resize, Input };
    Kind kind = Kind::Frame;
    double seconds = 0;                        // Frame: the step; Foreground: the time away
    int width = 0, height = 0;                 // Resize
    nlohmann::ordered_json request;            // Request
    std::vector<platform::InputEvent> events;  // Input
};

// A record read and checked line by line, before anything is replayed.
struct ParsedRecord {
    std::string error;  // the first line or field that cannot be replayed, named; "" when sound
    bool truncated = false;  // the last line has no newline and does not parse (a crash or a kill)
    uint64_t seed = 0;
    std::optional<platform::DateTime> now;
    std::string channel, dataDir;
    bool cheats = false;
    std::map<std::string, platform::Prefs::Value> save;
    std::vector<RecordStep> steps;
};
ParsedRecord ParseSessionRecord(std::string_view text);

struct ReplayOutcome {
    bool ok = false;
    std::string error;               // why the record could not be replayed
    nlohmann::ordered_json state;    // the automation "state" at the end
    uint64_t frames = 0;             // frames replayed
    bool truncated = false;          // the record ended inside a line (a crash or a kill)
};

// Plays a record back headless: the same save, seed and clock, the requests and frames in
// their order (a request's own frames come from the record, with their recorded steps).
// `dataDir` overrides the data folder the record names ("" keeps it).
ReplayOutcome ReplaySession(const std::string& path, const std::string& dataDir);
