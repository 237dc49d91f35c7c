// The three reward popups over one shared backdrop: the general reward, the level reward box
// (plain or doubled by a video) and the prop tile's offer; and the record of what a reward
// pays. Sign-in, missions, gifts, boxes, the shop, the result and the prop tile open them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/routine.h"

namespace platform {
class App;
class Widget;
class TextWidget;
}  // namespace platform

struct Reward_Param {
    std::array<int32_t, 4> items{0, 0, 0, 0};  // how many of props 1 to 4
    std::function<void()> callback_Confirm;
    std::function<void()> callback_Cancel;
    std::function<void()> callback_Gift;
};

class RewardMgr {
public:
    inline static RewardMgr* Instance = nullptr;

    RewardMgr();
    ~RewardMgr();
    RewardMgr(const RewardMgr&) = delete;
    RewardMgr& operator=(const RewardMgr&) = delete;

    // Binds the "Rewards" tree and closes the box and general popups; "" or what is missing.
    std::string Setup(platform::App* app, platform::Widget& root);

    // How long the prop offer's buttons wait, once shown, before they take a press.
    static constexpr float kPropSettle = 0.4f;

    platform::Widget* mask = nullptr;
    platform::Widget* obj_OtherReward = nullptr;
    platform::Widget* obj_OtherButton = nullptr;
    platform::Widget* obj_OtherLights = nullptr;
    std::array<platform::Widget*, 4> obj_OtherRewards{};
    std::array<platform::TextWidget*, 4> text_OtnerTexts{};
    platform::Widget* obj_BoxReward = nullptr;
    platform::Widget* obj_BoxButtons = nullptr;
    std::array<platform::Widget*, 4> obj_BoxRewards{};
    std::array<platform::TextWidget*, 4> text_BoxTexts{};
    float timer_PropReward = 3;
    platform::Widget* obj_PropReward = nullptr;
    platform::Widget* obj_PropLights = nullptr;
    platform::Widget* obj_PropButtons = nullptr;
    platform::TextWidget* text_PropTimer = nullptr;
    Reward_Param reward_Param;
    float timer = 0;
    bool propShown = false;  // the prop offer is open

    void ShowOtherReward(const Reward_Param& param);
    void ShowBoxReward(const Reward_Param& param);
    void ShowPropReward(const Reward_Param& param);
    void HideOtherReward();
    void HideBoxReward();
    void HidePropReward();
    // Every button of the three popups, by name.
    void ButtonClick(const std::string& name);

    bool OtherShown() const;
    bool BoxShown() const;
    bool PropShown() const;

private:
    static platform::Routine BoxCoroutine(RewardMgr* self);
    void ShowMask(float alpha);
    void HideMask();
    void Fill(std::array<platform::Widget*, 4>& slots, std::array<platform::TextWidget*, 4>& texts);
    void GrowLights(platform::Widget* lights, std::function<void()> done);
    platform::Widget* Row(platform::Widget* slot) const;
    platform::App* app_ = nullptr;
};
