// A whole arcade round in process: frame loop, physics, camera, pointer, GameMgr and the
// machine of data/arcade.json, plus scripted players that swap through the real touch handler.
// Used by the arcade tests and the tuning benchmark.
#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "arcade/arcade_mgr.h"
#include "autoplay/skills.h"
#include "board/pool_mgr.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/camera.h"
#include "platform/input/input.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "platform/core/random.h"
#include "progress/data_mgr.h"

namespace arcade_rig {

inline std::string ReadShippedMachine() {
    std::ifstream in(std::string(QUORBEL_SOURCE_DATA_DIR) + "/arcade.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Rig {
    std::unique_ptr<platform::Prefs> prefs = platform::Prefs::InMemory();
    platform::App app{true};
    platform::Node sceneRoot{"Scene"};
    platform::Node* cameraNode = sceneRoot.CreateChild("Camera");
    platform::Camera camera{cameraNode};
    platform::Input input;
    std::unique_ptr<GameMgr> game;
    std::unique_ptr<ArcadeMgr> arcade;

    explicit Rig(uint64_t seed = 7, int arcadeLevel = 1) {
        platform::Random::Seed(seed);
        DataMgr::Bind(prefs.get());
        DataMgr::ArcadeLevel(arcadeLevel);
        app.sampleInput = [this] { input.BeginFrame(); };
        game = std::make_unique<GameMgr>(app);
        arcade = std::make_unique<ArcadeMgr>();
        ArcadeMachineLoad load = ParseArcadeMachine(ReadShippedMachine());
        arcade->Bind(*load.data, app, sceneRoot, &camera, &input);
        arcade->Start();
        game->mode = GAME_MODE::ARCADE;
    }
    ~Rig() {
        arcade.reset();
        game.reset();
        PoolMgr::Reset();
        DataMgr::Bind(nullptr);
    }

    // The round as the game flow runs it, without the curtain: READY, set-up, the drop.
    void BeginRound() {
        game->state = GAME_STATE::READY;
        arcade->RemoveAll();
        arcade->Init();
        game->timer = arcade->timer;
        arcade->Ready();
    }
    // Frames until the opening drop has ended (state GAME), at most `limit` seconds.
    bool RunUntilGame(double limit = 10) {
        for (double t = 0; t < limit; t += platform::App::kFrameSeconds) {
            if (GameMgr::CompareState(GAME_STATE::GAME)) return true;
            app.Frame();
        }
        return GameMgr::CompareState(GAME_STATE::GAME);
    }
    void Run(double seconds) { app.RunFor(seconds); }

    // A drag as a finger makes it: press on one cell, slide to the other, lift.
    void Drag(const glm::vec2& from, const glm::vec2& to) {
        const glm::vec2 a = arcade->CellScreenPoint(from), b = arcade->CellScreenPoint(to);
        input.Push(platform::PointerDown{a.x, a.y});
        app.Frame();
        input.Push(platform::PointerMove{b.x, b.y});
        app.Frame();
        input.Push(platform::PointerUp{b.x, b.y});
        app.Frame();
    }
};

// An exchange the swap rule would accept, between tiles at rest; nothing when none is left.
struct Swap {
    glm::vec2 from, to;
};
inline std::optional<Swap> FindAcceptedSwap(ArcadeMgr& m) {
    for (int y = 0; y < ARCADE_ROWS; ++y) {
        for (int x = 0; x < ARCADE_COLUMNS; ++x) {
            const glm::vec2 a(x, y);
            for (const glm::vec2 b : {glm::vec2(x + 1, y), glm::vec2(x, y + 1)}) {
                ArcadeTile* ta = m.tileDict.Get(a);
                ArcadeTile* tb = m.tileDict.Get(b);
                if (!ta || !tb || !ta->CompareState(ARCADETILE_STATE::NORMAL) ||
                    !tb->CompareState(ARCADETILE_STATE::NORMAL))
                    continue;
                if (Check_Exchange(m.coords, a, ta->type, b, tb->type).accepted) return Swap{a, b};
            }
        }
    }
    return std::nullopt;
}

// Plays `seconds` of the round making an accepted swap every `interval` seconds (when one
// is left); returns the swaps made.
inline int PlayRound(Rig& rig, double seconds, double interval) {
    int swaps = 0;
    double next = 0;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int f = 0; f < frames; ++f) {
        const double t = f / 60.0;
        if (t + 1e-9 >= next && GameMgr::CompareState(GAME_STATE::GAME)) {
            if (auto s = FindAcceptedSwap(*rig.arcade)) {
                rig.Drag(s->from, s->to);
                f += 3;
                ++swaps;
                next = t + interval;
                continue;
            }
        }
        rig.app.Frame();
    }
    return swaps;
}

// Plays the round (from state GAME) as the bots' `skill` does: the swap it would pick, at its
// pace, until the result or `seconds`; `onFrame` runs after every frame with the seconds played.
// Returns the swaps made.
inline int PlayAs(Rig& rig, autoplay::Skill skill, uint64_t seed, double seconds,
                  const std::function<void(double)>& onFrame = {}) {
    autoplay::Rng rng(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(skill));
    int swaps = 0;
    double next = 0;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int f = 0; f < frames && !GameMgr::CompareState(GAME_STATE::RESULT); ++f) {
        const double t = f / 60.0;
        if (t + 1e-9 >= next && GameMgr::CompareState(GAME_STATE::GAME)) {
            std::vector<std::string> grid;
            for (int y = 0; y < ARCADE_ROWS; ++y)
                for (int x = 0; x < ARCADE_COLUMNS; ++x)
                    grid.push_back(ArcadeTileTypeName(rig.arcade->coords.GetParam(glm::vec2(x, y))));
            if (auto s = autoplay::DecideSwap(skill, grid, rng)) {
                const glm::vec2 a(s->from % ARCADE_COLUMNS, s->from / ARCADE_COLUMNS);
                const glm::vec2 b(s->to % ARCADE_COLUMNS, s->to / ARCADE_COLUMNS);
                rig.Drag(a, b);  // three frames
                for (int k = 0; k < 3 && onFrame; ++k) onFrame((f + k) / 60.0);
                f += 2;
                ++swaps;
                next = (f + 1) / 60.0 + autoplay::ArcadeThinkSeconds(skill, rng);
                continue;
            }
            next = t + 0.3;
        }
        rig.app.Frame();
        if (onFrame) onFrame(t);
    }
    return swaps;
}

}  // namespace arcade_rig
