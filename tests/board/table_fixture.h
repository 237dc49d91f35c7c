// A whole scene on an in-memory save, past loading and in level play, with helpers to lay
// out tiles and to run frames. Shared by the board, bar and game tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "bar/tile_bar.h"
#include "board/tile_mgr.h"
#include "game/game_mgr.h"
#include "progress/data_mgr.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"
#include "ui/message_mgr.h"

struct TableFixture : ::testing::Test {
    std::unique_ptr<MainScene> scene;
    TileMgr* board = nullptr;
    TileBar* bar = nullptr;
    GameMgr* game = nullptr;

    void SetUp() override {
        LaunchOptions o;
        o.headless = o.automate = true;
        scene = std::make_unique<MainScene>(o, platform::Prefs::InMemory());
        ASSERT_TRUE(scene->startError.empty()) << scene->startError;
        board = TileMgr::Instance;
        bar = TileBar::Instance;
        game = GameMgr::Instance;
        Run(3.0);  // loading and the first launch's arcade round
        game->mode = GAME_MODE::LEVEL;
        game->Change_Camera();
        game->state = GAME_STATE::GAME;
        game->timer = 600;
        scene->app.routines.StopNamed(game, "TimerCoroutine");  // the arcade clock of the first launch
        DataMgr::Level_Lv = 1;
    }
    void Run(double seconds) { scene->app.RunFor(seconds); }
    // A tile at rest on the table, spread out along x by `slot`.
    TileItem* Put(TILE_TYPE face, int slot = 0) {
        return board->Spawn_Tile(face, {-5.0f + 1.2f * static_cast<float>(slot % 9), 0.36f,
                                        2.0f - 2.0f * static_cast<float>(slot / 9)});
    }
    // Picks as the player would, through the picker: press and release on the tile.
    void Pick(TileItem* t) {
        auto at = board->Find_HitPoint(t);
        ASSERT_TRUE(at.has_value()) << "tile " << t->id << " cannot be hit";
        scene->input.Push(platform::PointerDown{at->x, at->y});
        scene->input.Push(platform::PointerUp{at->x, at->y});
        scene->app.Frame();
        scene->app.Frame();
    }
    // Sends a tile to the bar and lets it land.
    void Land(TileItem* t) {
        t->Suspending();
        Run(0.3);
    }
};
