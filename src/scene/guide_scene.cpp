// Wiring of the tutorial, the notice, the channel buttons and the cheat panel into the scene.
#include "scene/guide_scene.h"

#include "bridge/constant.h"
#include "debug/cheat_mgr.h"
#include "game/game_mgr.h"
#include "platform/input/input.h"
#include "platform/core/json_text.h"
#include "platform/core/resources.h"
#include "scene/main_scene.h"
#include "ui/button_mgr.h"
#include "ui/canvas_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/health.h"
#include "ui/sound_mgr.h"
#include "ui/ui_scene.h"

namespace {
using Json = Automation::Json;

// A rectangle goes out as a plain four-number list, [x, y, w, h].
Json RectJson(const platform::Rect& r) { return {r.x, r.y, r.w, r.h}; }
}  // namespace

// A missing part does not stop the binding: each one adds a line to Error(), so a single launch
// reports them together. The scene's ui, prefs and options must be set up before this runs.
GuideScene::GuideScene(MainScene& scene) : scene_(scene) {
    platform::Widget& root = scene.ui->canvas.Root();
    if (GuideMgr* guide = GuideMgr::Instance) AddError(guide->Bind(root, &scene.camera));

    // The customer-service address is a setting of the release, not of the code.
    Constant& bridge = Constant::instance();
    // Constant is a shared instance that may still hold an earlier address; clearing it lets the
    // empty check below notice a missing setting.
    bridge.contactAddress.clear();
    if (auto text = platform::Resources(scene.dataDir).LoadText("service")) {
        std::string why;
        // A text that fails to parse becomes a null value, which is no object, so a broken file
        // ends in the same error as a missing one.
        Json j = platform::ParseJsonText<Json>(*text, why).value_or(Json());
        if (j.is_object() && j.contains("contact_address") && j["contact_address"].is_string())
            bridge.contactAddress = j["contact_address"].get<std::string>();
    }
    if (bridge.contactAddress.empty())
        AddError("service.json: the customer-service address (\"contact_address\") is missing in " + scene.dataDir);

    health = std::make_unique<Health>(scene.app.routines, *scene.prefs);
    health->health = root.Child("Health");
    if (!health->health) AddError("the start-up notice (data/ui/health.json) is missing");
    health->Write_Lang(bridge.getChannel());

    // The channel buttons sit on the menu.
    if (platform::Widget* channel = root.Child("Channel")) {
        // Without a menu the group stays on the root. `channel` is used again after the move, so
        // Detach and AddChild must hand over the same widget rather than a copy.
        if (platform::Widget* menu = root.Child("Menu")) menu->AddChild(root.Detach(channel));
        std::string missing;
        buttons = ButtonMgr::BindAll(*channel, missing);
        AddError(missing);
    } else {
        AddError("the channel buttons (data/ui/channel.json) are missing");
    }

    // "How to play" in the settings replays the tutorial.
    platform::Widget* howWidget = root.FindDeep("HowToPlay");
    // A missing widget and one that is not a button both give null here and share the error below.
    if (auto* how = howWidget ? howWidget->As<platform::ButtonWidget>() : nullptr) {
        // Earlier listeners go first, so a press does nothing but the replay.
        how->RemoveAllListeners();
        how->AddListener([] {
            SoundMgr::PlayOneShot(Clips::CLICK);
            // Outside the menu the press only clicks. The managers are looked up at the time of
            // the press, as the listener holds no pointer to them.
            if (!GameMgr::CompareState(GAME_STATE::MENU) || !GuideMgr::Instance) return;
            if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::NONE, true);
            GuideMgr::Instance->Replay();
        });
    } else {
        AddError("the settings popup (data/ui/setting.json) lacks its HowToPlay button");
    }

    // A player must never lose progress to a stray key: without --cheats the panel is not there.
    platform::Widget* cheatRoot = root.Child("Cheat");
    // With the panel detached `cheats` stays null, and Begin and the "state" contributor rely on
    // that to leave the cheat parts out.
    if (!scene.options.cheats) {
        if (cheatRoot) root.Detach(cheatRoot);
    } else if (cheatRoot) {
        platform::Widget* panel = cheatRoot->Child("Panel");
        platform::Widget* tmpl = panel ? panel->Child("Template") : nullptr;
        auto* button = tmpl ? tmpl->As<platform::ButtonWidget>() : nullptr;
        if (!panel || !button) AddError("the cheat panel lacks Cheat/Panel/Template");
        // Created before the toggle's listener is added, because that listener uses `cheats`
        // without a null check.
        cheats = std::make_unique<CheatMgr>(scene.input, *scene.prefs, panel, button);
        if (platform::Widget* t = cheatRoot->Child("CheatToggle"))
            if (auto* b = t->As<platform::ButtonWidget>()) b->AddListener([this] { cheats->Cheat_Click(); });
    } else {
        AddError("the cheat panel (data/ui/cheat.json) is missing");
    }
}

