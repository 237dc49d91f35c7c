// MessageMgr: the banner's open, 2 s wait and close, the bubble's open and timed close.
// Waits are real time; the scale animations are 0.25 s tweens.
#include "ui/message_mgr.h"

#include "platform/core/app.h"
#include "platform/widgets/widget.h"
#include "ui/localization_manager.h"
#include "ui/ui_binder.h"

// Drives a banner and a tip bubble through one shared Instance: each show call fills the text,
// scales the widget up through ScaleTo, and starts its wait when that animation completes. The
// hide calls scale down and then deactivate the widget. Setup must bind the widgets first; until
// then messages are only recorded in shown, which DrainShown hands out.
MessageMgr::MessageMgr() { Instance = this; }

MessageMgr::~MessageMgr() {
    if (app_) {
        app_->routines.StopAll(this);
        app_->tweens.Kill(this);
    }
    if (Instance == this) Instance = nullptr;
}

std::string MessageMgr::Setup(platform::App* app, platform::Widget& root) {
    app_ = app;
    platform::WidgetBinder b(root, "data/ui/messages.json");
    b.Bind(content, "Messages/Banner");
    b.Bind(text_Message, "Messages/Banner/Text");
    b.Bind(tips, "Messages/Tips");
    b.Bind(text_Tips, "Messages/Tips/Text");
    if (content) content->SetActive(false);
    if (tips) tips->SetActive(false);
    tipsShown = false;
    return b.Error();
}

void MessageMgr::ScaleTo(platform::Widget* w, bool xOnly, float to, std::function<void()> done) {
    // Without an app the end scale is set at once and done runs inside this call, so hiding still
    // deactivates the widget.
    if (!app_) {
        if (xOnly) w->scale.x = to; else w->scale = glm::vec2(to);
        if (done) done();
        return;
    }
    // Tweens are owned by the widget, so a new one replaces the running one and an opening and a
    // closing never both write the scale.
    app_->tweens.Kill(w);
    auto ref = app_->tweens.To([w, xOnly] { return xOnly ? w->scale.x : w->scale.y; },
                              [w, xOnly](float v) { if (xOnly) w->scale.x = v; else w->scale = glm::vec2(v); },
                              to, 0.25f).Owner(w);
    if (done) ref.OnComplete(std::move(done));
}

void MessageMgr::ShowMessage(const std::string& msg) {
    MessageMgr* m = Instance;
    if (!m) return;
    m->shown.push_back(msg);
    if (!m->content) return;
    // Ends the wait of the previous banner, which would otherwise close this one early.
    if (m->app_) m->app_->routines.Stop(m->message_);
    if (m->text_Message) {
        // A leftover key would let the next language refresh overwrite this literal text.
        m->text_Message->key.clear();
        m->text_Message->text = msg;
    }
    m->content->SetActive(true);
    // Only the width starts at zero, so the banner unfolds sideways: 0.25 s opening, 2 s wait,
    // 0.25 s closing, about 2.5 s in all.
    m->content->scale = {0.0f, 1.0f};
    m->ScaleTo(m->content, true, 1.0f, [m] {
        if (m->app_) m->message_ = m->app_->routines.Start(m, "MessageCoroutine", MessageCoroutine(m));
    });
}

void MessageMgr::ShowMessageKey(const std::string& key) {
    ShowMessage(Tr(key));
    // Must follow ShowMessage, which clears the key.
    if (Instance) SetKeyText(Instance->text_Message, key);
}

void MessageMgr::ShowTipsKey(const std::string& key, float duration, std::function<void()> action) {
    ShowTips(Tr(key), duration, std::move(action));
    if (Instance) SetKeyText(Instance->text_Tips, key);
}

platform::Routine MessageMgr::MessageCoroutine(MessageMgr* self) {
    co_await platform::WaitRealtime(2.0);
    HideMessage();
    (void)self;
}

void MessageMgr::HideMessage() {
    MessageMgr* m = Instance;
    if (!m || !m->content) return;
    platform::Widget* c = m->content;
    m->ScaleTo(c, true, 0.0f, [c] { c->SetActive(false); });
}

bool MessageMgr::ShowTips() { return Instance && Instance->tipsShown; }

void MessageMgr::ShowTips(const std::string& msg, float duration, std::function<void()> action) {
    MessageMgr* m = Instance;
    if (!m) return;
    m->shown.push_back(msg);
    m->tipsShown = true;
    if (m->app_) m->app_->routines.Stop(m->tipsTimer_);
    if (!m->tips) return;
    if (m->text_Tips) {
        m->text_Tips->key.clear();
        m->text_Tips->text = msg;
    }
    m->tips->scale = glm::vec2(0.0f);
    m->tips->SetActive(true);
    m->ScaleTo(m->tips, false, 1.0f, [m, duration, action = std::move(action)] {
        // With a duration of zero or less no timer starts: the bubble stays until HideTips, and
        // action is not called.
        if (duration > 0 && m->app_)
            m->tipsTimer_ = m->app_->routines.Start(m, "TipsCoroutine", TipsCoroutine(m, duration, action));
    });
}

platform::Routine MessageMgr::TipsCoroutine(MessageMgr* self, float duration, std::function<void()> action) {
    co_await platform::WaitRealtime(duration);
    // HideTips does not stop this timer, so after an early hide action still runs at its time. A
    // newer ShowTips does stop it, and the older action is then dropped.
    if (self->tipsShown) HideTips();
    if (action) action();
}

void MessageMgr::HideTips() {
    MessageMgr* m = Instance;
    if (!m || !m->tipsShown) return;
    // Cleared before the closing animation, so ShowTips() already answers false while the bubble
    // shrinks.
    m->tipsShown = false;
    if (!m->tips) return;
    platform::Widget* t = m->tips;
    m->ScaleTo(t, false, 0.0f, [t] { t->SetActive(false); });
}

std::vector<std::string> MessageMgr::DrainShown() {
    // Returns what was added since the last call: with 5 messages shown and 3 drained, the last
    // two. The min keeps the start inside the list if shown has become shorter.
    std::vector<std::string> out(shown.begin() + static_cast<long>(std::min(drained_, shown.size())), shown.end());
    drained_ = shown.size();
    return out;
}
