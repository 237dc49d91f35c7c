// Scene construction: clocks and seed first, then the table from data/scene.json, then the
// managers in order, then their start-up code once every one of them exists.
#include "scene/main_scene.h"

#include <random>

#include "arcade/arcade_mgr.h"
#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "board/pool_mgr.h"
#include "board/tile_look.h"
#include "board/tile_mgr.h"
#include "bridge/constant.h"
#include "bridge/desktop_host.h"
#include "bridge/device_host.h"
#include "scene/app_lifecycle.h"
#include "game/game_mgr.h"
#include "game/level_mgr.h"
#include "platform/core/log.h"
#include "platform/core/mesh_kinds.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "progress/box_mgr.h"
#include "progress/challenge_mgr.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/mission_mgr.h"
#include "progress/rank_mgr.h"
#include "progress/retention_bind.h"
#include "progress/retention_snapshot.h"
#include "progress/vitality_mgr.h"
#include "scene/arcade_automation.h"
#include "scene/guide_scene.h"
#include "scene/table_automation.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/message_mgr.h"
#include "ui/reward_mgr.h"
#include "ui/sound_mgr.h"
#include "ui/ui_scene.h"

// Brings the game up, connects its parts and takes it down again around a single MainScene. Open
// turns the save folder into a store and hands it to the constructor, which fixes seed and wall
// clock, runs Build, and runs Begin only if Build succeeded. Failures are passed along as text in
// startError, and Open turns that into a result without a scene. Many hooks set here capture
// `this` or raw pointers, so the destructor has to cut them in a fixed order before their targets
// go.
MainScene* MainScene::Instance = nullptr;

namespace {
// Endless by design: it stops only when the destructor calls StopEverything. It waits before the
// first call, so nothing ticks at once, and it looks the manager up again on each round instead of
// keeping a pointer across the wait.
platform::Routine VitalityTicks() {
    for (;;) {
        co_await platform::WaitRealtime(1.0);
        if (VitalityMgr::Instance) VitalityMgr::Instance->OnSecond();
    }
}
}  // namespace

MainScene::OpenResult MainScene::Open(const LaunchOptions& options, std::unique_ptr<platform::Audio> audio) {
    OpenResult r;
    const std::string dir = options.saveDir.empty() ? DefaultSaveDir() : options.saveDir;
    platform::PrefsOpenResult opened = platform::OpenSqlitePrefs(dir);
    r.notice = opened.notice;
    // The notice is already copied into the result at this point, so a caller gets it even when
    // opening fails.
    if (!opened.prefs) {
        r.error = opened.error.empty() ? "the save in " + dir + " cannot be opened" : opened.error;
        return r;
    }
    auto scene = std::make_unique<MainScene>(options, std::move(opened.prefs), std::move(audio));
    // On this return the local pointer destroys the half-built scene, running the full destructor,
    // so the destructor must cope with managers that were never made.
    if (!scene->startError.empty()) {
        r.error = scene->startError;
        return r;
    }
    r.scene = std::move(scene);
    if (!r.notice.empty()) platform::Log::Always(r.notice);
    return r;
}

