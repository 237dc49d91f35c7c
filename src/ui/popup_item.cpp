// PopupItem and ParticleItem. The celebration counts down in steps of at least one frame, so
// it takes longer than its nominal time at low frame rates, as the effect always has.
#include "ui/popup_item.h"

#include "platform/core/app.h"
#include "platform/widgets/widget.h"
#include "progress/data_mgr.h"
#include "ui/guide_mgr.h"
#include "ui/sound_mgr.h"

namespace {
// Looks only at direct children, in order, and skips "Backdrop" so the dimming image is not scaled
// as the body. Null when no image qualifies, and then the popup opens without the scale-in.
platform::Widget* FirstImage(platform::Widget* w) {
    for (auto& c : w->Children())
        if (c->As<platform::ImageWidget>() && c->name != "Backdrop") return c.get();
    return nullptr;
}
}  // namespace

PopupItem::PopupItem(platform::App* app, platform::Widget* root) : app_(app), root_(root) {}

// The tweens write through raw widget pointers, so they end with their owner.
PopupItem::~PopupItem() {
    if (app_) app_->tweens.Kill(this);
}

// Killing the old tweens first makes a reopened popup start again from scale 0. `opening` stays
// true until the backdrop fade completes.
void PopupItem::OnEnable() {
    if (!root_) return;
    if (!content) content = root_->Child("Panel") ? root_->Child("Panel") : FirstImage(root_);
    if (!mask) mask = root_->Child("Backdrop");
    if (!app_) return;
    app_->tweens.Kill(this);
    if (platform::Widget* c = content) {
        c->scale = glm::vec2(0.0f);
        app_->tweens.Value(0.0f, 1.0f, duration, [c](float v) { c->scale = glm::vec2(v); }).Owner(this);
    }
    const std::string name = root_->name;
    platform::Widget* root = root_;
    root->opening = true;
    // Captures copies of the name and root rather than `this`. The guide's first step waits for
    // the end of the animation, when the "Rules" popup is at full size.
    auto done = [name, root] {
        root->opening = false;
        if (name == "Rules" && GuideMgr::Prompting() && GuideMgr::Instance)
            GuideMgr::Instance->ShowGuide(0);
    };
    if (platform::Widget* m = mask) {
        // The backdrop's colour carries the 0.7 of its dimming; the fade runs its alpha to 1.
        m->alpha = 0.0f;
        app_->tweens.Value(0.0f, 1.0f, duration, [m](float v) { m->alpha = v; }).Owner(this).OnComplete(done);
    } else {
        // With no backdrop to fade, a plain wait of the same length clears `opening`.
        app_->tweens.Wait(duration).Owner(this).OnComplete(done);
    }
}

// Closing early kills the tween whose completion clears `opening`, so it is cleared here too. The
// body goes back to full scale.
void PopupItem::OnDisable() {
    if (app_) app_->tweens.Kill(this);
    if (root_) root_->opening = false;
    if (mask) mask->alpha = 0.0f;
    if (content) content->scale = glm::vec2(1.0f);
}

ParticleItem::ParticleItem(platform::App* app, std::vector<platform::Widget*> effects)
    : fxs(std::move(effects)), app_(app) {}

ParticleItem::~ParticleItem() {
    if (app_) app_->routines.StopAll(this);
}

void ParticleItem::OnEnable() {
    for (auto* f : fxs) f->SetActive(true);
    if (!app_) return;
    // Both countdowns live in the object, so an earlier routine must stop before a new one starts
    // or the two would count the same timers down together.
    app_->routines.StopAll(this);
    app_->routines.Start(this, "DelayCoroutine", DelayCoroutine(this));
}

void ParticleItem::OnDisable() {
    if (app_) app_->routines.StopAll(this);
}

// With delayTime 2 the sound comes after about 50 steps and the effects go off after about 150
// more. Each step takes off 0.01 however long the wait really was, so at 30 frames a second those
// 200 steps last nearly 7 s. A delayTime of 0.5 or less hides the effects right after the sound.
platform::Routine ParticleItem::DelayCoroutine(ParticleItem* self) {
    self->timer_Sound = 0.5f;
    self->timer = self->delayTime - 0.5f;
    while (self->timer_Sound > 0) {
        co_await platform::WaitRealtime(waitSecond);
        self->timer_Sound -= 0.01f;
    }
    SoundMgr::PlayOneShot(Clips::LVUP);
    while (self->timer > 0) {
        co_await platform::WaitRealtime(waitSecond);
        self->timer -= 0.01f;
    }
    for (auto* f : self->fxs) f->SetActive(false);
}
