// A player action that pays is killed (SIGKILL) right after each of its store writes in turn;
// reopening the save must then show the payment and its record both or neither, and a kill
// after the last write must show both. Covers the sign-in, a mission claim, the timed gift, a
// box, a level win and the install and entry rewards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/game_mgr.h"
#include "platform/store/prefs.h"
#include "progress/box_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"

namespace fs = std::filesystem;

namespace {

// The real store, with a trip wire: once armed, the process kills itself right after the
// k-th write (a set, a delete or the end of a batch) has been handed to the store.
class TripwirePrefs final : public platform::Prefs {
public:
    explicit TripwirePrefs(std::unique_ptr<platform::Prefs> inner) : inner_(std::move(inner)) {}
    // Counts writes from now on; kills after write `killAfter` (never for 0).
    void Arm(int killAfter) {
        armed_ = true;
        killAfter_ = killAfter;
        writes_ = 0;
    }
    int Writes() const { return writes_; }

    int32_t GetInt(const std::string& k, int32_t d) const override { return inner_->GetInt(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override { return inner_->GetString(k, d); }
    bool HasKey(const std::string& k) const override { return inner_->HasKey(k); }
    std::map<std::string, Value> All() const override { return inner_->All(); }
    void SetInt(const std::string& k, int32_t v) override { inner_->SetInt(k, v), Wrote(); }
    void SetString(const std::string& k, const std::string& v) override { inner_->SetString(k, v), Wrote(); }
    void DeleteKey(const std::string& k) override { inner_->DeleteKey(k), Wrote(); }
    void DeleteAll() override { inner_->DeleteAll(), Wrote(); }
    void BeginBatch() override { inner_->BeginBatch(); }
    void EndBatch() override { inner_->EndBatch(), Wrote(); }

private:
    void Wrote() {
        if (armed_ && ++writes_ == killAfter_) raise(SIGKILL);
    }
    std::unique_ptr<platform::Prefs> inner_;
    bool armed_ = false;
    int killAfter_ = 0;
    int writes_ = 0;
};

struct Action {
    const char* name;
    std::function<void(MainScene&)> prepare;  // unarmed: brings the save to just before the action
    std::function<void(MainScene&)> act;
    // From the reopened store: {paid, recorded}.
    std::function<std::pair<bool, bool>(const platform::Prefs&)> outcome;
};

int Props(const platform::Prefs& p) {
    int sum = 0;
    for (int i = 1; i <= 4; ++i) sum += p.GetInt("Prop" + std::to_string(i) + "_Count", 1);
    return sum;
}
nlohmann::json Record(const platform::Prefs& p, const char* key) {
    return nlohmann::json::parse(p.GetString(key, "{}"), nullptr, false);
}

// Runs the action in a child on the save in `dir`; the child kills itself after write
// `killAfter` (0: never, and it exits with the number of writes the action made).
int RunChild(const Action& a, const std::string& dir, int killAfter) {
    pid_t pid = fork();
    if (pid == 0) {
        auto opened = platform::OpenSqlitePrefs(dir);
        if (!opened.prefs) _exit(200);
        auto wire = std::make_unique<TripwirePrefs>(std::move(opened.prefs));
        TripwirePrefs* w = wire.get();
        LaunchOptions o;
        o.headless = o.automate = true;
        MainScene scene(o, std::move(wire));
        if (!scene.startError.empty()) _exit(201);
        scene.app.RunFor(3.0);  // past the loading screen: every manager has started
        a.prepare(scene);
        w->Arm(killAfter);
        a.act(scene);
        _exit(w->Writes());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : INT_MIN;
}

TEST(PayoutKill, EveryWriteOfAPayingActionKeepsPaymentAndRecordTogether) {
    const std::vector<Action> actions = {
        {"sign-in", [](MainScene&) {}, [](MainScene& s) { s.dailyMgr->GetDailyReward(false); },
         [](const platform::Prefs& p) {
             return std::pair{p.GetInt("Prop1_Count", 1) == 3, Record(p, "DailyData").value("dates", nlohmann::json::array()).size() == 1};
         }},
        {"mission claim", [](MainScene&) {}, [](MainScene& s) { s.missionMgr->daily_Items[0].Clicked(); },
         [](const platform::Prefs& p) {
             auto r = Record(p, "MissionReceiveData");
             return std::pair{Props(p) == 5, r.contains("daily_Data") && r["daily_Data"][0] == 1};
         }},
        {"timed gift", [](MainScene&) {}, [](MainScene& s) { s.giftMgr->Receive_Gift(); },
         [](const platform::Prefs& p) { return std::pair{Props(p) == 12, p.GetInt("GiftReceived", 0) == 1}; }},
        {"level box", [](MainScene&) { BoxMgr::LevelCount = 5; },
         [](MainScene& s) { s.boxMgr->GetBoxReward(BoxType::LevelBox, false); },
         [](const platform::Prefs& p) { return std::pair{Props(p) == 12, Record(p, "BoxData").value("levelCount", -1) == 0}; }},
        {"level win",
         [](MainScene& s) { s.gameMgr->mode = GAME_MODE::LEVEL; },
         [](MainScene& s) { s.gameMgr->Game_Result(true, false); },
         [](const platform::Prefs& p) {
             // The unlock is the "payment"; the completed count and the level box its records.
             const bool unlocked = p.GetInt("LevelUnlocks", 1) == 2;
             const bool booked = p.GetInt("CompletedCount", 0) == 1 && Record(p, "BoxData").value("levelCount", 0) == 1;
             return std::pair{unlocked, booked};
         }},
        // Each pays 2 + 2 props on four props of 1.
        {"install reward", [](MainScene&) {}, [](MainScene&) { CanvasMgr::Instance->Button_Click("GetInstallReward"); },
         [](const platform::Prefs& p) { return std::pair{Props(p) == 8, p.GetInt("Installed", 0) == 1}; }},
        {"entry reward", [](MainScene&) {}, [](MainScene&) { CanvasMgr::Instance->Button_Click("GetCommonUse"); },
         [](const platform::Prefs& p) { return std::pair{Props(p) == 8, p.GetInt("CommonUse", 0) == 1}; }},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        std::string tmpl = (fs::temp_directory_path() / "quorbel-payout-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        const int writes = RunChild(a, tmpl + "/dry", 0);
        ASSERT_GT(writes, 0) << "the action wrote nothing (or its child failed)";
        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE("killed after write " + std::to_string(k) + " of " + std::to_string(writes));
            const std::string dir = tmpl + "/kill" + std::to_string(k);
            ASSERT_EQ(RunChild(a, dir, k), -SIGKILL);
            auto reopened = platform::OpenSqlitePrefs(dir);
            ASSERT_TRUE(reopened.prefs) << reopened.error;
            EXPECT_EQ(reopened.notice, "");
            const auto [paid, recorded] = a.outcome(*reopened.prefs);
            EXPECT_EQ(paid, recorded);
            if (k == writes) {
                EXPECT_TRUE(paid && recorded);
            }
        }
        fs::remove_all(tmpl);
    }
}

}  // namespace