// `automation` is built from `app` and `*prefs`, and members are initialised in the order the
// header declares them, so both must stay declared above it. The store must not be null, because
// it is dereferenced here. The options are copied, so the caller's may go away afterwards.
MainScene::MainScene(const LaunchOptions& opts, std::unique_ptr<platform::Prefs> store,
                     std::unique_ptr<platform::Audio> audio)
    : options(opts), app(opts.headless), prefs(std::move(store)), automation(app, *prefs),
      audioDevice(std::move(audio)) {
    Instance = this;
    platform::Log::Reset();

    // A seed from the command line wins, even 0, since the optional tells "0" from "not given". A
    // headless run without one keeps the header's 20241005, and a windowed run draws a new one.
    // This must be settled before the generator is seeded and the recorder notes it.
    if (options.seed) seed = *options.seed;
    else if (!options.headless) seed = std::random_device{}();
    platform::Random::Seed(seed);

    // A given time wins in either mode; without one, headless runs start from the fixed date and
    // windowed play follows the system clock. The recorder reads this clock below, so it has to be
    // set first.
    if (options.now) app.wall.Set(*options.now, app.clock.RealTime());
    else if (options.headless) app.wall.Set(DefaultHeadlessNow(), app.clock.RealTime());
    else app.wall.UseSystemTime(app.clock.RealTime());

    // The record starts with the save as it is before the scene reads it.
    if (!options.recordFile.empty()) {
        recorder = SessionRecorder::Open(options.recordFile, options.saveDir.empty() ? DefaultSaveDir() : options.saveDir,
                                         &startError);
        // Leaving here skips both Build and Begin, so no manager exists and the reason is in
        // startError.
        if (!recorder) return;
        recorder->Start(options, seed, app.wall.NowSeconds(app.clock.RealTime()), *prefs);
        // Both callbacks hold the recorder's raw pointer, so they must be cleared before the
        // recorder is destroyed; the destructor does that first.
        app.onFrame = [r = recorder.get()](double dt) { r->Frame(dt); };
        automation.onRequest = [r = recorder.get()](const Automation::Json& q) { r->Request(q); };
    }

    // Begin uses the managers without checking them, so it may only follow a successful Build.
    // After a failed one `lifecycle` is null, which is why the next line tests it.
    if (Build()) Begin();
    if (recorder && lifecycle) recorder->Watch(lifecycle->Events());
}

