// A game session driven only through the automation protocol, for the end-to-end tests: a
// MainScene on a save folder, answering the same JSON commands a script would send.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/store/prefs.h"
#include "scene/main_scene.h"

namespace e2e {
using Json = Automation::Json;

struct Session {
    std::unique_ptr<MainScene> scene;
    explicit Session(const std::string& saveDir, std::optional<platform::DateTime> now = std::nullopt) {
        LaunchOptions o;
        o.headless = o.automate = true;
        o.saveDir = saveDir;
        o.now = now;
        auto opened = MainScene::Open(o);
        EXPECT_EQ(opened.error, "");
        scene = std::move(opened.scene);
    }
    // Over an in-memory save, with the wall clock at the headless default.
    Session() {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        EXPECT_EQ(scene->startError, "");
    }
    Json Ask(const Json& request) { return Json::parse(scene->automation.HandleLine(request.dump())); }
    Json State() { return Ask({{"cmd", "state"}}); }
    Json Prefs() { return Ask({{"cmd", "prefs"}})["prefs"]; }
    void Step(double s) { Ask({{"cmd", "step"}, {"seconds", s}}); }
    Json Click(const std::string& b) { return Ask({{"cmd", "click"}, {"button", b}}); }
    static bool Popup(const Json& state, const std::string& name) {
        for (auto& p : state["popups"])
            if (p == name) return true;
        return false;
    }
    bool Popup(const std::string& name) { return Popup(State(), name); }
    // The widget at path is on screen (it and every parent active).
    bool Shown(const std::string& path) {
        const Json widgets = Ask({{"cmd", "ui"}})["widgets"];
        for (auto& w : widgets)
            if (w["path"] == path) return true;
        return false;
    }
    std::string TextAt(const std::string& path) {
        const Json widgets = Ask({{"cmd", "ui"}})["widgets"];
        for (auto& w : widgets)
            if (w["path"] == path) return w.value("text", "");
        return "<not shown>";
    }
};

// Level 1 clears triplets of equal tiles: taps three free tiles of one face at a time, up to
// `melds` melds; true once the table is empty or that many melds were made.
inline bool ClearTableByTaps(Session& s, int melds = 1000) {
    for (int round = 0; round < 60 && melds > 0; ++round) {
        Json st = s.State();
        if (st["tiles"].empty() && st["bar"]["tiles"].empty()) return true;
        std::map<std::string, int> inBar;
        for (auto& t : st["bar"]["tiles"]) ++inBar[t["face"].get<std::string>()];
        std::map<std::string, std::vector<int>> free;
        for (auto& t : st["tiles"])
            if (t["state"] == "NORMAL" && t["visible"] == true) free[t["face"]].push_back(t["id"]);
        bool tapped = false;
        for (auto& [face, ids] : free) {
            const int need = 3 - inBar[face];
            if (need <= 0 || static_cast<int>(ids.size()) < need) continue;
            for (int i = 0; i < need; ++i) {
                Json a = s.Ask({{"cmd", "tap"}, {"tile", ids[i]}});
                if (!a["picked"].is_null()) tapped = true;
                s.Step(0.3);
            }
            --melds;
            break;
        }
        if (!tapped) s.Step(0.5);  // let the heap settle and look again
        s.Step(0.6);
    }
    return melds == 0;
}

}  // namespace e2e
