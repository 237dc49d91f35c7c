// The automation command table and its built-in commands (step, state, prefs, clock, events,
// quit); commands of features that are not built yet answer with an error saying so.
#include "scene/automation.h"

#include <cmath>
#include <cstdio>

#include "platform/core/app.h"
#include "platform/core/clock.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace {
// Longest single "step": an hour of play keeps one command from running for minutes.
constexpr double kMaxStepSeconds = 3600.0;
// The span of dates the game's own date texts can hold.

const char* TypeName(const Automation::Json& v) {
    // Each name carries its article, so it drops straight into Mistyped's sentence: a field sent
    // as true reads "must be a number, not a boolean".
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

// An explicit null counts as present, so the type check that follows reports it as "not null"
// rather than as missing.
bool Present(const Automation::Json& req, const char* key, Automation::Json& error) {
    if (req.contains(key)) return true;
    error = Automation::Fail(std::string("The field \"") + key + "\" is missing.");
    return false;
}

// Reads req[key] on a const object, which is only valid when the key exists, so callers run
// Present first.
Automation::Json Mistyped(const Automation::Json& req, const char* key, const char* wanted) {
    return Automation::Fail(std::string("The field \"") + key + "\" must be " + wanted + ", not " +
                            TypeName(req[key]) + ".");
}
}  // namespace

// The placeholders go in here, before a feature can reach AddCommand, so a feature's own
// registration always replaces its placeholder. Both references are kept for the object's whole
// life, so the app and the prefs must outlive it.
Automation::Automation(platform::App& app, platform::Prefs& prefs) : app_(app), prefs_(prefs) {
    AddBuiltins();
}

// Assignment through operator[] makes the last registration win; that is how the real "pointer"
// and "key" handlers take over from the placeholders in AddBuiltins.
void Automation::AddCommand(const std::string& name, Command fn) { commands_[name] = std::move(fn); }

// Also true for a name that still has only its placeholder, so it does not tell whether the
// feature is there.
bool Automation::HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

// Contributors all write into one object, so a later one can overwrite a field set by an earlier
// one; registration order matters.
void Automation::AddStateContributor(std::function<void(Json&)> fn) {
    contributors_.push_back(std::move(fn));
}

void Automation::AddEventSource(const std::string& key, std::function<Json()> drain) {
    // A known key gets its new function in place and keeps its position in the "events" answer;
    // the vector is there to preserve that order.
    for (auto& [k, fn] : eventSources_)
        if (k == key) {
            fn = std::move(drain);
            return;
        }
    eventSources_.emplace_back(key, std::move(drain));
}

namespace {
// The search resumes after the inserted text, so a replacement that contains `from` cannot loop.
// `from` must not be empty, as an empty text is found everywhere; HandleLine passes only texts
// longer than kMaxQuoted.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

std::string Automation::Shorten(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Never split a UTF-8 sequence: back up to the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // With limit 80 and a two-byte character at bytes 79 and 80, cut falls back to 79 and the 79
    // bytes before it are kept. The ellipsis comes on top of the limit.
    return std::string(text.substr(0, cut)) + "\u2026";
}

std::string Automation::ShortenQuotes(const std::string& sentence) {
    std::string out;
    size_t i = 0;
    while (i < sentence.size()) {
        size_t open = sentence.find('"', i);
        if (open == std::string::npos) {
            out.append(sentence, i, std::string::npos);
            break;
        }
        size_t close = sentence.find('"', open + 1);
        // An opening quote without a partner makes the rest of the sentence count as quoted, so an
        // unclosed echo is cut too.
        size_t end = close == std::string::npos ? sentence.size() : close;
        out.append(sentence, i, open + 1 - i);
        std::string_view quoted(sentence.data() + open + 1, end - open - 1);
        out += Shorten(quoted);
        if (close == std::string::npos) break;
        out += '"';
        i = close + 1;
    }
    // The overall cut comes last because many short quotes can still add up to a long sentence.
    return Shorten(out, kMaxSentence);
}

// "ok" set to false is the mark by which Handle recognises a failure among a handler's results.
Automation::Json Automation::Fail(const std::string& sentence) {
    Json j;
    j["ok"] = false;
    j["error"] = sentence;
    return j;
}

bool Automation::RequireNumber(const Json& req, const char* key, double& out, Json& error) {
    if (!Present(req, key, error)) return false;
    const Json& v = req[key];
    // NaN must not get through: it compares false against both bounds of a range check such as the
    // one in "step" and would pass as valid.
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        error = Mistyped(req, key, "a number");
        return false;
    }
    out = v.get<double>();
    return true;
}