// Reads the data files before creating any manager, so the early failures can simply return false.
// Once managers exist, each failure must also call DestroyManagers, to keep the promise that a
// scene with a startError has none. TileGroups is the split case: its text is read early, but it
// can be parsed only once TileMgr exists.
bool MainScene::Build() {
    dataDir = platform::ResolveDataDir(options.dataDir, platform::ExecutableDir());
    platform::Resources resources(dataDir);
    auto sceneText = resources.LoadText("scene");
    if (!sceneText) {
        startError = "the scene data " + dataDir + "/scene.json cannot be read";
        return false;
    }
    std::string error;
    auto parsed = ParseSceneData(*sceneText, error);
    if (!parsed) {
        startError = "scene.json: " + error;
        return false;
    }
    sceneData = std::move(*parsed);
    auto levelData = LoadLevelSceneData(dataDir, error);
    if (!levelData) {
        startError = error;
        return false;
    }
    auto arcadeText = resources.LoadText("arcade");
    // A missing file becomes an empty load result, so the one check below catches both an
    // unreadable and an invalid file; arcadeText then decides which message is given.
    ArcadeMachineLoad arcadeData = arcadeText ? ParseArcadeMachine(*arcadeText) : ArcadeMachineLoad{};
    if (!arcadeData.data) {
        startError = arcadeText ? arcadeData.error : "the arcade data " + dataDir + "/arcade.json cannot be read";
        return false;
    }
    auto groupsText = resources.LoadText("TileGroups");
    if (!groupsText) {
        startError = "the resource TileGroups cannot be read from " + dataDir;
        return false;
    }

    // Comes after sceneData is filled and before the managers, which are handed the camera node,
    // the root and the physics world prepared here.
    BuildTable();
    host = std::make_unique<DesktopHost>();
    if (!options.channel.empty()) host->channel = options.channel;
    deviceHost = OpenDeviceHost();
    // Messages the host sent from its own threads (a watched video) are handed on first thing
    // in a frame, on this thread.
    app.AddFrameHandler("HostMessages", [] {
        if (HostBridge* h = Constant::instance().Host()) h->DeliverMessages();
    });

    // DataMgr gets a bare pointer to the store, so the destructor has to unbind it before `prefs`
    // goes.
    DataMgr::Bind(prefs.get());
    PoolMgr::Reset();

    // Creation, in the order the managers are named; each sets its Instance.
    gameMgr = std::make_unique<GameMgr>(app);
    gameMgr->camera = cameraNode;
    gameMgr->view = &camera;
    gameMgr->fov_Table = sceneData.fieldOfView;
    gameMgr->fov_Arcade = arcadeData.data->cameraFov;
    // Must follow the creation of GameMgr: UseHost sets the haptics only when gameMgr exists.
    UseHost(deviceHost ? deviceHost.get() : static_cast<HostBridge*>(host.get()));
    levelMgr = std::make_unique<LevelMgr>(*prefs, std::move(levelData->tables), levelData->matchTypes);
    if (std::string bad = levelMgr->Check(); !bad.empty()) {
        startError = "levels.json: " + bad;
        DestroyManagers();
        return false;
    }
    tileMgr = std::make_unique<TileMgr>(app, physics, camera, input, sceneData.tiles, sceneData.guide);
    tileBar = std::make_unique<TileBar>(sceneData.slots, nullptr);
    arcadeMgr = std::make_unique<ArcadeMgr>();
    arcadeMgr->Bind(*arcadeData.data, app, physics, *root, &camera, &input);
    // The overlay takes over the sound output here, so audioDevice is null from now on.
    ui = std::make_unique<UiScene>(app, *prefs, dataDir, std::move(audioDevice));
    if (!ui->Error().empty()) {
        startError = ui->Error();
        DestroyManagers();
        return false;
    }
    vitalityMgr = std::make_unique<VitalityMgr>(*prefs, app.wall, app.clock);
    dailyMgr = std::make_unique<DailyMgr>(*prefs, app);
    missionMgr = std::make_unique<MissionMgr>(*prefs, app);
    giftMgr = std::make_unique<GiftMgr>(*prefs, app);
    boxMgr = std::make_unique<BoxMgr>(*prefs);
    rankMgr = std::make_unique<RankMgr>();
    challengeMgr = std::make_unique<ChallengeMgr>(*prefs, app);
    guideMgr = std::make_unique<GuideMgr>();
    ui->AttachGame();
    guideScene = std::make_unique<GuideScene>(*this);
    if (!guideScene->Error().empty()) {
        startError = guideScene->Error();
        DestroyManagers();
        return false;
    }
    if (std::string bad = BindRetention(ui->canvas.Root(), &app.tweens); !bad.empty()) {
        startError = bad;
        DestroyManagers();
        return false;
    }
    lifecycle = std::make_unique<AppLifecycle>(*this);
    lifecycle->refit = [this](int w, int h) { FitScreen(w, h); };
    // These two are static and outlive a scene, so they are set back here for a second scene built
    // in the same process.
    GuideMgr::Guiding = false;
    DataMgr::Level_Lv = 0;

    if (!tileMgr->Load_Groups(*groupsText, error)) {
        startError = "TileGroups: " + error;
        DestroyManagers();
        return false;
    }
    // After a failed commit every manager's record is read again, and the props shown with it.
    DataMgr::OnReload([this] {
        if (vitalityMgr) vitalityMgr->Reload();
        if (dailyMgr) dailyMgr->Reload();
        if (missionMgr) missionMgr->Reload();
        if (giftMgr) giftMgr->Reload();
        if (boxMgr) boxMgr->Reload();
        if (challengeMgr) challengeMgr->Reload();
        if (levelMgr) levelMgr->Reload();
        if (CanvasMgr::Instance) CanvasMgr::Instance->Update_PropInfo();
    });
    return true;
}

// The old haptics callback is dropped first, so changing to a host without haptics, or to null,
// leaves no callback holding the earlier pointer. The new callback keeps `h` itself, so the host
// must outlive its use here.
void MainScene::UseHost(HostBridge* h) {
    Constant& bridge = Constant::instance();
    bridge.isTest = false;  // the desktop host itself answers as test mode would
    bridge.SetHost(h);
    if (gameMgr) {
        gameMgr->haptics = nullptr;
        if (h && h->HasHaptics()) gameMgr->haptics = [h] { h->vibrate(); };
    }
}

