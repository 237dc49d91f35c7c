// RewardMgr: opening and closing the three panels, the box routine in game time, the buttons.
#include "ui/reward_mgr.h"

#include "bridge/constant.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "ui/localization_manager.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_loader.h"
#include "progress/data_mgr.h"
#include "ui/sound_mgr.h"

// Runs the three reward panels over one shared mask and pays out what they offer. A Show method
// stores the record, raises the mask and plays the opening, with the panel's `opening` flag set
// until that ends; ButtonClick later closes the panel and runs the record's callbacks. There is a
// single record, so a newer reward replaces the one before. The mask fade, the lights and the
// settling wait are tweens under one owner, so hiding the mask ends them together. Setup has to
// succeed before a panel is shown.
RewardMgr::RewardMgr() { Instance = this; }

// Pending routines and tweens hold `this`, so they stop first. Instance is cleared only if it
// still points here, which leaves a newer manager registered.
RewardMgr::~RewardMgr() {
    if (app_) {
        app_->routines.StopAll(this);
        app_->tweens.Kill(this);
    }
    if (Instance == this) Instance = nullptr;
}

std::string RewardMgr::Setup(platform::App* app, platform::Widget& root) {
    app_ = app;
    platform::WidgetBinder b(root, "data/ui/rewards.json");
    b.Bind(mask, "Rewards/Mask");
    b.Bind(obj_OtherReward, "Rewards/OtherReward");
    b.Bind(obj_OtherButton, "Rewards/OtherReward/OtherReward");
    b.Bind(obj_OtherLights, "Rewards/OtherReward/Lights");
    b.Bind(obj_BoxReward, "Rewards/BoxReward");
    b.Bind(obj_BoxButtons, "Rewards/BoxReward/Buttons");
    b.Bind(obj_PropReward, "Rewards/PropReward");
    b.Bind(obj_PropLights, "Rewards/PropReward/Lights");
    b.Bind(obj_PropButtons, "Rewards/PropReward/Buttons");
    b.Bind(text_PropTimer, "Rewards/PropReward/Timer");
    for (int i = 0; i < 4; ++i) {
        const std::string n = "/Rewards/Reward" + std::to_string(i + 1);
        b.Bind(obj_OtherRewards[i], "Rewards/OtherReward" + n);
        b.Bind(text_OtnerTexts[i], "Rewards/OtherReward" + n + "/Count");
        b.Bind(obj_BoxRewards[i], "Rewards/BoxReward" + n);
        b.Bind(text_BoxTexts[i], "Rewards/BoxReward" + n + "/Count");
    }
    // Must return before the lines below, which use obj_PropReward without a null check.
    if (!b.Ok()) return b.Error();
    HideBoxReward();
    HideOtherReward();
    // Switched off directly, because HidePropReward would also call Game_Resume during setup.
    obj_PropReward->SetActive(false);
    return "";
}

// The slots of a panel share one parent, so the first slot is enough to reach the whole row.
platform::Widget* RewardMgr::Row(platform::Widget* slot) const { return slot ? slot->Parent() : nullptr; }

void RewardMgr::ShowMask(float alpha) {
    if (!mask) return;
    mask->SetActive(true);
    platform::Widget* m = mask;
    if (!app_) {
        m->alpha = alpha;
        return;
    }
    // Starts from the mask's present alpha, so a mask that is already up moves to the new level
    // without a jump.
    app_->tweens.To([m] { return m->alpha; }, [m](float v) { m->alpha = v; }, alpha, 0.2f).Owner(this);
}

// Kill(this) ends every tween of the manager, not only the fade. Completions that would clear
// `opening` can go with it, so the Hide methods reset that flag themselves.
void RewardMgr::HideMask() {
    if (!mask) return;
    if (app_) app_->tweens.Kill(this);
    mask->alpha = 0;
    mask->SetActive(false);
}

