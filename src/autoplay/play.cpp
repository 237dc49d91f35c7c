// The bot's hands: opens a session for one job, finds its way to the deal by the menu's
// buttons, lets the skill play it, and reads the outcome from what the screen shows.
#include "autoplay/play.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "autoplay/heap_split.h"
#include "autoplay/screen.h"
#include "platform/store/prefs.h"
#include "scene/main_scene.h"

namespace autoplay {

namespace {
using Json = Automation::Json;

// Progress that is not made within this much game time is a hang.
constexpr double kHangSeconds = 60.0;
// A declined revive ends the deal; an accepted one is granted at most this often.
constexpr int kMaxRevives = 3;
// How long a player looks at tiles none of which can be picked before redealing them.
constexpr double kUnreachableSeconds = 3.0;
// Videos watched in one deal, at most: past this the player gives the deal up.
constexpr int kMaxVideos = 200;

// The popups that can greet the menu, and the button that closes each.
const std::map<std::string, std::string>& MenuPopupCloser() {
    // Keys are popup names as the screen reading gives them. ReachDeal faults on a popup missing
    // here, so a new menu popup needs an entry.
    static const std::map<std::string, std::string> m = {
        {"DAILY", "DailyClose"},   {"FIRSTGIFT", "FirstClose"}, {"ARCADEUNLOCK", "ArcadeUnlockClose"},
        {"GIFT", "GiftClose"},     {"GIFT_1", "Gift1Close"},    {"GIFT_2", "Gift2Close"},
        {"VITALITY", "VitalityClose"}};
    return m;
}

// Scrambles the bits so that jobs differing only in the run number get unrelated seeds. Each step
// (an addition, xor-shifts, products with odd constants) can be undone in 64 bits, so two
// different inputs never give the same seed.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Session {
public:
    Session(const PlayJob& job, const LaunchOptions& base) : job_(job) {
        auto store = platform::Prefs::InMemory();
        if (job.kind != PlayKind::ARCADE) {
            // A player who has come this far: the tutorial and the first arcade round behind
            // them, the level reached, the notices of the menu already seen.
            store->SetInt("GameGuide", 5);
            store->SetInt("ArcadeUnlock", 1);
            store->SetInt("FirstReceived", 1);
            // The challenge opens from level 10 on.
            const int reached = job.kind == PlayKind::CHALLENGE ? std::max(job.level, 20) : job.level;
            store->SetInt("LevelUnlocks", reached);
            store->SetInt("Level", reached);
        } else {
            // A save that has reached this arcade level; the first launch opens the arcade.
            store->SetInt("ArcadeLevel", job.level);
        }
        scene_ = std::make_unique<MainScene>(SessionOptions(job, base), std::move(store));
        rng_.seed(Mix(job.Seed() ^ (static_cast<uint64_t>(job.skill) << 40)));
    }

    PlayResult Run() {
        if (!scene_->startError.empty()) return Fault("the game did not start: " + scene_->startError);
        if (job_.kind == PlayKind::ARCADE) PlayArcade();
        else if (ReachDeal()) PlayDeal();
        // Also reached after a fault, so a failed play still reports how many frames it ran.
        result_.frames = static_cast<int>(scene_->app.clock.Frame());
        return result_;
    }

private:
    Json Ask(const Json& request) { return scene_->automation.Handle(request); }
    Json State() { return Ask({{"cmd", "state"}}); }
    void Step(double seconds) { Ask({{"cmd", "step"}, {"seconds", seconds}}); }
    double GameTime() { return scene_->app.clock.GameTime(); }

    // Presses a button as a player does: once it shows and takes presses (a popup still
    // opening refuses them), within a few seconds of game time.
    bool Click(const std::string& button) {
        Json answer;
        // Forty tries 0.1 s apart allow about 4 s of game time. The last refusal goes into the
        // fault text.
        for (int attempt = 0; attempt < 40; ++attempt) {
            answer = Ask({{"cmd", "click"}, {"button", button}});
            if (answer.value("ok", false)) return true;
            Step(0.1);
        }
        Fault("the button \"" + button + "\" could not be clicked: " + answer.value("error", std::string()));
        return false;
    }

    PlayResult Fault(const std::string& why) {
        // The first reason is kept, since later ones tend to follow from it.
        if (result_.fault.empty()) result_.fault = why;
        return result_;
    }

