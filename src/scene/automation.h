// The headless automation protocol: one JSON request per line in, one JSON answer per line out.
// MainScene builds it; subsystems register their commands, state fields and event sources.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class App;
class Prefs;
}  // namespace platform

class Automation {
public:
    using Json = nlohmann::ordered_json;
    // Gets the whole request; returns the answer's fields ({} for none) or Fail(...).
    using Command = std::function<Json(const Json& request)>;

    Automation(platform::App& app, platform::Prefs& prefs);

    // Registers (or replaces) a command by name.
    void AddCommand(const std::string& name, Command fn);
    bool HasCommand(const std::string& name) const;
    // Adds fields to the answer of "state", in registration order after frame and times.
    void AddStateContributor(std::function<void(Json& state)> fn);
    // An "events" list under `key`: drain returns what happened since its last call (an array).
    void AddEventSource(const std::string& key, std::function<Json()> drain);

    // One line in, one line out (no newline). Never throws; every fault is an error answer.
    std::string HandleLine(const std::string& line);
    Json Handle(const Json& request);
    bool QuitRequested() const { return quit_; }
    // Sees every request before it is handled (session records).
    std::function<void(const Json& request)> onRequest;

    // An error answer; `sentence` says what went wrong, for a person reading a script's log.
    static Json Fail(const std::string& sentence);
    // Required fields of a request. On a missing or mistyped field they return false and put
    // the error answer into `error`.
    static bool RequireNumber(const Json& req, const char* key, double& out, Json& error);
    static bool RequireInt(const Json& req, const char* key, long long& out, Json& error);
    static bool RequireString(const Json& req, const char* key, std::string& out, Json& error);

    // An error sentence with every quoted stretch (an echo of the request) cut to kMaxQuoted
    // characters and the whole to kMaxSentence, so a huge request never makes a huge answer.
    static std::string ShortenQuotes(const std::string& sentence);
    // `text` cut to `limit` bytes (at a character's start) with an ellipsis when longer.
    static std::string Shorten(std::string_view text, size_t limit = kMaxQuoted);
    static constexpr size_t kMaxQuoted = 80;
    static constexpr size_t kMaxSentence = 400;

    // The protocol's date-time text, "2024/10/5 13:05:09".
    static std::string FormatNow(int64_t secondsSinceEpoch);

private:
    void AddBuiltins();

    platform::App& app_;
    platform::Prefs& prefs_;
    std::map<std::string, Command> commands_;
    std::vector<std::function<void(Json&)>> contributors_;
    std::vector<std::pair<std::string, std::function<Json()>>> eventSources_;
    bool quit_ = false;
};
