// The game's side of the app lifecycle (see app_lifecycle.h).
#include "scene/app_lifecycle.h"

#include <cmath>
#include <string>

#include "game/game_mgr.h"
#include "platform/core/log.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_input.h"
#include "progress/data_mgr.h"
#include "progress/gift_mgr.h"
#include "progress/vitality_mgr.h"
#include "scene/guide_scene.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"
#include "ui/sound_mgr.h"
#include "ui/ui_scene.h"

AppLifecycle::AppLifecycle(MainScene& scene) : scene_(scene), events_(scene.app.clock) {
    events_.onBackground = [this] { Background(); };
    events_.onForeground = [this](double away) { Foreground(away); };
    events_.onResize = [this](int w, int h) {
        if (refit) refit(w, h);
    };
}

void AppLifecycle::Begin() {
    scene_.app.AddFrameHandler("BackButton", [this] {
        // With --cheats, Escape belongs to the developer panel.
        if (scene_.guideScene && scene_.guideScene->cheats) return;
        if (scene_.input.KeyPressed(platform::Key::Escape)) CloseTopPopup();
    });
}

void AppLifecycle::Background() {
    GameMgr* g = GameMgr::Instance;
    CanvasMgr* canvas = CanvasMgr::Instance;
    // The settings popup's own pause: the clock stops, the table and the grid take no touches.
    if (g && canvas && g->state == GAME_STATE::GAME) {
        g->state = GAME_STATE::PAUSED;
        canvas->Show_Setting(true);
    }
    SoundMgr::StopLong();
    SoundMgr::Mute(true);
    if (scene_.prefs) scene_.prefs->Flush();
    platform::Log::Debug("后台");
}

void AppLifecycle::Foreground(double secondsAway) {
    // A phone stops the frame loop while away, so the wall clock (which runs with the frame
    // clock) is behind by the time away; everything dated catches up from it.
    // Played on the system's time (a phone), the wall clock is simply set to it again, which is
    // right however late the events came; on a clock of its own (--now, tests) it moves on by the
    // time away.
    const int64_t away = std::llround(secondsAway);
    if (!scene_.options.headless && !scene_.options.now) scene_.app.wall.UseSystemTime(scene_.app.clock.RealTime());
    else if (away > 0) scene_.app.wall.AdvanceFrom(away, scene_.app.clock.RealTime());
    // The periods of regeneration that ended while away, as at start-up.
    if (VitalityMgr::Instance) VitalityMgr::Instance->Start();
    // The countdown counts ticks of the frame loop: restart it from the wall clock.
    if (GiftMgr::Instance && GiftMgr::Instance->timerRunning) GiftMgr::Instance->CheckGiftState();
    if (DataMgr::Music()) SoundMgr::Mute(false);
    platform::Log::Debug("前台 " + std::to_string(away));
}

namespace {
// The last visible popup root in drawing order (later siblings are drawn over earlier ones).
void FindTop(platform::Widget& w, const CanvasMgr& canvas, platform::Widget*& top) {
    if (!w.Visible()) return;
    for (platform::Widget* p : canvas.popups)
        if (p == &w) top = &w;
    for (const auto& child : w.Children()) FindTop(*child, canvas, top);
}

platform::ButtonWidget* FindClose(platform::Widget& w) {
    if (!w.Visible()) return nullptr;
    if (auto* b = w.As<platform::ButtonWidget>()) {
        const std::string& n = b->name;
        if (b->interactable && n.size() > 5 && n.compare(n.size() - 5, 5, "Close") == 0) return b;
    }
    for (const auto& child : w.Children())
        if (platform::ButtonWidget* b = FindClose(*child)) return b;
    return nullptr;
}
}  // namespace

bool AppLifecycle::CloseTopPopup() {
    CanvasMgr* canvas = CanvasMgr::Instance;
    if (!canvas || !scene_.ui) return false;
    platform::Widget* top = nullptr;
    FindTop(scene_.ui->canvas.Root(), *canvas, top);
    platform::ButtonWidget* close = top ? FindClose(*top) : nullptr;
    // Pressed as a player presses it: nothing happens while something covers it.
    return close && platform::ClickButton(scene_.ui->canvas, close->Path()).empty();
}
