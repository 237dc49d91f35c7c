// Writing and replaying session records.
#include "scene/session_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

#include "platform/core/lifecycle.h"
#include "platform/store/prefs.h"
#include "scene/app_lifecycle.h"
#include "scene/automation.h"
#include "scene/main_scene.h"

namespace {
using Json = nlohmann::ordered_json;

// Each event becomes a small array, its kind first: a press at (540, 960) gives
// ["down",540.0,960.0] and the escape key gives ["key","Escape"]. EventFrom reads the same shapes
// back, so a change here needs the same change there.
Json EventJson(const platform::InputEvent& e) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, platform::PointerDown>) return {"down", v.x, v.y};
            else if constexpr (std::is_same_v<T, platform::PointerMove>) return {"move", v.x, v.y};
            else if constexpr (std::is_same_v<T, platform::PointerUp>) return {"up", v.x, v.y};
            else return {"key", v == platform::Key::Escape ? "Escape" : "Delete"};
        },
        e);
}

// Returns nothing for a shape it does not accept, which ReadStep turns into an error with the
// event's index. The type checks come before the conversions because nlohmann's conversions throw
// on a wrong type.
std::optional<platform::InputEvent> EventFrom(const Json& j) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) return std::nullopt;
    const std::string kind = j[0];
    if (kind == "key" && j.size() == 2 && j[1].is_string())
        return j[1] == "Escape" ? platform::InputEvent(platform::Key::Escape) : platform::InputEvent(platform::Key::Delete);
    if (j.size() != 3 || !j[1].is_number() || !j[2].is_number()) return std::nullopt;
    const float x = j[1].get<float>(), y = j[2].get<float>();
    if (kind == "down") return platform::PointerDown{x, y};
    if (kind == "move") return platform::PointerMove{x, y};
    if (kind == "up") return platform::PointerUp{x, y};
    return std::nullopt;
}

// Whether `path` names an entry inside `folder` (or the folder itself), links in either resolved
// as far as they exist.
bool Inside(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    // An empty folder path has no components, so the loop below would run zero times and call
    // every path inside.
    if (ec || f.empty()) return false;
    auto pi = p.begin();
    // Compared component by component, not as text: for the folder /home/save the path
    // /home/save2/r fails at save2 against save, while /home/save/r matches all of the folder's
    // components.
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty() && std::next(fi) == f.end()) break;  // a trailing separator
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}
}  // namespace

// Checks the folder first, so a path refused for it leaves no file behind. O_CREAT with O_EXCL
// then tests and creates in one step, so no file can appear between the two. An empty `saveDir`
// skips the folder check, and a null `error` drops the reason.
std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path, const std::string& saveDir,
                                                       std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write the record " + path + ": " + why;
        return nullptr;
    };
    if (!saveDir.empty() && Inside(path, saveDir)) return fail("it is inside the save folder " + saveDir);
    // A new file only: whatever the path already names (a save, a link, a device) is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Copied at once: building the message can make calls that change errno.
        const int err = errno;
        return fail(err == EEXIST ? "something is already there (a record is always a new file)" : std::strerror(err));
    }
    std::FILE* f = ::fdopen(fd, "wb");
    // fdopen takes over the descriptor only when it succeeds; otherwise it must still be closed
    // here.
    if (!f) {
        ::close(fd);
        return fail(std::strerror(errno));
    }
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(f, path));
}

// fclose comes before the writeError_ test in the condition so that the file is closed even after
// a failed write; the test then keeps a second failure out of the log.
SessionRecorder::~SessionRecorder() {
    if (file_ && std::fclose(file_) != 0 && writeError_.empty()) {
        writeError_ = "the record " + path_ + " could not be written: " + std::strerror(errno);
        platform::Log::Always(writeError_);
    }
}

// An indent of -1 puts the whole object on one line and newlines inside strings are escaped, which
// ParseSessionRecord needs because it splits at newlines. The replace handler writes U+FFFD for
// bytes that are not UTF-8, where the default would throw.
void SessionRecorder::Line(const Json& j) {
    // After a failure the file may end in half a line; anything appended would be joined to it and
    // turn a cut-short end into a damaged line.
    if (!writeError_.empty()) return;
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    // fflush: a crash right after this keeps the line.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        writeError_ = "the record " + path_ + " could not be written: " + std::strerror(errno);
        platform::Log::Always(writeError_);
    }
}