// Builds the node tree and the static bodies from sceneData, then sets the input and physics
// hooks. The hooks are set before the overlay exists, which is why they test `ui` on each call.
void MainScene::BuildTable() {
    root = std::make_unique<platform::Node>("Scene");
    cameraNode = root->CreateChild("Main Camera");
    cameraNode->localPosition = sceneData.cameraPosition;
    cameraNode->SetLocalEuler(sceneData.cameraEuler);
    camera.SetNode(cameraNode);
    camera.fieldOfView = sceneData.fieldOfView;

    platform::Node* table = root->CreateChild("Table");
    table->localPosition = sceneData.table.center;
    table->localScale = sceneData.table.size;
    table->meshKind = tile_look::kMeshTable;
    platform::BodyDesc still;
    still.type = platform::BodyType::Static;
    still.friction = 0.6f;
    // Boxes of a unit size: the node's scale makes them the table's size.
    still.boxes.push_back({glm::vec3(0.0f), glm::vec3(0.5f), nullptr});
    physics.AddBody(*table, still);
    // Walls reuse the table's unit-box description and differ only in node position and scale.
    // They get a body but no mesh kind.
    for (const SceneBox& w : sceneData.walls) {
        platform::Node* wall = root->CreateChild(w.name.empty() ? "Wall" : w.name);
        wall->localPosition = w.center;
        wall->localScale = w.size;
        physics.AddBody(*wall, still);
    }
    platform::Node* bar = root->CreateChild("TileBar");
    if (!sceneData.slots.empty()) {
        // The bar's body under all eight places, so the bought ones have somewhere to appear.
        platform::Node* tray = bar->CreateChild("Tray");
        const glm::vec3 first = sceneData.slots.front(), last = sceneData.slots.back();
        tray->localPosition = (first + last) * 0.5f - glm::vec3(0.0f, 0.55f, 0.0f);
        // Reaches a quarter unit past the outer slots on each side. For example, with slots from x
        // = -4.2 to 4.2 and a slot 1.1 wide, the width is 8.4 + 1.1 + 0.5 = 10.
        tray->localScale = glm::vec3(std::abs(last.x - first.x) + sceneData.slotSize.x + 0.5f, 0.2f,
                                     sceneData.slotSize.z + 0.5f);
        tray->meshKind = platform::render::kMeshTray;
    }
    for (size_t i = 0; i < sceneData.slots.size(); ++i) {
        // Names count from 1 while the list counts from 0, so index 6 is "Slot7". The frame
        // handler in Begin finds the bought slots by these names.
        platform::Node* slot = bar->CreateChild("Slot" + std::to_string(i + 1));
        slot->localPosition = sceneData.slots[i] - glm::vec3(0.0f, 0.4f, 0.0f);
        slot->localScale = sceneData.slotSize;
        slot->meshKind = tile_look::kMeshSlotPlace;
        // The two bought slots show only once they are unlocked.
        if (i >= 6) slot->SetActive(false);
    }

    app.sampleInput = [this] {
        input.BeginFrame();
        // The overlay takes its touches first (buttons, scroll drags); the table and the arcade
        // ask whether the pointer is over it before they take one.
        if (ui) ui->canvas.HandlePointer(input.Down(), input.Held(), input.Up(), input.Position());
    };
    input.SetOverUiQuery([this](glm::vec2 p) { return ui && ui->canvas.PointerOverUi(p); });
    app.physicsStep = [this](double dt) { physics.Step(static_cast<float>(dt)); };
}

