// The result and box popups' details (see result_details.h).
#include "ui/result_details.h"

#include <algorithm>

#include "ui/canvas_mgr.h"
#include "ui/localization_manager.h"
#include "ui/ui_binder.h"

// Fills in the figures, causes and prizes on the result and box popups. Bind collects the widgets
// first; after that each Show method writes its own page from the numbers it is given and keeps
// none of them. The two loss pages share FillCard, so count, bar and "near" line are worked out
// alike for tiles and gold. Sentences go in by translation key, plain counts as text.
void ResultDetails::Bind(UiBinder& b) {
    auto card = [&b](ProgressCard& c, const std::string& at) {
        b.Bind(c.text_Count, at + "/Count");
        b.Bind(c.img_Fill, at + "/Back/Fill");
        b.Bind(c.text_Near, at + "/Near");
    };
    card(levelCard, "Result/Panel/Fail/Progress");
    card(arcadeCard, "ArcadeResult/Panel/Fail/Progress");
    b.Bind(text_TimeLeft, "Result/Panel/Fail/TimeLeft");
    b.Bind(text_FailDesc, "Result/Panel/Fail/Desc");
    b.Bind(text_FailCause, "Result/Panel/Fail/Cause");
    b.Bind(img_FailIcon, "Result/Panel/Fail/Badge/Icon");
    b.Bind(text_RewardName, "ArcadeResult/Panel/Win/RewardName");
    for (int i = 0; i < 4; ++i) b.Bind(text_BoxCounts[i], "Box/Panel/Contents/Row/Item" + std::to_string(i + 1) + "/Count");
    b.Bind(text_BoxStatus, "Box/Panel/UnCompleted");
}

// 30 of 120 reads "30 / 120" and fills a quarter of the bar. `done` is held between 0 and `whole`,
// so the bar never passes full, and a `whole` of 0 gives an empty bar instead of a division by
// zero. A negative `missing` shows as 0.
void ResultDetails::FillCard(ProgressCard& card, int done, int whole, const std::string& nearKey, int missing) {
    done = std::clamp(done, 0, std::max(whole, 0));
    if (card.text_Count) card.text_Count->text = std::to_string(done) + " / " + std::to_string(whole);
    if (card.img_Fill) card.img_Fill->SetFill(whole > 0 ? float(done) / float(whole) : 0.0f);
    SetKeyText(card.text_Near, nearKey, {std::to_string(std::max(missing, 0))});
}

void ResultDetails::ShowTableLoss(int dealt, int remaining, float timer, bool challenge, bool noMatch) {
    // Keeps the cleared count from going negative: with dealt 0 and remaining 12 the card reads "0
    // / 12".
    dealt = std::max(dealt, remaining);
    FillCard(levelCard, dealt - remaining, dealt, "result_fail_near", remaining);
    // The cause line says the clock ran out; the clock line then reads 00:00.
    const bool timeOut = timer <= 0.0f;
    SetKeyText(text_TimeLeft, "result_fail_time", {CanvasMgr::TimerText(std::max(timer, 0.0f))});
    // A missing meld outranks the clock, and the clock outranks a full bar. The icon below tests
    // in the same order, so picture and text name the same cause.
    SetKeyText(text_FailCause, noMatch ? "msg_no_match" : timeOut ? "select_time" : "select_full");
    if (img_FailIcon) img_FailIcon->sprite = noMatch ? "mdi:lock" : timeOut ? "mdi:timer-off" : "mdi:heart-broken";
    SetKeyText(text_FailDesc, challenge ? "result_fail_desc_challenge" : "result_fail_desc");
}

// Gold beyond the target needs no check here, as FillCard caps the count and floors the missing
// amount at 0.
void ResultDetails::ShowArcadeLoss(int collected, int target) {
    FillCard(arcadeCard, collected, target, "arcade_fail_near", target - collected);
}

void ResultDetails::ShowArcadePrize(int prop, const glm::vec4& color) {
    SetKeyText(text_RewardName, "prop_name_" + std::to_string(prop));
    // The reward line belongs to CanvasMgr, so without an instance or that line only the prize's
    // name is set.
    if (CanvasMgr::Instance && CanvasMgr::Instance->arcade_Info.text_RewardDesc) {
        platform::TextWidget* line = CanvasMgr::Instance->arcade_Info.text_RewardDesc;
        line->gapSprite = "prop" + std::to_string(prop);
        line->gapColor = color;
    }
}

void ResultDetails::ShowBox(bool star, int count, int target, int each) {
    for (platform::TextWidget* t : text_BoxCounts)
        if (t) t->text = XCount(each);
    // "Nearly full" only when it is: otherwise how much is still missing.
    const int missing = target - count;
    // The integer form of "at least 80 %". For a target of 10, a count of 8 gives 40 >= 40 and the
    // general line, while 7 gives 35 and the line saying 3 are missing.
    if (missing <= 0 || count * 5 >= target * 4) SetKeyText(text_BoxStatus, "box_uncompleted");
    else SetKeyText(text_BoxStatus, star ? "box_need_stars" : "box_need_wins", {std::to_string(missing)});
}
