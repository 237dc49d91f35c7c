// UiScene: loading the layouts and the translation table, creating the screen managers in
// order, the settings popup's own buttons, and the automation commands of the overlay.
#include "ui/ui_scene.h"

#include <algorithm>

#include <cstring>

#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/core/resources.h"
#include "platform/widgets/widget_loader.h"
#include "scene/automation.h"
#include "ui/canvas_mgr.h"
#include "ui/control_tool.h"
#include "ui/localization_manager.h"
#include "ui/message_mgr.h"
#include "ui/project_data.h"
#include "ui/reward_mgr.h"
#include "ui/screen_fit.h"
#include "ui/shake_tip_item.h"
#include "ui/sound_mgr.h"
#include "ui/transition_item.h"

// Builds the overlay in one pass and keeps it running: layouts are loaded into the canvas first,
// because the language tree, the managers and the button bindings that follow all look up widgets
// there. Problems are gathered in error_ instead of stopping construction. A frame handler then
// refreshes texts, slot buttons, hints and layout, while AttachGame lends widgets to GameMgr and
// RegisterAutomation exposes the same state to scripts. The destructor undoes this, cutting
// outside references before it frees the managers.
UiScene::UiScene(platform::App& app, platform::Prefs& prefs, const std::string& dataDir,
                 std::unique_ptr<platform::Audio> audio)
    : app_(app), audio_(std::move(audio)) {
    // recorder_ only points into the device that audio_ owns. It stays null when the given device
    // does not record.
    if (!audio_) {
        auto rec = std::make_unique<platform::RecordingAudio>();
        recorder_ = rec.get();
        audio_ = std::move(rec);
    } else {
        // A real device that also records (windowed play) still reports its clips.
        recorder_ = dynamic_cast<platform::RecordingAudio*>(audio_.get());
    }
    AddError(platform::LoadUiFolder(dataDir + "/ui", canvas.Root()));
    AnchorForScreenShapes(canvas.Root());

    platform::Resources res(dataDir);
    const auto lang = res.LoadText("My/lang");
    // A missing table does not stop start-up: Setup gets an empty text and the problem shows up in
    // Error().
    if (!lang) AddError("My/lang: the translation table " + dataDir + "/My/lang.txt cannot be read");
    LocalizationManager::Setup(&prefs, lang.value_or(""), [] { return Constant::instance().getChannel(); });
    AddError(LocalizationManager::GetInstance().loadError);
    localized = std::make_unique<LocalizedTree>(canvas.Root());

    sound = std::make_unique<SoundMgr>(audio_.get());
    canvasMgr = std::make_unique<CanvasMgr>(app, canvas.Root());
    AddError(canvasMgr->Bind());
    AddError(canvasMgr->effects.Setup(&app, canvas.Root(), res.LoadText("effects")));
    messages = std::make_unique<MessageMgr>();
    AddError(messages->Setup(&app, canvas.Root()));
    rewards = std::make_unique<RewardMgr>();
    AddError(rewards->Setup(&app, canvas.Root()));
    transition = std::make_unique<TransitionItem>();
    AddError(transition->Setup(&app, canvas.Root()));
    BindSettings();
    BindSlotBar();
    AddError(hints_.Bind(canvas.Root()));
    AddError(hudFit_.Bind(canvas.Root()));
    const std::pair<const char*, ProjectData::DataType> project[] = {
        {"Loading/Title", ProjectData::DataType::Title},
        {"Loading/Background", ProjectData::DataType::Background},
        {"Loading/Agency", ProjectData::DataType::Agency}};
    // Each ProjectData is a temporary that is gone after Start, so only what Start does to the
    // widget remains.
    for (auto [path, type] : project) ProjectData(canvas.Find(path), type).Start(res);
    for (const char* path : {"Game/Props/Prop_1", "Game/Props/Prop_2", "Game/Props/Prop_3", "Game/Props/Prop_4"}) {
        // Held by pointer so that the addresses AttachGame hands out stay valid when the vector
        // grows.
        auto tip = std::make_unique<ShakeTipItem>();
        tip->Setup(&app, canvas.Find(path));
        shakeTips.push_back(std::move(tip));
    }

    localized->Refresh();
    // The handler captures this and uses localized and the canvas, so the destructor has to remove
    // it before anything is freed. ArrangeRows comes last and therefore works on the texts,
    // visibility and positions set by the steps before it in the same frame.
    app.AddFrameHandler("LocalizationText", [this] {
        localized->Update();
        SyncSlotBar();
        hints_.Update(app_.clock.RealTime());
        hudFit_.Update();
        platform::ArrangeRows(canvas.Root());
    });
    if (!error_.empty()) platform::Log::Always(error_);
}