// Defined here because the header only forward-declares Health, ButtonMgr and CheatMgr, and
// unique_ptr needs the complete types to delete them.
GuideScene::~GuideScene() = default;

void GuideScene::AddError(const std::string& e) {
    // Callers can pass a result text unconditionally, since an empty one means there was nothing
    // to report.
    if (e.empty()) return;
    error_ += (error_.empty() ? "" : "\n") + e;
}

void GuideScene::Begin() {
    platform::App& app = scene_.app;
    if (cheats) {
        app.AddFrameHandler("CheatKeys", [this] { cheats->Update(); });
        cheats->Init();
    }
    app.AddFrameHandler("GuideMask", [this, &app] {
        if (!GuideMgr::Instance) return;
        // The press is delivered before Update, so the same frame's update already takes it into
        // account.
        if (scene_.input.Down()) GuideMgr::Instance->PointerDown(scene_.input.Position(), app.clock.RealTime());
        GuideMgr::Instance->Update(app.clock.RealTime());
    });
    for (auto& b : buttons) b->Start();
}

void GuideScene::RegisterAutomation() {
    Automation& a = scene_.automation;
    a.AddCommand("key", [this](const Json& req) -> Json {
        std::string key;
        Json error;
        if (!Automation::RequireString(req, "key", key, error)) return error;
        if (key == "Escape") scene_.input.Push(platform::Key::Escape);
        else if (key == "Delete") scene_.input.Push(platform::Key::Delete);
        else return Automation::Fail("The field \"key\" must be \"Escape\" or \"Delete\".");
        // Runs one frame, so the handlers have seen the key before the answer goes out.
        scene_.app.Frame();
        return Json::object();
    });
    a.AddStateContributor([this](Json& s) {
        // Overwrites the "view" set by an earlier contributor while the notice is showing, hence
        // the need to register after the screens.
        if (health && health->Showing()) s["view"] = "HEALTH";
        GuideMgr* g = GuideMgr::Instance;
        if (!g) return;
        Json guide;
        guide["guiding"] = GuideMgr::Guiding;
        guide["index"] = g->index;
        guide["shown"] = g->OverlayShown();
        // Without a mask widget, or without a hole in it, the field is sent as null instead of
        // being left out.
        const auto& hole = g->mask.widget ? g->mask.widget->Hole() : std::nullopt;
        guide["hole"] = hole ? RectJson(*hole) : Json();
        const glm::vec2 hand = g->HandCanvasPoint();
        guide["hand"] = {hand.x, hand.y};
        s["guide"] = guide;
        if (cheats) s["cheats"] = cheats->PanelShown();
    });
}

void GuideScene::Start(std::function<void()> startMain) {
    // Set before Start, so the continuation is in place however soon the notice ends.
    health->loadNext = std::move(startMain);
    health->Start(Constant::instance().getChannel());
}