// Items {2, 0, 1, 0} leave the first and third slots on. The row is arranged last, once it is
// settled which slots are active.
void RewardMgr::Fill(std::array<platform::Widget*, 4>& slots, std::array<platform::TextWidget*, 4>& texts) {
    for (int i = 0; i < 4; ++i) {
        if (texts[i]) texts[i]->text = XCount(reward_Param.items[i]);
        if (slots[i]) slots[i]->SetActive(reward_Param.items[i] > 0);
    }
    if (platform::Widget* row = Row(slots[0])) platform::ArrangeRows(*row);
}

// Without lights or an app `done` runs before this returns, so callers must have their state ready
// before the call.
void RewardMgr::GrowLights(platform::Widget* lights, std::function<void()> done) {
    if (!lights || !app_) {
        if (done) done();
        return;
    }
    lights->scale = glm::vec2(0.0f);
    app_->tweens.Value(0.0f, 1.0f, 0.35f, [lights](float v) { lights->scale = glm::vec2(v); })
        .Owner(this)
        .OnComplete(std::move(done));
}

void RewardMgr::ShowOtherReward(const Reward_Param& param) {
    reward_Param = param;
    ShowMask(0.7f);
    if (!obj_OtherReward) return;
    obj_OtherReward->SetActive(true);
    obj_OtherButton->SetActive(false);
    // The row stays hidden while the lights grow and appears together with the button.
    if (auto* row = Row(obj_OtherRewards[0])) row->SetActive(false);
    Fill(obj_OtherRewards, text_OtnerTexts);
    SoundMgr::PlayOneShot(Clips::BOXOPEN);
    // Has to come before GrowLights, which may call the lambda at once; set afterwards, the flag
    // would stay true with nothing left to clear it.
    obj_OtherReward->opening = true;
    GrowLights(obj_OtherLights, [this] {
        obj_OtherReward->opening = false;
        obj_OtherButton->SetActive(true);
        if (auto* row = Row(obj_OtherRewards[0])) row->SetActive(true);
    });
}

void RewardMgr::ShowBoxReward(const Reward_Param& param) {
    reward_Param = param;
    ShowMask(0.7f);
    if (!obj_BoxReward) return;
    obj_BoxReward->SetActive(true);
    obj_BoxButtons->SetActive(false);
    if (auto* row = Row(obj_BoxRewards[0])) row->SetActive(false);
    Fill(obj_BoxRewards, text_BoxTexts);
    if (app_) {
        obj_BoxReward->opening = true;
        // A box shown again restarts its wait, so an earlier routine cannot reveal the row and
        // buttons too soon.
        app_->routines.StopNamed(this, "BoxCoroutine");
        app_->routines.Start(this, "BoxCoroutine", BoxCoroutine(this));
    }
}

// The sound and the rewards come 1 s after opening, the buttons at 1.2 s, when the panel also
// stops counting as opening.
platform::Routine RewardMgr::BoxCoroutine(RewardMgr* self) {
    co_await platform::WaitGame(1.0);
    SoundMgr::PlayOneShot(Clips::BOXOPEN);
    if (auto* row = self->Row(self->obj_BoxRewards[0])) row->SetActive(true);
    co_await platform::WaitGame(0.2);
    self->obj_BoxReward->opening = false;
    self->obj_BoxButtons->SetActive(true);
}

void RewardMgr::ShowPropReward(const Reward_Param& param) {
    reward_Param = param;
    propShown = true;
    ShowMask(0.8f);
    if (obj_PropReward) {
        obj_PropReward->SetActive(true);
        obj_PropButtons->SetActive(false);
        SoundMgr::PlayOneShot(Clips::BOXOPEN);
        // This offer opens by itself in the middle of play, while the player is still tapping
        // the table: its buttons show with the glow but take presses only a moment later.
        obj_PropReward->opening = true;
        GrowLights(obj_PropLights, [this] {
            obj_PropButtons->SetActive(true);
            if (!app_) {
                obj_PropReward->opening = false;
                return;
            }
            // The wait belongs to this manager, so closing the offer within it cancels it through
            // HideMask.
            app_->tweens.Wait(kPropSettle).Owner(this).OnComplete([this] { obj_PropReward->opening = false; });
        });
    }
    // It pauses play; a revive offer (or an ended deal) under it keeps its state.
    if (GameMgr::CompareState(GAME_STATE::GAME)) GameMgr::Instance->state = GAME_STATE::PAUSED;
    Constant::instance().changeState(13);
}