    // Waits (up to `seconds` of game time) until `done` holds for the screen.
    template <class Pred>
    bool WaitFor(double seconds, Pred done) {
        // The test comes before the step, so a condition that already holds costs no game time.
        for (double t = 0; t <= seconds; t += 0.1) {
            if (done(ReadScreen(State()))) return true;
            Step(0.1);
        }
        return false;
    }

    // Goes from the opening menu to a running deal: closes the greeting popups, chooses the mode,
    // waits for the rules and closes them. When false comes back, the fault is already recorded.
    bool ReachDeal() {
        if (!WaitFor(10.0, [](const Screen& s) { return s.state == "MENU" && s.view == "MENU"; }))
            return Fault("the menu did not open"), false;
        Step(1.0);  // the curtain lifts
        // Closes the last popup in the list and reads the screen again, because the list may have
        // changed. Eight rounds bound the loop if popups keep coming.
        for (int i = 0; i < 8; ++i) {
            Screen s = ReadScreen(State());
            if (s.popups.empty()) break;
            auto closer = MenuPopupCloser().find(s.popups.back());
            // The comma calls Fault for its record and then returns false.
            if (closer == MenuPopupCloser().end()) return Fault("no way known to close " + s.popups.back()), false;
            if (!Click(closer->second)) return false;
            Step(0.4);
        }
        if (job_.kind == PlayKind::CHALLENGE) {
            if (!Click("ChallengeMode")) return false;
            Step(0.5);
            if (!Click("ChallengeFree")) return false;
        } else if (!Click("LevelMode")) {
            return false;
        }
        // The curtain, the deal falling, then the rules of the deal over a paused table.
        if (!WaitFor(40.0, [](const Screen& s) { return s.HasPopup("RULE"); }))
            return Fault("the deal did not start"), false;
        Step(0.4);
        // Read while the rules popup is still open, before the click that closes it. An empty
        // answer leaves the default kinds in place.
        const auto kinds = ReadDealKinds(Ask({{"cmd", "ui"}}));
        if (!kinds.empty()) dealKinds_ = kinds;
        return Click("RuleClose");
    }

    // Uses prop n from stock, or buys it by a video (the prop popup's video button) when the
    // stock is out and the player buys props.
    bool UseProp(int n, const Screen& s, bool buy) {
        const std::string k = std::to_string(n);
        if (s.props[n - 1] <= 0 && !buy) return false;
        if (!Click("Prop_" + k)) return false;
        Step(0.4);
        if (s.props[n - 1] > 0) {
            if (!Click("UseProp_" + k)) return false;
        } else {
            if (!Click("GetProp_" + k)) return false;
            ++result_.videos;
        }
        ++result_.props[n - 1];
        return true;
    }

