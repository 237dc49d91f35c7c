// The main scene: owns the frame loop, the save, the automation protocol, the 3D table (camera,
// physics, input) and the game's managers, created in order. main.cpp and the end-to-end tests
// build it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/input/input.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "scene/automation.h"
#include "scene/launch_options.h"
#include "scene/scene_data.h"
#include "scene/session_record.h"

class GameMgr;
class LevelMgr;
class TileMgr;
class TileBar;
class ArcadeMgr;
class CanvasMgr;
class VitalityMgr;
class DailyMgr;
class MissionMgr;
class GiftMgr;
class BoxMgr;
class RankMgr;
class ChallengeMgr;
class RewardMgr;
class GuideMgr;
class MessageMgr;
class SoundMgr;
class DesktopHost;
class HostBridge;
class GuideScene;
class AppLifecycle;
class UiScene;

class MainScene {
public:
    static MainScene* Instance;

    struct OpenResult {
        std::unique_ptr<MainScene> scene;  // null when the save cannot be opened or the data is broken
        std::string error;                 // why, in one line
        std::string notice;                // one line to show once (a damaged save moved aside)
    };
    // Opens the durable save in options.saveDir (or DefaultSaveDir()) and builds the scene.
    // audio plays the sounds (windowed play); null records them silently.
    static OpenResult Open(const LaunchOptions& options, std::unique_ptr<platform::Audio> audio = nullptr);

    // Builds the scene over a store the caller chose (tests pass Prefs::InMemory()). When the
    // game data cannot be used, startError says why and no manager exists.
    MainScene(const LaunchOptions& options, std::unique_ptr<platform::Prefs> store,
              std::unique_ptr<platform::Audio> audio = nullptr);
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    // The headless wall clock's start when no --now is given, so runs repeat exactly.
    static platform::DateTime DefaultHeadlessNow() { return {2024, 10, 5, 12, 0, 0}; }
    static constexpr uint64_t kDefaultHeadlessSeed = 20241005;

    const LaunchOptions options;
    platform::App app;
    std::unique_ptr<platform::Prefs> prefs;
    Automation automation;

    // The sound output until the overlay takes it (windowed play); null records clip names only.
    std::unique_ptr<platform::Audio> audioDevice;
    // The seed the generator started from (given, the headless default, or drawn).
    uint64_t seed = kDefaultHeadlessSeed;
    // Writes the session to options.recordFile; null when not recording.
    std::unique_ptr<SessionRecorder> recorder;
    std::string startError;
    std::string dataDir;
    SceneData sceneData;
    platform::PhysicsWorld physics;
    platform::Input input;
    std::unique_ptr<platform::Node> root;  // table, walls, bar slots, camera
    platform::Node* cameraNode = nullptr;
    platform::Camera camera;
    std::unique_ptr<DesktopHost> host;       // the desktop's stand-in, also kept on a phone
    std::unique_ptr<HostBridge> deviceHost;  // the phone's activity (null on the desktop)

    // Sends the bridge's calls to `h` (not owned) outside test mode, and gives the game the
    // host's haptics when it has them. Build calls it with the device's host, else the desktop's.
    void UseHost(HostBridge* h);

    std::unique_ptr<GameMgr> gameMgr;
    std::unique_ptr<LevelMgr> levelMgr;
    std::unique_ptr<TileMgr> tileMgr;
    std::unique_ptr<TileBar> tileBar;
    std::unique_ptr<ArcadeMgr> arcadeMgr;
    std::unique_ptr<UiScene> ui;  // the overlay: CanvasMgr, RewardMgr, MessageMgr, SoundMgr, ...
    std::unique_ptr<VitalityMgr> vitalityMgr;
    std::unique_ptr<DailyMgr> dailyMgr;
    std::unique_ptr<MissionMgr> missionMgr;
    std::unique_ptr<GiftMgr> giftMgr;
    std::unique_ptr<BoxMgr> boxMgr;
    std::unique_ptr<RankMgr> rankMgr;
    std::unique_ptr<ChallengeMgr> challengeMgr;
    std::unique_ptr<GuideMgr> guideMgr;
    std::unique_ptr<GuideScene> guideScene;  // tutorial overlay, notice, channel buttons, cheats
    std::unique_ptr<AppLifecycle> lifecycle;  // background and back, resizes, the back button

    // What a renderer draws: the table (table, bar slots, camera) and the pooled bodies
    // (tiles, ingots), whose active nodes are the ones in use.
    std::vector<platform::Node*> DrawRoots() const;

    // Fits the canvas, the camera and the slot bar's buttons to a screen of w x h (pixels or
    // points: only the shape counts). At start and on every resize or rotation (screen_fit.cpp).
    void FitScreen(int w, int h);

private:
    bool Build();
    void BuildTable();
    void Begin();
    void DestroyManagers();
    float designFov_[2] = {0.0f, 0.0f};  // the table's and the arcade's, before any fit
};
