// Reward popups (prize slots, the box's delayed buttons, doubling with one gift roll, declining
// the prop offer), the curtain's timing and its touch block, and the banner's restart.
#include <algorithm>

#include "progress/gift_mgr.h"
#include "ui/message_mgr.h"
#include "ui/reward_mgr.h"
#include "ui/transition_item.h"
#include "ui_fixture.h"

// Slots pair with `items` by index, and a count of zero hides its slot. With {0, 3, 0, 3} only
// slots 1 and 3 show, which is what the `i % 2 == 1` check expects, so changing the counts means
// changing that check too.
TEST_F(UiFixture, PrizeSlotsShowOnlyWhatIsPaid) {
    Reward_Param p;
    p.items = {0, 3, 0, 3};
    RewardMgr::Instance->ShowOtherReward(p);
    Step(0.5);
    auto& r = *RewardMgr::Instance;
    EXPECT_TRUE(r.obj_OtherButton->ActiveSelf());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.obj_OtherRewards[i]->ActiveSelf(), i % 2 == 1) << i;
    EXPECT_EQ(r.text_OtnerTexts[1]->text, "x3");
    EXPECT_EQ(Click("OtherReward"), "");
    EXPECT_FALSE(r.OtherShown());
    EXPECT_FALSE(r.mask->ActiveSelf());
}

// Doubling runs the confirm callback twice instead of raising the item counts, so a callback that
// books the prize must bear being run again. The gift callback still runs once.
TEST_F(UiFixture, DoubledBoxGrantsTwiceAndRollsTheGiftOnce) {
    int grants = 0, gifts = 0;
    Reward_Param p;
    p.items = {1, 1, 1, 1};
    p.callback_Confirm = [&] { ++grants; };
    p.callback_Gift = [&] { ++gifts; };
    RewardMgr::Instance->ShowBoxReward(p);
    Step(1.1);
    EXPECT_FALSE(RewardMgr::Instance->obj_BoxButtons->ActiveSelf());  // 1.2 s after it opens
    // Brings the total to 1.3 s, just past the 1.2 s delay; the two checks bracket the moment the
    // buttons appear.
    Step(0.2);
    EXPECT_TRUE(RewardMgr::Instance->obj_BoxButtons->ActiveSelf());
    const int videos = DataMgr::Rewarded_Count();
    EXPECT_EQ(Click("Rewards/BoxReward/Buttons/BoxDouble"), "");
    EXPECT_EQ(grants, 2);
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(DataMgr::Rewarded_Count(), videos + 1);
    EXPECT_FALSE(RewardMgr::Instance->BoxShown());
}

TEST_F(UiFixture, DecliningThePropOfferResumesPlay) {
    // Set first so that the pause and the return to play are both visible as changes of state.
    G().state = GAME_STATE::GAME;
    bool declined = false, taken = false;
    Reward_Param p;
    p.callback_Confirm = [&] { taken = true; };
    p.callback_Cancel = [&] { declined = true; };
    RewardMgr::Instance->ShowPropReward(p);
    EXPECT_EQ(G().state, GAME_STATE::PAUSED);
    Step(0.8);  // its glow, then the short wait before its buttons take a press
    EXPECT_EQ(Click("PropCancel"), "");
    EXPECT_TRUE(declined);
    EXPECT_FALSE(taken);
    EXPECT_EQ(G().state, GAME_STATE::GAME);
}

// `frame` is captured by reference, so each callback records the frame it ran in. At 60 frames a
// second 0.75 s is frame 45 and 1.5 s is frame 90.
TEST_F(UiFixture, TheCurtainRunsItsActionsInGameTimeAndBlocksTouches) {
    TransitionItem& t = *scene->ui->transition;
    int changed = -1, completed = -1;
    int frame = 0;
    t.Show([&] { changed = frame; }, [&] { completed = frame; });
    for (frame = 1; frame <= 100; ++frame) {
        scene->app.Frame();
        // Frame 30 falls before the change at 45, while the curtain is still up. `Click` returns
        // an empty string on success, so any other text means the tap did not get through.
        if (frame == 30) {
            EXPECT_NE(Click("Shop"), "") << "the curtain blocks touches";
        }
    }
    EXPECT_EQ(changed, 45);   // 0.75 s
    EXPECT_EQ(completed, 90);  // 0.75 + 0.15 + 0.6 s
    EXPECT_FALSE(t.mask->ActiveSelf());

    // Game time: a paused clock holds the curtain.
    completed = -1;
    // The change action may be null. `completed` was put back to -1 because the first run left 90
    // in it.
    t.Show(nullptr, [&] { completed = 1; });
    scene->app.clock.SetTimeScale(0);
    Step(3.0);
    EXPECT_EQ(completed, -1);
    scene->app.clock.SetTimeScale(1);
    // Slightly more than the curtain's full 1.5 s, none of which passed while the clock stood
    // still.
    Step(1.6);
    EXPECT_EQ(completed, 1);
}