// The order matters. The frame handler and CanvasMgr's routines stop first, as they use objects
// freed below. GameMgr may already be gone; if not, its borrowed pointers are dropped, the single
// ones only where they still point at this scene's objects, so that widgets attached by someone
// else stay.
UiScene::~UiScene() {
    app_.RemoveFrameHandler("LocalizationText");
    app_.routines.StopAll(canvasMgr.get());
    if (GameMgr* g = GameMgr::Instance) {
        g->controls.clear();
        g->shakeTips.clear();
        if (canvasMgr && g->batter == &canvasMgr->batter) g->batter = nullptr;
        if (canvasMgr && g->stars == &canvasMgr->stars) g->stars = nullptr;
        if (canvasMgr && g->multiplier == &canvasMgr->multiplier) g->multiplier = nullptr;
        if (g->transition == transition.get()) g->transition = nullptr;
    }
    shakeTips.clear();
    transition.reset();
    rewards.reset();
    messages.reset();
    canvasMgr.reset();
    // Freed by hand because audio_ is declared after sound and would otherwise be destroyed before
    // the SoundMgr that was given its pointer.
    sound.reset();
    localized.reset();
    LocalizationManager::Reset();
}

// Empty text means no problem, so callers can pass a result on unchecked. Entries are joined by a
// newline, with none at the end.
void UiScene::AddError(const std::string& e) {
    if (e.empty()) return;
    if (!error_.empty()) error_ += "\n";
    error_ += e;
}

// A missing switch is reported and skipped, so the other switches still work and one start names
// all that are missing.
void UiScene::BindSettings() {
    struct Switch {
        const char* name;
        CONTROL_TYPE type;
    };
    for (Switch s : {Switch{"Sound", CONTROL_TYPE::SOUND}, Switch{"Music", CONTROL_TYPE::MUSIC},
                     Switch{"Vibration", CONTROL_TYPE::VIBRATION}}) {
        const std::string path = std::string("Setting/Panel/Switch") + s.name;
        auto* button = canvas.Find(path) ? canvas.Find(path)->As<platform::ButtonWidget>() : nullptr;
        if (!button) {
            AddError("data/ui/setting.json: missing widget " + path + ".");
            continue;
        }
        auto tool = std::make_unique<ControlTool>(s.type, button, button->Child("Off"), button->Child("On"));
        // The object stays where it is when its unique_ptr moves into controls, so the listener
        // can keep this raw pointer.
        ControlTool* t = tool.get();
        button->RemoveAllListeners();
        button->AddListener([t] { t->Clicked(); });
        controls.push_back(std::move(tool));
    }
    auto* lang = canvas.Find("Setting/Panel/LanguageSwitch");
    if (auto* b = lang ? lang->As<platform::ButtonWidget>() : nullptr) {
        b->RemoveAllListeners();
        b->AddListener([] {
            SoundMgr::PlayOneShot(Clips::CLICK);
            auto& m = LocalizationManager::GetInstance();
            // Chinese changes to English; any other current language changes to Chinese.
            m.setLang(m.language == LocalizationManager::chinese ? LocalizationManager::english
                                                                 : LocalizationManager::chinese);
        });
    } else {
        AddError("data/ui/setting.json: missing widget Setting/Panel/LanguageSwitch.");
    }
}

// The last character of the path decides the member: a name ending in 7 fills slotReward7_, the
// other slotReward8_. Both buttons call the same SlotReward, and TileBar is looked up at the
// click, so they can be bound before a bar exists.
void UiScene::BindSlotBar() {
    for (const char* name : {"Game/Hud/TileBar/SlotReward7", "Game/Hud/TileBar/SlotReward8"}) {
        auto* b = canvas.Find(name) ? canvas.Find(name)->As<platform::ButtonWidget>() : nullptr;
        if (!b) {
            AddError(std::string("data/ui/game.json: missing widget ") + name + ".");
            continue;
        }
        (name[std::strlen(name) - 1] == '7' ? slotReward7_ : slotReward8_) = b;
        b->RemoveAllListeners();
        b->AddListener([] {
            SoundMgr::PlayOneShot(Clips::CLICK);
            if (TileBar::Instance && TileBar::Instance->slot_TileBar) TileBar::Instance->slot_TileBar->SlotReward();
        });
    }
    slotHand_ = canvas.Find("Game/Hud/TileBar/SlotHand");
    if (!slotHand_) AddError("data/ui/game.json: missing widget Game/Hud/TileBar/SlotHand.");
}

namespace {
constexpr float kSlotButtonGap = 10.0f;  // between the two slot-reward buttons
}  // namespace

