// What the result and box popups show beyond their titles: on a lost deal how far it got (tiles
// cleared of the deal or gold of the target, as a count and a bar, and the clock), on an arcade
// win the prize's name and its picture in the reward line, in a box what it pays and how far it
// is from opening. CanvasMgr binds it with its own references and calls it as the popups open.
#pragma once
#include <array>
#include <string>

#include "platform/widgets/widget.h"

class UiBinder;

class ResultDetails {
public:
    // The references under a popup's progress card ("…/Progress").
    struct ProgressCard {
        platform::TextWidget* text_Count = nullptr;
        platform::ImageWidget* img_Fill = nullptr;
        platform::TextWidget* text_Near = nullptr;
    };
    ProgressCard levelCard, arcadeCard;
    platform::TextWidget* text_TimeLeft = nullptr;
    platform::TextWidget* text_FailCause = nullptr;  // what ended the deal: the clock, a full bar, no meld left
    platform::ImageWidget* img_FailIcon = nullptr;   // its picture on the badge over the page
    platform::TextWidget* text_FailDesc = nullptr;
    platform::TextWidget* text_RewardName = nullptr;
    std::array<platform::TextWidget*, 4> text_BoxCounts{};
    platform::TextWidget* text_BoxStatus = nullptr;

    void Bind(UiBinder& b);

    // The loss page of a level or challenge: what ended it (no meld left to make, the clock ran
    // out, or the bar filled while time was left), cleared of dealt, the clock as it stopped, and
    // the next step the page offers (a retry, or for a challenge the calendar from home).
    void ShowTableLoss(int dealt, int remaining, float timer, bool challenge, bool noMatch);
    // The arcade's loss page: gold collected against the round's target.
    void ShowArcadeLoss(int collected, int target);
    // The arcade's win: the prize by name, its small picture in the gap of the reward line.
    void ShowArcadePrize(int prop, const glm::vec4& color);
    // A box popup: what it pays (each prop's count) and, while it is filling, how far it is.
    void ShowBox(bool star, int count, int target, int each);

private:
    static void FillCard(ProgressCard& card, int done, int whole, const std::string& nearKey, int missing);
};