    void PlayDeal() {
        const Group_Rules& rules = Rules();
        double lastProgressAt = GameTime();
        std::string lastProgress;
        bool declined = false;
        const double start = GameTime();
        // A prop is bought again only once a meld has left the table since it was last bought:
        // an auto-match that found nothing, or a redeal after redeal, is not paid for twice.
        double unreachableSince = -1;
        int tilesAtRevive = std::numeric_limits<int>::max();
        std::array<int, 4> boughtAt;
        boughtAt.fill(std::numeric_limits<int>::max());
        for (;;) {
            const Json st = State();
            JudgeSplit(st);
            Screen s = ReadScreen(st);
            s.dealKinds = dealKinds_;
            if (result_.clock == 0 && s.state == "GAME") result_.clock = s.timer;
            // The clock ticking counts: a player with no move left waits for the time-out.
            const std::string progress = std::to_string(s.tilesLeft) + "/" + std::to_string(s.bar.size()) + "/" +
                                         s.state + "/" + std::to_string(s.popups.size()) + "/" +
                                         std::to_string(static_cast<int>(s.timer * 10));
            if (progress != lastProgress) lastProgress = progress, lastProgressAt = GameTime();
            else if (GameTime() - lastProgressAt > kHangSeconds) {
                Fault("no progress for 60 s of game time in state " + s.state);
                return;
            }
            if (s.HasPopup("RESULT")) {
                // A loss offered no revive: the tiles left could form no meld.
                const bool lost = declined || LossShown();
                if (lost && !declined) result_.cause = "no_match";
                result_.won = !lost;
                result_.timeLeft = lost ? 0.0 : s.timer;
                result_.gameSeconds = GameTime() - start;
                return;
            }
            if (s.state == "SELECTED" && s.HasPopup("SELECTED")) {
                Step(0.4);
                const bool timeOut = s.timer <= 0.0f;
                // A player who watches videos revives as long as the deal still moves: a meld has
                // left the table since the last revive (else the same tiles would fill it again).
                const bool moving = s.tilesLeft < tilesAtRevive;
                if ((job_.revive && result_.revives < kMaxRevives) || (job_.videos && moving && result_.videos < kMaxVideos)) {
                    if (!Click("SelectReward")) return;
                    ++result_.revives;
                    ++result_.videos;
                    tilesAtRevive = s.tilesLeft;
                } else {
                    result_.cause = timeOut ? "time_out" : "full_bar";
                    declined = true;
                    if (!Click("SelectCancle")) return;
                }
                Step(0.5);
                continue;
            }
            if (s.HasPopup("PROP") && s.state == "PAUSED") {  // a prop tile's offer: not taken
                Step(0.4);
                if (!Click("PropCancel")) return;
                continue;
            }
            if (s.state != "GAME" || !s.popups.empty()) {
                Step(0.1);
                continue;
            }
            Buyable buy{};
            for (size_t p = 0; p < 2; ++p)  // the auto-match and the redeal
                buy[p] = job_.videos && result_.videos < kMaxVideos && s.props[p] <= 0 && s.tilesLeft < boughtAt[p];
            Move move = Decide(job_.skill, s, rules, rng_, buy, job_.videos && result_.videos < kMaxVideos);
            // Tiles left that no tap can reach (held down by one another) for a few seconds: the
            // player throws them again with a redeal, from stock or by a video.
            if (move.kind == Move::WAIT && s.table.empty() && s.tilesLeft > static_cast<int>(s.bar.size())) {
                if (unreachableSince < 0) unreachableSince = GameTime();
                else if (GameTime() - unreachableSince > kUnreachableSeconds && (s.props[1] > 0 || buy[1]))
                    move = {Move::PROP, 0, 2};
            } else {
                unreachableSince = -1;
            }
            if (std::getenv("QUORBEL_BOT_TRACE")) {
                std::string bar, table;
                for (TILE_TYPE f : s.bar) bar += std::string(TileTypeName(f)) + " ";
                for (const SeenTile& t : s.table) table += t.face ? std::string(TileTypeName(*t.face)) + " " : "? ";
                std::fprintf(stderr, "t=%.1f timer=%.1f left=%d free=%d bar=[%s] seen=[%s] -> %d %d %d\n", GameTime(), s.timer,
                             s.tilesLeft, s.FreeSlots(), bar.c_str(), table.c_str(), move.kind, move.tile, move.prop);
            }
            if (move.kind == Move::TAP) {
                const Json a = Ask({{"cmd", "tap"}, {"tile", move.tile}});
                if (!a.value("ok", false) && !a.contains("picked")) {
                    Fault("a tap was refused: " + a.value("error", std::string()));
                    return;
                }
                if (!a["picked"].is_null()) ++result_.taps;
                lastMove_ = "tap";
                Step(ThinkSeconds(job_.skill, rng_));
            } else if (move.kind == Move::SLOT) {
                // The button over the next slot; its video adds the slot.
                if (!Click(s.capacity <= 6 ? "SlotReward7" : "SlotReward8")) return;
                ++result_.videos;
                ++result_.slotsBought;
                Step(0.4);
            } else if (move.kind == Move::PROP) {
                const size_t p = static_cast<size_t>(move.prop - 1);
                const int videos = result_.videos;
                if (!UseProp(move.prop, s, buy[p])) {
                    if (!result_.fault.empty()) return;
                }
                if (result_.videos > videos) boughtAt[p] = s.tilesLeft;
                if (move.prop == 1) lastMove_ = "auto-match";
                Step(1.0);  // the prop's effect lands
            } else {
                Step(0.3);
            }
        }
    }