bool Automation::RequireInt(const Json& req, const char* key, long long& out, Json& error) {
    if (!Present(req, key, error)) return false;
    const Json& v = req[key];
    if (v.is_number_integer()) {
        out = v.get<long long>();
        return true;
    }
    // 3.0 is an integer too, as scripts in other languages may write it.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Below 9e15 a double still holds every whole number exactly (the limit is 2^53, about
        // 9.007e15), so the cast loses nothing. 3.0 equals its floor and passes; 3.5 does not.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
            out = static_cast<long long>(d);
            return true;
        }
    }
    error = Mistyped(req, key, "a whole number");
    return false;
}

// An empty text is accepted; a command that needs content has to check for it.
bool Automation::RequireString(const Json& req, const char* key, std::string& out, Json& error) {
    if (!Present(req, key, error)) return false;
    const Json& v = req[key];
    if (!v.is_string()) {
        error = Mistyped(req, key, "a text");
        return false;
    }
    out = v.get<std::string>();
    return true;
}

std::string Automation::FormatNow(int64_t seconds) {
    const platform::DateTime t = platform::DateTime::FromSeconds(seconds);
    char buf[48];
    // Only minutes and seconds are padded: nine in the morning comes out as 9:05:09, not 09:05:09.
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::string Automation::HandleLine(const std::string& line) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    Json answer;
    std::string why;
    auto request = platform::ParseJsonText<Json>(text, why);
    if (!request)
        answer = Fail("The line is not a JSON object: it could not be parsed (" + why + ").");
    else
        answer = Handle(*request);
    if (answer.contains("error") && answer["error"].is_string()) {
        // Long keys and texts at the top level of the request are cut first, by exact match,
        // because an echo that itself contains quotes would mislead the quote pairing in
        // ShortenQuotes.
        std::string error = answer["error"].get<std::string>();
        // A long text of the request echoed in the sentence, however it is quoted, is cut.
        if (request && request->is_object())
            for (const auto& [key, value] : request->items())
                for (const std::string* s : {&key, value.is_string() ? value.get_ptr<const std::string*>() : nullptr})
                    if (s && s->size() > kMaxQuoted) error = ReplaceAll(error, *s, Shorten(*s));
        answer["error"] = ShortenQuotes(error);
    }
    // Texts from the game or the store may hold broken UTF-8; the line must still be sent.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Automation::Json Automation::Handle(const Json& request) {
    // Runs before any check, so the hook also sees requests that are not objects and must cope
    // with them. A line that failed to parse never gets here.
    if (onRequest) onRequest(request);
    if (!request.is_object()) return Fail("A request must be a JSON object such as {\"cmd\":\"state\"}.");
    std::string cmd;
    Json error;
    if (!RequireString(request, "cmd", cmd, error)) return error;
    auto it = commands_.find(cmd);
    if (it == commands_.end()) return Fail("There is no command \"" + cmd + "\".");

    Json fields;
    try {
        fields = it->second(request);
    } catch (const std::exception& e) {
        // A handler that read a field carelessly; the session must go on.
        return Fail("The command \"" + cmd + "\" failed: " + e.what() + ".");
    }
    // A failure goes out exactly as the handler built it, with any extra fields it added.
    if (fields.is_object() && fields.contains("ok") && fields["ok"] == false) return fields;
    // "ok" is set first because ordered_json keeps insertion order. A handler's own "ok" is
    // dropped, and a result that is no object, such as null, leaves just {"ok":true}.
    Json answer;
    answer["ok"] = true;
    if (fields.is_object())
        for (auto& [k, v] : fields.items())
            if (k != "ok") answer[k] = v;
    return answer;
}

