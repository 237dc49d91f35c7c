// Writing and replaying session records.
#include "scene/session_record.h"

#include <fstream>
#include <variant>

#include "platform/core/lifecycle.h"
#include "platform/store/prefs.h"
#include "scene/app_lifecycle.h"
#include "scene/automation.h"
#include "scene/main_scene.h"

namespace {
using Json = nlohmann::ordered_json;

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
}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write the record " + path;
        return nullptr;
    }
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(f));
}

SessionRecorder::~SessionRecorder() {
    if (file_) std::fclose(file_);
}

void SessionRecorder::Line(const Json& j) {
    const std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);  // a crash right after this keeps the line
}

void SessionRecorder::Start(const LaunchOptions& o, uint64_t seed, int64_t wallStart, const platform::Prefs& save) {
    Json prefs = Json::object();
    for (const auto& [key, value] : save.All()) {
        if (const auto* i = std::get_if<int32_t>(&value)) prefs[key] = *i;
        else prefs[key] = std::get<std::string>(value);
    }
    Line({{"record", 1},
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

void SessionRecorder::Frame(double dt) { Line({{"dt", dt}}); }

void SessionRecorder::Input(const std::vector<platform::InputEvent>& events) {
    if (events.empty()) return;
    Json list = Json::array();
    for (const auto& e : events) list.push_back(EventJson(e));
    Line({{"input", list}});
}

void SessionRecorder::Life(const Json& event) { Line({{"life", event}}); }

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

ReplayOutcome ReplaySession(const std::string& path, const std::string& dataDir) {
    ReplayOutcome out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = "cannot read the record " + path;
        return out;
    }
    std::vector<Json> lines;
    std::string text;
    while (std::getline(in, text)) {
        // A line cut short by a crash has no newline and does not parse: the record ends there.
        const bool whole = !in.eof();
        Json j = Json::parse(text, nullptr, false);
        if (!whole || j.is_discarded() || !j.is_object()) {
            out.truncated = true;
            break;
        }
        lines.push_back(std::move(j));
    }
    if (lines.empty() || !lines[0].contains("record")) {
        out.error = path + " is not a session record (its first line is not a record's start)";
        return out;
    }
    const Json& start = lines[0];
    LaunchOptions o;
    o.headless = o.automate = true;
    o.seed = start.value("seed", uint64_t{MainScene::kDefaultHeadlessSeed});
    o.now = platform::DateTime::Parse(start.value("now", ""));
    o.channel = start.value("channel", "");
    o.cheats = start.value("cheats", false);
    o.dataDir = dataDir.empty() ? start.value("data_dir", "") : dataDir;
    auto store = platform::Prefs::InMemory();
    if (start.contains("save") && start["save"].is_object())
        for (auto& [key, value] : start["save"].items()) {
            if (value.is_number_integer()) store->SetInt(key, value.get<int32_t>());
            else if (value.is_string()) store->SetString(key, value.get<std::string>());
        }
    MainScene scene(o, std::move(store));
    if (!scene.startError.empty()) {
        out.error = "the recorded game does not start here: " + scene.startError;
        return out;
    }
    scene.app.SetReplaying(true);
    for (size_t i = 1; i < lines.size(); ++i) {
        const Json& l = lines[i];
        if (l.contains("dt") && l["dt"].is_number()) {
            scene.app.ReplayFrame(l["dt"].get<double>());
            ++out.frames;
        } else if (l.contains("cmd")) {
            scene.automation.Handle(l["cmd"]);
        } else if (l.contains("life") && l["life"].is_object() && scene.lifecycle) {
            const Json& e = l["life"];
            platform::Lifecycle& life = scene.lifecycle->Events();
            const std::string kind = e.value("event", "");
            if (kind == "background" && life.onBackground) life.onBackground();
            else if (kind == "foreground" && life.onForeground) life.onForeground(e.value("away", 0.0));
            else if (kind == "resize" && life.onResize) life.onResize(e.value("width", 1080), e.value("height", 1920));
        } else if (l.contains("input") && l["input"].is_array()) {
            for (const Json& e : l["input"])
                if (auto ev = EventFrom(e)) scene.input.Push(*ev);
        }
    }
    scene.automation.onRequest = nullptr;
    out.state = scene.automation.Handle({{"cmd", "state"}});
    out.ok = true;
    return out;
}