void SessionRecorder::Start(const LaunchOptions& o, uint64_t seed, int64_t wallStart, const platform::Prefs& save) {
    Json prefs = Json::object();
    for (const auto& [key, value] : save.All()) {
        if (const auto* i = std::get_if<int32_t>(&value)) prefs[key] = *i;
        else prefs[key] = std::get<std::string>(value);
    }
    Line({{"record", kSessionRecordVersion},
          {"args", o.commandLine},
          {"windowed", !o.headless},
          {"seed", seed},
          {"now", Automation::FormatNow(wallStart)},
          {"channel", o.channel},
          {"cheats", o.cheats},
          {"data_dir", o.dataDir},
          {"save", prefs}});
}

void SessionRecorder::Request(const Json& request) { Line({{"cmd", request}}); }

// nlohmann writes a double with enough digits to read back the same value, so the replayed step
// equals the recorded one.
void SessionRecorder::Frame(double dt) { Line({{"dt", dt}}); }

// The windowed runner calls this on every render, so a batch without events writes nothing.
void SessionRecorder::Input(const std::vector<platform::InputEvent>& events) {
    if (events.empty()) return;
    Json list = Json::array();
    for (const auto& e : events) list.push_back(EventJson(e));
    Line({{"input", list}});
}

void SessionRecorder::Life(const Json& event) { Line({{"life", event}}); }

// Each new hook captures the one it replaces and calls it after writing its line, so a crash in
// the game's handler still leaves the event that led to it. The game's hooks must be set before
// this call: one assigned later replaces the wrapper and is not recorded. The wrappers hold
// `this`, so the recorder must live as long as they can be called.
void SessionRecorder::Watch(platform::Lifecycle& l) {
    l.onBackground = [this, next = l.onBackground] {
        Life({{"event", "background"}});
        if (next) next();
    };
    l.onForeground = [this, next = l.onForeground](double away) {
        Life({{"event", "foreground"}, {"away", away}});
        if (next) next(away);
    };
    l.onResize = [this, next = l.onResize](int w, int h) {
        Life({{"event", "resize"}, {"width", w}, {"height", h}});
        if (next) next(w, h);
    };
}

namespace {

// Walks the text one character at a time: the lead byte gives n, the number of continuation bytes,
// whose bits are gathered into cp for the range checks. For the bytes C3 A9, n is 1, cp starts as
// 3 and becomes (3 << 6) | 0x29 = 0xE9, the letter é.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // The character needs n + 1 bytes, so C3 as the last byte fails (1 left <= 1). This also
        // keeps s[i + k] inside the text.
        if (n == 4 || s.size() - i <= n) return false;  // a stray byte, or cut short
        uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 0x2) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// The checks of one line's fields; each failure names the line and the field.
struct LineReader {
    const Json& j;
    size_t number;
    std::string& error;

    bool Fail(const std::string& field, const std::string& what) {
        error = "line " + std::to_string(number) + ": \"" + field + "\" " + what;
        return false;
    }
    // A missing field is no error here or in the readers below: `out` keeps the caller's default.
    // The contains test has to come first because operator[] on a const object must not be given
    // an absent key.
    bool String(const char* field, std::string& out) {
        if (!j.contains(field)) return true;
        if (!j[field].is_string()) return Fail(field, "is not a text");
        out = j[field].get<std::string>();
        return true;
    }
    bool Bool(const char* field, bool& out) {
        if (!j.contains(field)) return true;
        if (!j[field].is_boolean()) return Fail(field, "is not true or false");
        out = j[field].get<bool>();
        return true;
    }
    bool Number(const char* field, double lo, double hi, double& out) {
        if (!j.contains(field)) return true;
        const Json& v = j[field];
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
            return Fail(field, "is not a number from " + Automation::Json(lo).dump() + " to " + Automation::Json(hi).dump());
        out = v.get<double>();
        return true;
    }
    bool Int(const char* field, int lo, int hi, int& out) {
        if (!j.contains(field)) return true;
        const Json& v = j[field];
        // A value above INT64_MAX turns negative as int64_t: 18446744073709551615 reads as -1 and
        // would pass if `lo` were negative. The unsigned test catches it.
        if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi ||
            (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi)))
            return Fail(field, "is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }
};

