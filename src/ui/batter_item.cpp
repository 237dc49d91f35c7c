// BatterItem: the two named countdown tweens and the count text with its pulse.
// The tweens are kept after completing so that Restart and Pause by name find them.
#include "ui/batter_item.h"

#include <algorithm>
#include <string>

#include "platform/core/app.h"
#include "ui/localization_manager.h"
#include "platform/widgets/widget.h"

// Runs the combo meter on two named tweens that both write the same fill image. Init creates the
// pair, and SetBatterState then keeps one running and the other paused. Battering raises the
// count, and SetBatterInfo shows it with a pulse owned by the text rather than by this object.
BatterItem::~BatterItem() {
    if (app_) app_->tweens.Kill(this);
}

void BatterItem::Setup(platform::App* app, platform::ImageWidget* fill, platform::TextWidget* text) {
    if (app_) app_->tweens.Kill(this);
    app_ = app;
    batter_Fill = fill;
    batter_Text = text;
}

void BatterItem::SetFill(float v) {
    if (batter_Fill) batter_Fill->SetFill(v);
}

void BatterItem::Init() {
    freezing = false;
    batter_Count = 1;
    SetBatterInfo();
    if (app_) {
        auto& tw = app_->tweens;
        // Init can run again, so timers left from the last call go before new ones take their
        // names.
        tw.KillNamed(kBatterTimer);
        tw.KillNamed(kFreezeTimer);
        tw.Value(1.0f, 0.0f, kBatterSeconds, [this](float v) { SetFill(v); })
            .Name(kBatterTimer).Owner(this).Easing(platform::Ease::Linear).Keep()
            .OnComplete([this] {
                batter_Count = 1;
                SetBatterInfo();
            });
        // When the freeze runs out, SetBatterState(false) restarts the drain from a full bar.
        tw.Value(1.0f, 0.0f, kFreezeSeconds, [this](float v) { SetFill(v); })
            .Name(kFreezeTimer).Owner(this).Easing(platform::Ease::Linear).Keep()
            .OnComplete([this] { SetBatterState(false); });
        tw.Pause(kFreezeTimer);
    }
    SetBatterState(false);
}

void BatterItem::SetBatterState(bool freeze) {
    freezing = freeze;
    if (batter_Fill) batter_Fill->color = freeze ? color_Disable : color_Normal;
    if (!app_) return;
    auto& tw = app_->tweens;
    if (freeze) {
        // Pausing one timer before restarting the other keeps them from both writing the fill.
        tw.Pause(kBatterTimer);
        tw.Restart(kFreezeTimer);
    } else {
        tw.Pause(kFreezeTimer);
        tw.Restart(kBatterTimer);
    }
}

void BatterItem::Battering() {
    // At 5 the clamp turns 6 back into 5, yet the drain still restarts. While frozen the count
    // rises but the drain stays paused.
    batter_Count = std::clamp(batter_Count + 1, 1, 5);
    if (!freezing && app_) app_->tweens.Restart(kBatterTimer);
    SetBatterInfo();
}

void BatterItem::SetBatterInfo() {
    if (!batter_Text) return;
    batter_Text->text = XCount(batter_Count);
    if (!app_) return;
    platform::TextWidget* t = batter_Text;
    app_->tweens.Kill(t);
    // Starting from the current scale avoids a jump when a meld interrupts a pulse, say at 1.15.
    const glm::vec3 from{t->scale, 1.0f};
    app_->tweens.Value(from, Vec3_Scale, 0.2f, [t](glm::vec3 s) { t->scale = {s.x, s.y}; })
        .Owner(t)
        .OnComplete([this, t] {
            app_->tweens.Value(Vec3_Scale, glm::vec3(1.0f), 0.2f, [t](glm::vec3 s) { t->scale = {s.x, s.y}; }).Owner(t);
        });
}
