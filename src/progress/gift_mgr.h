// The four prop gifts: the timed gift (30-minute periods, offered in the first 15 minutes, with
// a live countdown), the first gift, and the bonus gifts 1 and 2 with their two variants.
// Created by the scene; GameMgr (menu entry, game start, result) and the button dispatch call it.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/store/prefs.h"
#include "progress/widget_refs.h"
#include "progress/prize.h"

class GiftMgr {
public:
    inline static GiftMgr* Instance = nullptr;
    static constexpr int kPeriodSeconds = 1800;
    static constexpr int kWindowSeconds = 900;
    static constexpr double kTick = 0.1;
    static constexpr const char* kKey = "GiftTimer";
    static constexpr Prize kTimedGift{2, 2, 2, 2};
    static constexpr Prize kFirstGift{1, 1, 1, 1};
    static constexpr std::array<Prize, 2> kGift1{{{3, 0, 3, 0}, {0, 3, 0, 3}}};
    static constexpr std::array<Prize, 2> kGift2{{{2, 2, 0, 2}, {2, 2, 2, 0}}};

    bool Show = true;
    bool Received = false;
    platform::Widget* obj_Gift = nullptr;
    std::vector<platform::TextWidget*> text_Timer;
    std::array<platform::Widget*, 4> rewards_G1{};
    std::function<void()> action_G1;
    int prob_G2 = 7;
    std::array<platform::Widget*, 4> rewards_G2{};
    std::function<void()> action_G2;
    platform::Widget* obj_firstGift = nullptr;
    platform::RoutineHandle timerCoroutine;
    bool timerRunning = false;  // the countdown runs
    platform::DateTime lastTimer;
    float timer = 0;
    std::string timerText;  // what the labels show, kept for a layout-less read
    int variant_G1 = -1;    // the variant on offer
    int variant_G2 = -1;

    // Reads the period start (now when absent or damaged) and recomputes the state.
    GiftMgr(platform::Prefs& prefs, platform::App& app);
    ~GiftMgr();
    GiftMgr(const GiftMgr&) = delete;
    GiftMgr& operator=(const GiftMgr&) = delete;

    void InitGiftState();
    void CheckGiftState();
    // A commit failed and was rolled back: the record is read again from the store.
    void Reload();
    void SetTimerState(bool state);
    int GetSubSeconds() const;
    int GetDurSeconds() const;
    void SetTimer(float time);
    void CheckFirstState();
    void ShowGift_1();
    void ShowGift_2();
    // The 7-in-10 draw after a won game: ShowGift_2 when the draw is below prob_G2.
    void RollGift_2();

    // "GiftReward" and "FirstReward" after a watched video (the dispatch closes the popups and
    // counts the video first).
    void Receive_Gift();
    void Receive_FirstGift();

    // The countdown's tick: false once the countdown has ended.
    bool TimerTick();

private:
    platform::DateTime Now() const { return app_.wall.Now(app_.clock.RealTime()); }

    platform::Prefs& prefs_;
    platform::App& app_;
};