bool ReadStart(const Json& j, ParsedRecord& r) {
    LineReader l{j, 1, r.error};
    const Json& version = j["record"];
    if (!version.is_number_integer()) return l.Fail("record", "is not a format number");
    if (version.get<int64_t>() != kSessionRecordVersion || (version.is_number_unsigned() && version.get<uint64_t>() > 1u)) {
        r.error = "the record is in format " + version.dump() + ", which this build does not read (it reads format " +
                  std::to_string(kSessionRecordVersion) + ")";
        return false;
    }
    r.seed = MainScene::kDefaultHeadlessSeed;
    if (j.contains("seed")) {
        // nlohmann parses a whole number without a minus sign as unsigned, so -1 and 1.5 fail
        // while the full 64-bit range passes.
        if (!j["seed"].is_number_unsigned()) return l.Fail("seed", "is not a whole number from 0 to 18446744073709551615");
        r.seed = j["seed"].get<uint64_t>();
    }
    std::string now;
    if (!l.String("now", now)) return false;
    if (j.contains("now")) {
        r.now = platform::DateTime::Parse(now);
        if (!r.now) return l.Fail("now", "is not a date and time such as \"2024/10/5 12:00:00\"");
    }
    if (!l.String("channel", r.channel) || !l.Bool("cheats", r.cheats) || !l.String("data_dir", r.dataDir))
        return false;
    if (j.contains("save")) {
        const Json& save = j["save"];
        if (!save.is_object()) return l.Fail("save", "is not an object of keys");
        for (auto it = save.begin(); it != save.end(); ++it) {
            const Json& v = it.value();
            if (v.is_string()) r.save[it.key()] = v.get<std::string>();
            else if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) &&
                     v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                r.save[it.key()] = static_cast<int32_t>(v.get<int64_t>());
            else return l.Fail("save/" + it.key(), "is neither a text nor a 32-bit whole number");
        }
    }
    return true;
}

// The first key found among "dt", "cmd", "life" and "input" decides the kind; other top-level keys
// are ignored. The step joins r.steps only after its checks, so a bad line adds nothing.
bool ReadStep(const Json& j, size_t number, ParsedRecord& r) {
    LineReader l{j, number, r.error};
    RecordStep step;
    if (j.contains("dt")) {
        step.kind = RecordStep::Kind::Frame;
        if (!j["dt"].is_number()) return l.Fail("dt", "is not a number");
        // A window's frame is at most a quarter of a second; a headless one is 1/60 s.
        if (!l.Number("dt", 0.0, 0.25, step.seconds)) return false;
    } else if (j.contains("cmd")) {
        step.kind = RecordStep::Kind::Request;
        if (!j["cmd"].is_object()) return l.Fail("cmd", "is not a request object");
        step.request = j["cmd"];
    } else if (j.contains("life")) {
        const Json& e = j["life"];
        if (!e.is_object()) return l.Fail("life", "is not an object");
        LineReader life{e, number, r.error};
        std::string kind;
        // String accepts a missing field, so its absence is caught here.
        if (!e.contains("event")) return life.Fail("event", "is missing");
        if (!life.String("event", kind)) return false;
        if (kind == "background") {
            step.kind = RecordStep::Kind::Background;
        } else if (kind == "foreground") {
            step.kind = RecordStep::Kind::Foreground;
            // Ten years away is more than any clock the game keeps.
            if (!life.Number("away", 0.0, 10.0 * 366 * 86400, step.seconds)) return false;
        } else if (kind == "resize") {
            step.kind = RecordStep::Kind::Resize;
            step.width = 1080;
            step.height = 1920;
            if (!life.Int("width", 1, 65536, step.width) || !life.Int("height", 1, 65536, step.height)) return false;
        } else {
            return life.Fail("event", "is not background, foreground or resize");
        }
    } else if (j.contains("input")) {
        step.kind = RecordStep::Kind::Input;
        const Json& list = j["input"];
        if (!list.is_array()) return l.Fail("input", "is not a list of events");
        for (size_t i = 0; i < list.size(); ++i) {
            auto ev = EventFrom(list[i]);
            if (!ev) return l.Fail("input/" + std::to_string(i), "is not a pointer or key event");
            step.events.push_back(*ev);
        }
    } else {
        r.error = "line " + std::to_string(number) + " is not a frame, request, lifecycle or input line";
        return false;
    }
    r.steps.push_back(std::move(step));
    return true;
}

}  // namespace

