// TransitionItem: the curtain routine (0.75 s, 0.15 s, 0.6 s of game time) and its fades.
#include "ui/transition_item.h"

#include <string>

#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_loader.h"
#include "ui/sound_mgr.h"

// Runs a curtain around a change of view. Show starts ShowCoroutine, which switches the mask on,
// fades the curtain through SetTrigger, calls the two callbacks between its waits and switches the
// mask off again. Setup has to bind the widgets first; without a curtain there is no fade, but the
// callbacks still run. Destruction stops routine and fade, as the routine works on this object.
TransitionItem::~TransitionItem() {
    if (platform::App* a = App()) {
        a->routines.StopAll(this);
        a->tweens.Kill(this);
    }
}

platform::App* TransitionItem::App() const {
    if (app_) return app_;
    return GameMgr::Instance ? &GameMgr::Instance->App() : nullptr;
}

std::string TransitionItem::Setup(platform::App* app, platform::Widget& root) {
    app_ = app;
    platform::WidgetBinder b(root, "data/ui/transition.json");
    b.Bind(mask, "Transition/Mask");
    b.Bind(curtain, "Transition/Curtain");
    if (mask) mask->SetActive(false);
    if (curtain) curtain->alpha = 0;
    return b.Error();
}

void TransitionItem::SetTrigger(const char* trigger) {
    platform::App* a = App();
    if (!curtain) return;
    // Any trigger other than "Show" fades out. The fades, 0.6 s up and 0.5 s down, are shorter
    // than the 0.75 s and 0.6 s that ShowCoroutine waits around them.
    const float to = std::string(trigger) == "Show" ? 1.0f : 0.0f;
    if (!a) {
        curtain->alpha = to;
        return;
    }
    platform::Widget* c = curtain;
    // Two fades writing alpha at once would fight, so the old one goes first; the getter hands the
    // new one the alpha reached so far.
    a->tweens.Kill(this);
    a->tweens.To([c] { return c->alpha; }, [c](float v) { c->alpha = v; }, to, to > 0 ? 0.6f : 0.5f).Owner(this);
}

void TransitionItem::Show(std::function<void()> changed, std::function<void()> completed) {
    platform::App* a = App();
    if (!a) {
        if (changed) changed();
        if (completed) completed();
        return;
    }
    // One curtain at a time: a later one (Home during a deal's curtain) replaces what the earlier
    // one had still to do.
    a->routines.StopNamed(this, "ShowCoroutine");
    a->routines.Start(this, "ShowCoroutine", ShowCoroutine(this, std::move(changed), std::move(completed)));
}

platform::Routine TransitionItem::ShowCoroutine(TransitionItem* self, std::function<void()> changed,
                                                std::function<void()> completed) {
    ++self->running_;
    // Counted down however it ends, replaced by a later curtain included.
    struct Done {
        TransitionItem* t;
        ~Done() { --t->running_; }
    } done{self};
    if (self->mask) self->mask->SetActive(true);
    self->SetTrigger("Show");
    co_await platform::WaitGame(0.75);
    if (changed) changed();
    co_await platform::WaitGame(0.15);
    self->SetTrigger("Hide");
    SoundMgr::PlayOneShot(Clips::TRANSITION);
    co_await platform::WaitGame(0.6);
    // Runs before the mask is switched off, so the mask is still up during the callback.
    if (completed) completed();
    if (self->mask) self->mask->SetActive(false);
}