void UiScene::SyncSlotBar() {
    const UITileBar* ui = TileBar::Instance ? TileBar::Instance->slot_TileBar : nullptr;
    platform::Widget* seven = slotReward7_;
    platform::Widget* eight = slotReward8_;
    platform::Widget* hand = slotHand_;
    if (!ui || !seven || !eight || !hand) return;
    // A slot 7 position of exactly zero counts as not placed yet. The buttons and the hand are
    // then hidden, whatever the flags say, and their positions are left alone.
    const bool placed = ui->pos_Slot7 != glm::vec2(0.0f);
    seven->SetActive(ui->obj_Slot7Reward && placed);
    eight->SetActive(ui->obj_Slot8Reward && placed);
    hand->SetActive(ui->obj_SlotHand && placed);
    if (!placed) return;
    // The 3D slots are narrower than a finger, so a button is wider than the slot it offers: it
    // starts at that slot's left edge and runs to the right, never over a slot that can already
    // hold a tile, and the second starts where the first ends.
    const float pitch = ui->pos_Slot8.x - ui->pos_Slot7.x;
    // Half a pitch left of the slot's centre is its left edge. With slots at x 300 and 360 the
    // pitch is 60 and left7 is 270; a button 100 wide is centred at 320 and ends at 370. The
    // second would start at 330, but is pushed to 380 to keep the gap. If the first is hidden, it
    // stays at 330.
    const float left7 = ui->pos_Slot7.x - pitch * 0.5f;
    seven->position = {left7 + seven->size.x * 0.5f, ui->pos_Slot7.y};
    float left8 = ui->pos_Slot8.x - pitch * 0.5f;
    if (seven->ActiveSelf()) left8 = std::max(left8, left7 + seven->size.x + kSlotButtonGap);
    eight->position = {left8 + eight->size.x * 0.5f, ui->pos_Slot8.y};
    // Taken after both buttons are placed, because the hand follows the button and not the slot.
    // Any handTarget other than 7 means the second button.
    const glm::vec2 target = ui->handTarget == 7 ? seven->position : eight->position;
    hand->position = target + glm::vec2(0.0f, -120.0f);
    hand->scale.x = ui->handMirrored ? -1.0f : 1.0f;
}

// Lends raw pointers while ownership stays here; the destructor takes them back. Both lists are
// cleared first, so a repeated call does not add entries twice. Without a GameMgr nothing happens.
void UiScene::AttachGame() {
    GameMgr* g = GameMgr::Instance;
    if (!g) return;
    g->batter = &canvasMgr->batter;
    g->stars = &canvasMgr->stars;
    g->multiplier = &canvasMgr->multiplier;
    g->transition = transition.get();
    g->controls.clear();
    for (auto& c : controls) g->controls.push_back(c.get());
    g->shakeTips.clear();
    for (auto& s : shakeTips) g->shakeTips.push_back(s.get());
}

// The handlers capture this and read the managers when called, so they must not be called once
// this scene is destroyed.
void UiScene::RegisterAutomation(Automation& automation) {
    using Json = Automation::Json;
    automation.AddCommand("click", [this](const Json& req) -> Json {
        std::string button;
        Json error;
        if (!Automation::RequireString(req, "button", button, error)) return error;
        // An empty answer means the click went through; otherwise the text is the reason and
        // becomes the failure reply.
        const std::string why = platform::ClickButton(canvas, button);
        if (!why.empty()) return Automation::Fail(why);
        return Json::object();
    });
    automation.AddCommand("ui", [this](const Json&) -> Json {
        Json list = Json::array();
        for (const auto& w : platform::Describe(canvas.Root())) {
            Json j;
            j["path"] = w.path;
            j["kind"] = w.kind;
            // These keys are left out where they do not apply, so a reader has to test for them:
            // text appears for text widgets only, fill and interactable only where the widget
            // reports a value.
            if (w.kind == "text") j["text"] = w.text;
            if (w.fill) j["fill"] = *w.fill;
            if (w.interactable) j["interactable"] = *w.interactable;
            j["rect"] = {w.rect.x, w.rect.y, w.rect.w, w.rect.h};
            list.push_back(j);
        }
        return {{"widgets", list}};
    });
    automation.AddStateContributor([this](Json& s) {
        s["view"] = GameViewName(canvasMgr->view);
        Json p = Json::array();
        for (GAME_POPUP id : canvasMgr->open_Popups) p.push_back(GamePopupName(id));
        s["popups"] = p;
        // Reward popups are asked from RewardMgr one by one and listed apart from CanvasMgr's
        // open_Popups; several can appear together.
        Json r = Json::array();
        if (rewards->OtherShown()) r.push_back("OTHER");
        if (rewards->BoxShown()) r.push_back("BOX");
        if (rewards->PropShown()) r.push_back("PROP");
        s["reward_popups"] = r;
        s["language"] = LocalizationManager::GetInstance().language;
    });
    automation.AddEventSource("sounds", [this]() -> Json {
        Json list = Json::array();
        // Without a recording device the list is simply empty.
        if (recorder_)
            for (auto& clip : recorder_->Drain()) list.push_back(clip);
        return list;
    });
    automation.AddEventSource("messages", [this]() -> Json {
        Json list = Json::array();
        for (auto& m : messages->DrainShown()) list.push_back(m);
        return list;
    });
}