    void PlayArcade() {
        if (!WaitFor(20.0, [](const Screen& s) { return s.state == "GAME"; })) {
            Fault("the arcade round did not begin");
            return;
        }
        const double start = GameTime();
        double lastSwapAt = start;
        result_.clock = State().value("arcade", Json::object()).value("timer", 0.0);
        for (;;) {
            const Json st = State();
            const std::string state = st.value("state", "");
            if (state == "RESULT") {
                const Json& a = st["arcade"];
                result_.collected = a.value("collected", 0);
                result_.target = a.value("target", 0);
                result_.won = result_.collected >= result_.target && result_.target > 0;
                if (!result_.won) result_.cause = "time_out";
                result_.timeLeft = a.value("timer", 0.0);
                result_.gameSeconds = GameTime() - start;
                return;
            }
            if (GameTime() - lastSwapAt > kHangSeconds + 60.0) {
                Fault("the arcade round did not end");
                return;
            }
            if (state != "GAME" || !st.contains("arcade")) {
                Step(0.2);
                continue;
            }
            std::vector<std::string> grid;
            for (auto& f : st["arcade"]["grid"]) grid.push_back(f.get<std::string>());
            const auto swap = DecideSwap(job_.skill, grid, rng_);
            if (!swap) {
                Step(0.3);
                continue;
            }
            const Json& a = st["arcade"]["cells"][swap->from];
            const Json& b = st["arcade"]["cells"][swap->to];
            Ask({{"cmd", "pointer"}, {"action", "down"}, {"x", a[0]}, {"y", a[1]}});
            Ask({{"cmd", "pointer"}, {"action", "move"}, {"x", b[0]}, {"y", b[1]}});
            Ask({{"cmd", "pointer"}, {"action", "up"}, {"x", b[0]}, {"y", b[1]}});
            ++result_.taps;
            lastSwapAt = GameTime();
            Step(ArcadeThinkSeconds(job_.skill, rng_));
        }
    }

    // Whether the tiles in play still split into melds, judged whenever their number changes;
    // once they do not, no meld taken later can mend it.
    void JudgeSplit(const Json& st) {
        if (result_.splitLostAt >= 0 || !st.contains("tiles") || st["tiles"].size() == judgedTiles_) return;
        judgedTiles_ = st["tiles"].size();
        std::vector<TILE_TYPE> faces;
        for (const auto& t : st["tiles"])
            if (auto f = TileTypeFromName(t.value("face", ""))) faces.push_back(*f);
        if (SplitsIntoMelds(faces, Rules())) return;
        result_.splitLostAt = result_.taps;
        result_.splitLostBy = lastMove_;
        if (std::getenv("QUORBEL_BOT_TRACE"))
            std::fprintf(stderr, "run %d: the tiles in play stopped splitting into melds at tap %d (%s)\n", job_.run,
                         result_.taps, lastMove_.c_str());
    }

    // The result popup shows its loss page.
    bool LossShown() {
        const Json ui = Ask({{"cmd", "ui"}});
        for (const auto& w : ui["widgets"])
            if (w.value("path", "") == "Result/Panel/Fail") return true;
        return false;
    }

    // The partner tables every player learns from the rules popup, read from the game data.
    const Group_Rules& Rules() {
        if (!rulesLoaded_) {
            // Set before loading, so the data is read once per session even if the result is
            // empty.
            rulesLoaded_ = true;
            rules_ = RulesFromData(scene_->dataDir);
        }
        return rules_;
    }

    PlayJob job_;
    std::unique_ptr<MainScene> scene_;
    Rng rng_;
    PlayResult result_;
    Group_Rules rules_;
    bool rulesLoaded_ = false;
    size_t judgedTiles_ = 0;
    std::string lastMove_ = "tap";
    std::vector<MATCH_TYPE> dealKinds_ = Screen().dealKinds;
};

}  // namespace

uint64_t PlayJob::Seed() const {
    // Kind, level and run take separate bit ranges, so jobs do not overlap while the run stays
    // below 2^24. Level 3, run 2 gives 3 * 16777216 + 2 = 50331650 beside the kind bits. The skill
    // is left out on purpose of comparison: all skills get the same deal for the same job.
    return Mix((static_cast<uint64_t>(kind) << 56) ^ (static_cast<uint64_t>(level) << 24) ^ static_cast<uint64_t>(run));
}

LaunchOptions SessionOptions(const PlayJob& job, const LaunchOptions& base) {
    LaunchOptions o = base;
    o.headless = o.automate = true;
    // The copied options still ask for a batch; here a single game is wanted.
    o.autoplay = false;
    // Replaces any seed in the base options, so a job gives the same deal in the batch and in its
    // recorded replay.
    o.seed = job.Seed();
    // A start time given by the caller is kept; otherwise the fixed choice for headless runs is
    // used.
    if (!o.now) o.now = MainScene::DefaultHeadlessNow();
    return o;
}

PlayResult Play(const PlayJob& job, const LaunchOptions& base) { return Session(job, base).Run(); }

}  // namespace autoplay