TEST_F(UiFixture, ASecondBannerRestartsTheTwoSeconds) {
    MessageMgr& m = *MessageMgr::Instance;
    MessageMgr::ShowMessage("one");
    Step(1.0);
    MessageMgr::ShowMessage("two");
    // Now 3.2 s after "one", whose own time would have ended at 2.25 s; the banner is still up
    // only because "two" started the count afresh.
    Step(2.2);  // 0.25 s opening + 2 s
    EXPECT_TRUE(m.content->ActiveSelf());
    EXPECT_EQ(m.text_Message->text, "two");
    Step(0.4);
    EXPECT_FALSE(m.content->ActiveSelf());

    bool ran = false;
    // A duration of 0 keeps the tip up until `HideTips`, and its callback does not run by itself
    // meanwhile.
    MessageMgr::ShowTips("stay", 0, [&] { ran = true; });
    Step(5.0);
    EXPECT_TRUE(MessageMgr::ShowTips());
    EXPECT_FALSE(ran);
    MessageMgr::HideTips();
    Step(0.3);
    EXPECT_FALSE(m.tips->ActiveSelf());
    MessageMgr::HideTips();  // already hidden: nothing happens
    EXPECT_FALSE(m.tips->ActiveSelf());
}

// Prizes sit centred in their row whatever their number: the reward popup with one, two and
// four of them, and the two bonus gifts.
TEST_F(UiFixture, ShownPrizesAreCentredInTheirRow) {
    // A failed ASSERT leaves only this lambda, so the remaining rows are still checked.
    auto expectCentred = [](platform::Widget* row, const std::string& where) {
        ASSERT_NE(row, nullptr) << where;
        const platform::Rect box = row->CanvasRect();
        float left = 1e9f, right = -1e9f;
        int shown = 0;
        for (auto& prize : row->Children()) {
            if (!prize->ActiveSelf()) continue;
            ++shown;
            const platform::Rect r = prize->CanvasRect();
            left = std::min(left, r.x);
            right = std::max(right, r.Right());
            EXPECT_NEAR(r.Center().y, box.Center().y, 1.0f) << where << ": " << prize->name;
        }
        ASSERT_GT(shown, 0) << where;
        // The middle of the outermost edges must match the row's middle: prizes spanning 100 to
        // 300 need a row centred on 200, within one unit.
        EXPECT_NEAR((left + right) * 0.5f, box.Center().x, 1.0f) << where << " with " << shown << " prizes";
    };
    // A lone prize in the last slot or the first, and two with a gap between them, would sit off
    // centre if hidden slots kept their space.
    const std::array<int32_t, 4> vectors[] = {{0, 0, 0, 3}, {2, 0, 0, 0}, {0, 3, 0, 3}, {1, 1, 1, 1}};
    for (const auto& v : vectors) {
        Reward_Param p;
        p.items = v;
        RewardMgr::Instance->ShowOtherReward(p);
        Step(0.5);
        expectCentred(W("Rewards/OtherReward/Rewards"), "reward popup");
        RewardMgr::Instance->HideOtherReward();
    }
    GiftMgr::Instance->ShowGift_1();
    Step(0.5);
    expectCentred(W("Gift1/Panel/Rewards"), "bonus gift 1");
    GiftMgr::Instance->ShowGift_2();
    Step(0.5);
    expectCentred(W("Gift2/Panel/Rewards"), "bonus gift 2");
}