void Automation::AddBuiltins() {
    // Commands of features that arrive later: a clear answer now, replaced when they register.
    for (const char* later : {"tap", "click", "pointer", "key", "ui", "video"}) {
        const std::string name = later;
        AddCommand(name, [name](const Json&) {
            return Fail("The command \"" + name + "\" is not available in this build yet.");
        });
    }

    AddCommand("step", [this](const Json& req) -> Json {
        double seconds = 0;
        Json error;
        if (!RequireNumber(req, "seconds", seconds, error)) return error;
        // The message spells the limit out, so it has to change together with kMaxStepSeconds.
        if (seconds < 0 || seconds > kMaxStepSeconds)
            return Fail("The field \"seconds\" must be between 0 and 3600.");
        return {{"frames", app_.RunFor(seconds)}};
    });

    AddCommand("state", [this](const Json&) -> Json {
        Json s;
        s["frame"] = app_.clock.Frame();
        s["real_time"] = app_.clock.RealTime();
        s["game_time"] = app_.clock.GameTime();
        s["now"] = FormatNow(app_.wall.NowSeconds(app_.clock.RealTime()));
        for (auto& fn : contributors_) fn(s);
        return s;
    });

    AddCommand("prefs", [this](const Json&) -> Json {
        Json all = Json::object();
        for (const auto& [key, value] : prefs_.All()) {
            // A value is either an int32_t or a text; with anything else std::get would throw, and
            // Handle would turn that into an error answer.
            if (const auto* i = std::get_if<int32_t>(&value))
                all[key] = *i;
            else
                all[key] = std::get<std::string>(value);
        }
        return {{"prefs", all}};
    });

    AddCommand("clock", [this](const Json& req) -> Json {
        const bool hasNow = req.contains("now"), hasAdvance = req.contains("advance");
        if (hasNow && hasAdvance) return Fail("Give either \"now\" or \"advance\", not both.");
        Json error;
        // Read once, so the change and the time in the answer refer to the same instant. With
        // neither field given, the command only reports the clock.
        const double real = app_.clock.RealTime();
        if (hasNow) {
            std::string text;
            if (!RequireString(req, "now", text, error)) return error;
            auto t = platform::DateTime::Parse(text);
            if (!t) return Fail("The field \"now\" must be a date and time such as \"2024/10/5 13:05:09\".");
            app_.wall.Set(*t, real);
        } else if (hasAdvance) {
            double seconds = 0;
            if (!RequireNumber(req, "advance", seconds, error)) return error;
            // The clock stays within the years every dated feature can read back (1 to 9999).
            const double target = static_cast<double>(app_.wall.NowSeconds(real)) + seconds;
            // The comparison is made in doubles before llround, so a huge value such as 1e300 is
            // refused instead of overflowing the integer conversion. A negative advance moves the
            // clock back.
            if (target < static_cast<double>(platform::WallClock::kEarliest.ToSeconds()) ||
                target > static_cast<double>(platform::WallClock::kLatest.ToSeconds()))
                return Fail("The field \"advance\" would move the clock outside the years 1 to 9999.");
            app_.wall.AdvanceFrom(std::llround(seconds), real);
        }
        return {{"now", FormatNow(app_.wall.NowSeconds(real))}};
    });

    AddCommand("events", [this](const Json&) -> Json {
        Json out = Json::object();
        for (auto& [key, drain] : eventSources_) {
            // A source without a function, or one that returns something other than a list, still
            // gets an empty list, so scripts can rely on the type.
            Json list = drain ? drain() : Json::array();
            out[key] = list.is_array() ? list : Json::array();
        }
        Json log = Json::array();
        for (auto& line : platform::Log::Drain()) log.push_back(line);
        // Written after the sources, so a source registered under "log" would be overwritten.
        out["log"] = log;
        return out;
    });

    AddCommand("quit", [this](const Json&) -> Json {
        // Only raises the flag: the answer is still returned to be sent, and whoever runs the
        // session has to poll QuitRequested().
        quit_ = true;
        return Json::object();
    });
}
