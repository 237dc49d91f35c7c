// Periods, countdown and popups of the prop gifts. Called by GameMgr (Game_Menu, Game_Start,
// the result), the button dispatch and the countdown routine.
#include "progress/gift_mgr.h"

#include "platform/widgets/widget.h"

#include <cmath>
#include <cstdio>

#include "platform/core/random.h"
#include "progress/data_mgr.h"
#include "progress/day_key.h"
#include "ui/canvas_mgr.h"
#include "ui/reward_mgr.h"

namespace {
platform::Routine Countdown(GiftMgr* mgr) {
    while (mgr->TimerTick()) co_await platform::WaitRealtime(GiftMgr::kTick);
}

std::function<void()> GrantAndShow(Prize prize) {
    return [prize] {
        {
            DataMgr::Transaction paid;
            GrantPrize(prize);
        }
        Reward_Param p;
        p.items = prize;
        if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(p);
    };
}
}  // namespace

GiftMgr::GiftMgr(platform::Prefs& prefs, platform::App& app) : prefs_(prefs), app_(app) {
    Instance = this;
    const platform::DateTime now = Now();
    lastTimer = ParseTimestamp(prefs_.GetString(kKey, TimestampText(now))).value_or(now);
    InitGiftState();
}

GiftMgr::~GiftMgr() {
    app_.routines.StopAll(this);
    if (Instance == this) Instance = nullptr;
}

// Seconds since the period began, never negative: a clock set back inside a period (or before
// it) stays in that period, so neither a new period nor a longer countdown comes of it.
int GiftMgr::GetSubSeconds() const {
    const int64_t since = Now().ToSeconds() - lastTimer.ToSeconds();
    if (since < 0) return 0;
    return since > kPeriodSeconds ? kPeriodSeconds : static_cast<int>(since);
}

// Seconds left of the window, from 0 to the window's length.
int GiftMgr::GetDurSeconds() const {
    const int left = kWindowSeconds - GetSubSeconds();
    return left < 0 ? 0 : left;
}

void GiftMgr::InitGiftState() {
    if (FarFromNow(lastTimer, Now()) || lastTimer.ToSeconds() > Now().ToSeconds()) {
        // A period start that cannot be real, or that lies ahead of a clock set back, restarts
        // the period now, so its countdown runs and the next period comes in its time; whether
        // its gift was taken is kept, so this never pays a second time.
        lastTimer = Now();
        prefs_.SetString(kKey, TimestampText(lastTimer));
    }
    if (GetSubSeconds() >= kPeriodSeconds) {
        lastTimer = Now();
        prefs_.SetString(kKey, TimestampText(lastTimer));
        DataMgr::GiftReceived(false);
    }
    Received = DataMgr::GiftReceived();
    Show = GetSubSeconds() < kWindowSeconds && !Received;
}

void GiftMgr::Reload() {
    lastTimer = ParseTimestamp(prefs_.GetString(kKey, TimestampText(lastTimer))).value_or(lastTimer);
    CheckGiftState();
    CheckFirstState();
}

void GiftMgr::CheckGiftState() {
    InitGiftState();
    if (obj_Gift) obj_Gift->SetActive(Show);
    SetTimerState(Show);
}

void GiftMgr::SetTimerState(bool state) {
    if (timerCoroutine) app_.routines.Stop(timerCoroutine);
    timerCoroutine = {};
    timerRunning = state;
    if (!state) return;
    timer = static_cast<float>(GetDurSeconds());
    timerCoroutine = app_.routines.Start(this, "GiftTimer", Countdown(this));
}

bool GiftMgr::TimerTick() {
    if (timer > 0) {
        timer -= static_cast<float>(kTick);
        SetTimer(timer);
        return true;
    }
    // The countdown ends here; CheckGiftState may start the next one.
    timerCoroutine = {};
    timerRunning = false;
    CheckGiftState();
    return false;
}

void GiftMgr::SetTimer(float time) {
    if (time < 0) time = 0;
    int minutes = static_cast<int>(time / 60.0f);
    int seconds = static_cast<int>(std::fmod(time, 60.0f));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    timerText = buf;
    for (platform::TextWidget* t : text_Timer)
        if (t) t->text = timerText;
}

void GiftMgr::CheckFirstState() {
    if (obj_firstGift) obj_firstGift->SetActive(!DataMgr::FirstReceived());
}

void GiftMgr::ShowGift_1() {
    for (platform::Widget* w : rewards_G1)
        if (w) w->SetActive(false);
    variant_G1 = platform::Random::Range(0, 2);
    const Prize& prize = kGift1[variant_G1];
    CanvasMgr::Show_PrizeRows(rewards_G1, prize);
    action_G1 = GrantAndShow(prize);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::GIFT_1, true);
}

void GiftMgr::ShowGift_2() {
    for (platform::Widget* w : rewards_G2)
        if (w) w->SetActive(false);
    variant_G2 = platform::Random::Range(0, 2);
    const Prize& prize = kGift2[variant_G2];
    CanvasMgr::Show_PrizeRows(rewards_G2, prize);
    action_G2 = GrantAndShow(prize);
    if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::GIFT_2, false);
}

void GiftMgr::RollGift_2() {
    if (platform::Random::Range(0, 10) < prob_G2) ShowGift_2();
}

void GiftMgr::Receive_Gift() {
    {
        DataMgr::Transaction paid;
        GrantPrize(kTimedGift);
        DataMgr::GiftReceived(true);
    }
    CheckGiftState();
    Reward_Param p;
    p.items = kTimedGift;
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(p);
}

void GiftMgr::Receive_FirstGift() {
    Reward_Param p;
    p.items = kFirstGift;
    if (RewardMgr::Instance) RewardMgr::Instance->ShowOtherReward(p);
    {
        DataMgr::Transaction paid;
        GrantPrize(kFirstGift);
        DataMgr::FirstReceived(true);
    }
    if (CanvasMgr::Instance) CanvasMgr::Instance->Update_PropInfo();
    CheckFirstState();
}
