// No tap-through: a popup's buttons act only on a press that starts after the popup is fully
// shown, driven by raw pointer events as a player's finger would send them.
#include "platform/widgets/widget_input.h"
#include "ui/reward_mgr.h"
#include "ui_fixture.h"

namespace {

struct TapThrough : UiFixture {
    void Pointer(const char* action, glm::vec2 p) {
        Ask(Json{{"cmd", "pointer"}, {"action", action}, {"x", p.x}, {"y", p.y}}.dump());
    }
    void Tap(glm::vec2 p) {
        Pointer("down", p);
        Pointer("up", p);
    }
    // Where the button is on screen right now (a popup scaling in moves its buttons).
    glm::vec2 At(const std::string& path) { return W(path)->CanvasRect().Center(); }
    int Videos() {
        int n = 0;
        const Json events = Events();
        for (auto& call : events["host"])
            if (call["call"] == "openVideo") ++n;
        return n;
    }
};

}  // namespace

// The prop-tile offer opens by itself during play, under a finger that is still tapping the
// table: neither a press held from before nor taps while it grows start a video.
TEST_F(TapThrough, PropOfferTakesNoPressFromBeforeItWasShown) {
    G().state = GAME_STATE::GAME;
    const std::string video = "Rewards/PropReward/Buttons/PropReward";
    Reward_Param p;
    bool taken = false;
    p.callback_Confirm = [&] { taken = true; };

    // The finger is already down where the video button will be when the offer opens.
    RewardMgr::Instance->ShowPropReward(p);
    const glm::vec2 spot = W(video)->CanvasRect().Center();
    RewardMgr::Instance->HidePropReward();
    Events();
    Pointer("down", spot);
    RewardMgr::Instance->ShowPropReward(p);
    for (int i = 0; i < 6; ++i) Step(0.05);
    Tap(spot);  // a tap while it is still growing
    Step(0.1);
    ASSERT_TRUE(RewardMgr::Instance->obj_PropButtons->Visible());
    Tap(spot);  // the next tap of the rhythm, just as the buttons appear
    Step(0.5);
    Pointer("up", spot);  // the first press ends over the shown button
    EXPECT_EQ(Videos(), 0);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(RewardMgr::Instance->PropShown());

    // A press that starts once the offer is fully shown is the player's choice.
    Tap(At(video));
    EXPECT_EQ(Videos(), 1);
    EXPECT_TRUE(taken);
}

// Every popup that scales in: a press that lands on one of its buttons while it scales, or
// that began on the screen beneath before it opened, does nothing; one after it has opened acts.
TEST_F(TapThrough, ScalingPopupButtonsWaitUntilFullyShown) {
    const struct {
        GAME_POPUP popup;
        const char* button;
    } cases[] = {
        {GAME_POPUP::SETTING, "Setting/Panel/SettingClose"},
        {GAME_POPUP::MISSION, "Mission/Panel/MissionClose"},
        {GAME_POPUP::RANKING, "Ranking/Panel/RankingClose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GamePopupName(c.popup));
        C().Show_GamePopup(c.popup, true);
        Step(0.2);  // part-way through its opening
        Tap(At(c.button));
        EXPECT_TRUE(Open(c.popup)) << "a tap while it scales in closed it";
        EXPECT_NE(Click(c.button), "") << "the automation click waits as well";

        C().Show_GamePopup(GAME_POPUP::NONE, true);
        Step(0.1);
        C().Show_GamePopup(c.popup, true);
        Step(0.5);
        const glm::vec2 shown = At(c.button);
        C().Show_GamePopup(GAME_POPUP::NONE, true);
        Pointer("down", shown);  // on the menu, before the popup opens
        C().Show_GamePopup(c.popup, true);
        Step(0.5);
        Pointer("up", shown);
        EXPECT_TRUE(Open(c.popup)) << "a press from before it opened closed it";

        Tap(At(c.button));
        EXPECT_FALSE(Open(c.popup)) << "a fresh tap once it is shown closes it";
        C().Show_GamePopup(GAME_POPUP::NONE, true);
    }
}