void RewardMgr::HideOtherReward() {
    HideMask();
    if (obj_OtherReward) {
        obj_OtherReward->SetActive(false);
        obj_OtherReward->opening = false;
    }
}

// The routine is stopped by name because HideMask ends only tweens; left running, it would play
// the sound and bring up the buttons after the panel had closed.
void RewardMgr::HideBoxReward() {
    if (app_) app_->routines.StopNamed(this, "BoxCoroutine");
    HideMask();
    if (obj_BoxReward) {
        obj_BoxReward->SetActive(false);
        obj_BoxReward->opening = false;
    }
}

// Play resumes last, after the flag, mask and panel are down.
void RewardMgr::HidePropReward() {
    propShown = false;
    HideMask();
    if (obj_PropReward) {
        obj_PropReward->SetActive(false);
        obj_PropReward->opening = false;
    }
    if (GameMgr::Instance) GameMgr::Instance->Game_Resume();
}

bool RewardMgr::OtherShown() const { return obj_OtherReward && obj_OtherReward->ActiveSelf(); }
bool RewardMgr::BoxShown() const { return obj_BoxReward && obj_BoxReward->ActiveSelf(); }
// Reads the widget itself, while the propShown flag is set by ShowPropReward even when no panel is
// bound.
bool RewardMgr::PropShown() const { return obj_PropReward && obj_PropReward->ActiveSelf(); }

void RewardMgr::ButtonClick(const std::string& name) {
    SoundMgr::PlayOneShot(Clips::CLICK);
    // The record is copied: a callback may open the next reward popup and replace it.
    const Reward_Param p = reward_Param;
    // Each confirm (and each watched video) pays with its records in one commit.
    if (name == "OtherReward") {
        // Lives to the end of this branch, so everything the callback records falls inside it.
        DataMgr::Transaction paid;
        if (p.callback_Confirm) p.callback_Confirm();
        HideOtherReward();
    } else if (name == "BoxReward") {
        DataMgr::Transaction paid;
        // The box closes before the callbacks run. Hiding it afterwards would drop the shared mask
        // and kill the tweens of a reward popup that a callback had just opened.
        HideBoxReward();
        if (p.callback_Confirm) p.callback_Confirm();
        if (p.callback_Gift) p.callback_Gift();
    } else if (name == "BoxDouble") {
        // Nothing is paid or closed until openVideo calls back. The lambda carries its own copy of
        // the record, since reward_Param may have changed by then. The transaction is opened
        // inside it so that it spans the payment and not the wait for the video.
        Constant::instance().openVideo([this, p] {
            DataMgr::Transaction paid;
            DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
            HideBoxReward();
            // Confirm runs twice to double the box's contents; the gift callback below still runs
            // once.
            if (p.callback_Confirm) p.callback_Confirm();
            if (p.callback_Confirm) p.callback_Confirm();
            if (p.callback_Gift) p.callback_Gift();
        });
    } else if (name == "PropReward") {
        Constant::instance().openVideo([this, p] {
            DataMgr::Transaction paid;
            DataMgr::Rewarded_Count(DataMgr::Rewarded_Count() + 1);
            // Closing first resumes play, so the confirm callback acts on a game that is no longer
            // held by this offer.
            HidePropReward();
            if (p.callback_Confirm) p.callback_Confirm();
        });
    } else if (name == "PropCancel") {
        // Declining needs no video and opens no transaction here; the offer is closed before the
        // cancel callback runs.
        HidePropReward();
        if (p.callback_Cancel) p.callback_Cancel();
    }
}