// Stops at the first bad line with the reason in `error`; steps read before it stay in the result,
// so callers must look at `error` first. A start line, a frame line and a half-written third line
// give one step, `truncated` true and no error.
ParsedRecord ParseSessionRecord(std::string_view text) {
    ParsedRecord r;
    size_t number = 0;
    for (size_t at = 0; at < text.size();) {
        ++number;
        const size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        const bool whole = end != std::string_view::npos;
        std::string error;
        std::optional<Json> j;
        if (whole) {
            // A whole line that cannot be read is damage, not the end of a crashed session.
            const std::string where = "line " + std::to_string(number);
            if (line.find('\0') != std::string_view::npos) r.error = where + " holds a NUL byte";
            else if (!ValidUtf8(line)) r.error = where + " is not valid UTF-8 text";
            else if (!(j = platform::ParseJsonText<Json>(line, error))) r.error = where + " is not JSON: " + error;
            else if (!j->is_object()) r.error = where + " is not a JSON object";
            if (!r.error.empty()) {
                if (number == 1) r.error = "the file is not a session record (" + r.error + ")";
                return r;
            }
        } else {
            // The writer ends every line with a newline: one without was cut short.
            r.truncated = true;
            // Not parsed even if its JSON happens to be complete: only the newline shows that the
            // line was written to its end.
            break;
        }
        if (number == 1) {
            if (!j->contains("record")) {
                r.error = "the file is not a session record (its first line is not a record's start)";
                return r;
            }
            if (!ReadStart(*j, r)) return r;
        } else if (!ReadStep(*j, number, r)) {
            return r;
        }
    }
    // An empty file never enters the loop; one with a cut start line leaves it with number 1.
    if (number == 0 || (number == 1 && r.truncated))
        r.error = "the file is not a session record (it has no whole start line)";
    return r;
}

// The whole record is checked before a scene is built, so a bad line late in the file stops the
// replay before anything has run. `ok` turns true only at the very end; the earlier returns leave
// it false with `error` set.
ReplayOutcome ReplaySession(const std::string& path, const std::string& dataDir) {
    ReplayOutcome out;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        out.error = "cannot read the record " + path;
        return out;
    }
    ParsedRecord record = ParseSessionRecord(text);
    if (!record.error.empty()) {
        out.error = path + ": " + record.error;
        return out;
    }
    out.truncated = record.truncated;
    LaunchOptions o;
    o.headless = o.automate = true;
    o.seed = record.seed;
    o.now = record.now;
    o.channel = record.channel;
    o.cheats = record.cheats;
    o.dataDir = dataDir.empty() ? record.dataDir : dataDir;
    // Filled before the scene is built, because MainScene takes the store over.
    auto store = platform::Prefs::InMemory();
    for (const auto& [key, value] : record.save) {
        if (const auto* i = std::get_if<int32_t>(&value)) store->SetInt(key, *i);
        else store->SetString(key, std::get<std::string>(value));
    }
    MainScene scene(o, std::move(store));
    if (!scene.startError.empty()) {
        out.error = "the recorded game does not start here: " + scene.startError;
        return out;
    }
    // Set before the first step: a request such as "tap" calls app.Frame() itself, but in a replay
    // those frames come from the record's own "dt" lines.
    scene.app.SetReplaying(true);
    for (const RecordStep& step : record.steps) {
        // Null when the scene has no lifecycle; its steps then do nothing, as they do when a hook
        // is not set.
        platform::Lifecycle* life = scene.lifecycle ? &scene.lifecycle->Events() : nullptr;
        switch (step.kind) {
            case RecordStep::Kind::Frame:
                scene.app.ReplayFrame(step.seconds);
                ++out.frames;
                break;
            case RecordStep::Kind::Request: scene.automation.Handle(step.request); break;
            case RecordStep::Kind::Background:
                if (life && life->onBackground) life->onBackground();
                break;
            case RecordStep::Kind::Foreground:
                if (life && life->onForeground) life->onForeground(step.seconds);
                break;
            case RecordStep::Kind::Resize:
                if (life && life->onResize) life->onResize(step.width, step.height);
                break;
            case RecordStep::Kind::Input:
                for (const auto& e : step.events) scene.input.Push(e);
                break;
        }
    }
    // Cleared before the "state" query below, which is made here and is not a step of the record.
    scene.automation.onRequest = nullptr;
    out.state = scene.automation.Handle({{"cmd", "state"}});
    out.ok = true;
    return out;
}
