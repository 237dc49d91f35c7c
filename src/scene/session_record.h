// Session records (--record FILE) and their replay (--replay FILE). A record is JSON lines:
// a start line (command line, seed, wall-clock start, the save as it was), then in the order
// they happened every automation request, every frame's time step and every window input
// event. Each line is flushed as it is written, so a crash or a kill leaves every whole line.
// MainScene writes records; main.cpp replays them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "scene/launch_options.h"

namespace platform {
class Lifecycle;
class Prefs;
}

class SessionRecorder {
public:
    // Null with *error set when the file cannot be written.
    static std::unique_ptr<SessionRecorder> Open(const std::string& path, std::string* error);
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

private:
    explicit SessionRecorder(std::FILE* f) : file_(f) {}
    void Line(const nlohmann::ordered_json& j);
    std::FILE* file_;
};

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
