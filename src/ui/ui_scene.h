// The screen overlay of the main scene: the canvas with every layout of data/ui/, the sound
// device, the language table and the screen managers (CanvasMgr, MessageMgr, RewardMgr, the
// curtain, the settings switches), created in that order; and their automation commands.
// MainScene builds it after GameMgr and calls Start once every manager exists.
#pragma once
#include "ui/hud_fit.h"
#include "ui/play_hints.h"
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/widgets/widget_input.h"

namespace platform {
class App;
class Prefs;
}  // namespace platform
class Automation;
class CanvasMgr;
class LocalizedTree;
class ControlTool;
class MessageMgr;
class RewardMgr;
class ShakeTipItem;
class SoundMgr;
class TransitionItem;

class UiScene {
public:
    // dataDir holds ui/ and My/lang.txt. audio = null uses a recording device (headless).
    UiScene(platform::App& app, platform::Prefs& prefs, const std::string& dataDir,
            std::unique_ptr<platform::Audio> audio = nullptr);
    ~UiScene();
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    // Every start-up problem (a layout that does not load, a missing widget, a broken line of
    // the translation table), one per line; "" when the overlay is complete.
    const std::string& Error() const { return error_; }

    // Hands the screen widgets to GameMgr (combo, stars, dial, curtain, switches, hints).
    void AttachGame();
    // Adds "click" and "ui", the "view" and "popups" of "state", and the "sounds" and
    // "messages" events.
    void RegisterAutomation(Automation& automation);

    platform::Canvas canvas;
    platform::Audio& Audio() { return *audio_; }
    platform::RecordingAudio* Recorder() { return recorder_; }

    std::unique_ptr<SoundMgr> sound;
    std::unique_ptr<CanvasMgr> canvasMgr;
    std::unique_ptr<MessageMgr> messages;
    std::unique_ptr<RewardMgr> rewards;
    std::unique_ptr<TransitionItem> transition;
    std::vector<std::unique_ptr<ControlTool>> controls;
    std::vector<std::unique_ptr<ShakeTipItem>> shakeTips;
    std::unique_ptr<LocalizedTree> localized;  // the canvas in the current language

    HudFit& Hud() { return hudFit_; }

private:
    void AddError(const std::string& e);
    void BindSettings();
    void BindSlotBar();
    // The slot bar's overlay follows UITileBar's state and the bar's place on screen.
    void SyncSlotBar();
    platform::App& app_;
    std::unique_ptr<platform::Audio> audio_;
    platform::RecordingAudio* recorder_ = nullptr;
    std::string error_;
    platform::Widget* slotReward7_ = nullptr;
    platform::Widget* slotReward8_ = nullptr;
    platform::Widget* slotHand_ = nullptr;
    PlayHints hints_;
    HudFit hudFit_;
};
