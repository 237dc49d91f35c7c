// ShakeTipItem: the wiggle clip as two scale tweens; its end calls ShakeEnding.
#include "ui/shake_tip_item.h"

#include "platform/core/app.h"
#include "platform/widgets/widget.h"

// Swings a widget's scale from 1 to 1.12 and back with two chained tweens owned by this object.
// When a swing ends after 0.6 s, shaking decides whether another follows.
ShakeTipItem::~ShakeTipItem() {
    if (app_) app_->tweens.Kill(this);
}

void ShakeTipItem::Setup(platform::App* app, platform::Widget* widget) {
    if (app_) app_->tweens.Kill(this);
    app_ = app;
    widget_ = widget;
}

void ShakeTipItem::ShakeTip(bool state) {
    shaking = state;
    // A swing under way is left to finish: switching off then only clears shaking, which
    // ShakeEnding reads at the end.
    if (!widget_ || !widget_->ActiveInHierarchy() || playing_) return;
    Play(state);
}

void ShakeTipItem::Play(bool wiggle) {
    if (!app_ || !widget_) return;
    platform::Widget* w = widget_;
    if (!wiggle) {
        w->scale = glm::vec2(1.0f);
        return;
    }
    playing_ = true;
    app_->tweens.Value(glm::vec3(1.0f), glm::vec3(1.12f, 1.12f, 1.0f), 0.3f, [w](glm::vec3 s) { w->scale = {s.x, s.y}; })
        .Owner(this)
        .OnComplete([this, w] {
            app_->tweens.Value(glm::vec3(1.12f, 1.12f, 1.0f), glm::vec3(1.0f), 0.3f, [w](glm::vec3 s) { w->scale = {s.x, s.y}; })
                .Owner(this)
                .OnComplete([this] {
                    // Cleared before ShakeEnding, because that call may start the next swing,
                    // which sets it again.
                    playing_ = false;
                    ShakeEnding();
                });
        });
}

void ShakeTipItem::ShakeEnding() {
    if (shaking) Play(true);
}