// Runs once, after Build has succeeded. It registers frame work and automation first and leaves
// the managers' own start to the callback at the end.
void MainScene::Begin() {
    guideScene->Begin();
    lifecycle->Begin();
    // In arcade mode tile clicks are skipped, but the looks and the bought slots are still
    // updated. With slot_Extra at 1, Slot7 shows (1 > 0) and Slot8 stays hidden (1 > 1 fails).
    app.AddFrameHandler("Click_Tile", [this] {
        if (!tileMgr) return;
        if (!GameMgr::CompareMode(GAME_MODE::ARCADE)) tileMgr->Click_Tile();
        tileMgr->Update_Looks();
        // The bought slots appear as they are unlocked.
        if (platform::Node* bar = root->Find("TileBar"))
            for (int i = 6; i < 8; ++i)
                if (platform::Node* s = bar->Find("Slot" + std::to_string(i + 1)))
                    s->SetActive(tileBar && tileBar->slot_Extra > i - 6);
    });
    app.routines.Start(this, "VitalityTicks", VitalityTicks());
    {
        const auto& slots = sceneData.slots;
        // The middle of the six basic slots, not of the whole bar: with slots 1.2 apart from x =
        // -4.2, the sixth is at 1.8 and the middle at -1.2. The fixed indexes up to 7 rely on
        // ParseSceneData refusing fewer than eight slots.
        const glm::vec3 middle = (slots.front() + slots[5]) * 0.5f;
        tileBar->slot_TileBar->Place(camera, middle, slots[6], slots[7]);
    }
    RegisterTableAutomation(*this);
    ui->RegisterAutomation(automation);
    arcadeMgr->Start();
    RegisterArcadeAutomation(*this);
    guideScene->RegisterAutomation();

    // "When it starts", in no fixed order among the managers; GameMgr's load comes last.
    automation.AddStateContributor([](Automation::Json& s) { s["retention"] = RetentionSnapshot(); });
    // The start-up notice comes first on the channels that show it.
    guideScene->Start([this] {
        // GuideScene decides when this callback runs, so code after Begin must not assume that the
        // managers have started.
        vitalityMgr->Start();
        dailyMgr->Start();
        missionMgr->Start();
        rankMgr->Set_RankList();
        gameMgr->Start();
    });
}

// Either part may be absent, for instance `root` when the start failed before BuildTable. The
// pointers are borrowed and must not be kept past the scene or a pool reset.
std::vector<platform::Node*> MainScene::DrawRoots() const {
    std::vector<platform::Node*> roots;
    if (root) roots.push_back(root.get());
    if (PoolMgr::Exists()) roots.push_back(PoolMgr::Instance().Root());
    return roots;
}

// Exactly the reverse of the creation order in Build, so a manager goes before those made ahead of
// it; a new manager needs its place in both lists. The reload hook goes first because it captures
// `this`. Resetting an empty pointer does nothing, so this works on a partial build and again from
// the destructor.
void MainScene::DestroyManagers() {
    DataMgr::OnReload(nullptr);
    lifecycle.reset();
    guideScene.reset();
    guideMgr.reset();
    challengeMgr.reset();
    rankMgr.reset();
    boxMgr.reset();
    giftMgr.reset();
    missionMgr.reset();
    dailyMgr.reset();
    vitalityMgr.reset();
    ui.reset();
    arcadeMgr.reset();
    tileBar.reset();
    tileMgr.reset();
    levelMgr.reset();
    gameMgr.reset();
}

// Members are destroyed only after this body ends, so it first cuts whatever could still call into
// them. It also runs for a scene whose start failed.
MainScene::~MainScene() {
    app.onFrame = nullptr;
    automation.onRequest = nullptr;
    // Routines and tweens may refer to managers: stop them before anything else goes.
    app.routines.StopEverything();
    app.tweens.KillAll();
    // Pooled bodies belong to this scene's physics world; they go while the tiles that watch
    // their triggers still exist.
    PoolMgr::Reset();
    DestroyManagers();
    // The bridge must let go of the host here, while the host objects, which are members, still
    // exist.
    Constant::instance().SetHost(nullptr);
    Constant::instance().isTest = true;
    DataMgr::Bind(nullptr);
    app.sampleInput = nullptr;
    app.physicsStep = nullptr;
    // Another scene may have set Instance since, and its pointer must be left alone.
    if (Instance == this) Instance = nullptr;
}
