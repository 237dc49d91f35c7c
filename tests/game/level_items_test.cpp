// The level-select map: lazily created stages, the progress fill, button looks, box icons,
// the scroll position and pressing a button.
#include "game/level_items.h"

#include "game/level_mgr.h"
#include "platform/widgets/widget.h"
#include "progress/key_register.h"
#include "progress/vitality_mgr.h"
#include "../progress/retention_fixture.h"

namespace {

using platform::ButtonWidget;
using platform::ImageWidget;
using platform::TextWidget;
using platform::Widget;

// A stage as the menu layout holds it: a fill bar and five buttons with text, glow and box.
std::unique_ptr<Widget> MakeStage(const std::string& name) {
    // CreateChild hands back a plain pointer that is used here only to add grandchildren. The
    // unique_ptr returned at the end is passed on to AddChild, which takes the whole stage.
    auto stage = std::make_unique<Widget>(name);
    stage->CreateChild<ImageWidget>("Fill");
    for (int i = 1; i <= 5; ++i) {
        auto* b = stage->CreateChild<ButtonWidget>("Level_" + std::to_string(i));
        b->CreateChild<TextWidget>("Text");
        b->CreateChild("Highlight");
        b->CreateChild<ImageWidget>("Box");
        b->CreateChild("Lock");
    }
    return stage;
}

// Binds a LevelItems map to a small hand-built widget tree, with the shipped level tables behind
// it. A test sets DataMgr::Level_Unlocks, calls map.Update_State() and reads the widgets back;
// nothing on the map moves before that refresh.
class LevelMapTest : public RetentionTest {
protected:
    void SetUp() override {
        RetentionTest::SetUp();
        std::string error;
        auto data = LoadLevelSceneData(QUORBEL_SOURCE_DATA_DIR, error);
        ASSERT_TRUE(data) << error;
        // The map is never given this object, yet rewards recorded on it change the box icons at
        // the next refresh, so it has to exist before the first Update_State().
        levels = std::make_unique<LevelMgr>(*prefs, data->tables, data->matchTypes);
        scroll.size = {1080, 1400};
        Widget* content = scroll.CreateChild("Content");
        // Room for one stage: 2000 plus a margin of 300, the same sum the tests expect for any
        // number of stages.
        content->size = {1080, 2300};
        Widget* stages = content->CreateChild("Stages");
        stages->AddChild(MakeStage("Stage_0"));
        // The template that further stages are copied from. It stays among the children, so the
        // child count is one more than the stage count.
        stages->AddChild(MakeStage("StagePrefab"));
        // Bind returns an error text, and an empty one means success.
        ASSERT_EQ(map.Bind(scroll), "");
        content_ = content;
    }
    // Levels count from 1, stages and slots from 0: level 16 is stage 15 / 5 = 3, slot 15 % 5 = 0.
    // Valid only while the map starts at stage 0; once FirstStage() is higher, the stage index
    // must be reduced by it.
    LevelItem& Button(int level) { return map.stage_Items[(level - 1) / 5]->levels[(level - 1) % 5]; }

    std::unique_ptr<LevelMgr> levels;
    platform::ScrollWidget scroll;
    Widget* content_ = nullptr;
    LevelItems map;
};

TEST_F(LevelMapTest, OneStageAtTheStart) {
    map.Update_State();
    EXPECT_EQ(map.Stages(), 1);
    // The first level of a stage fills an eighth of its bar and the fifth seven eighths; the bar
    // is full only when the next stage's first level opens.
    EXPECT_FLOAT_EQ(map.stage_Items[0]->Progress(), 0.125f);
    EXPECT_FLOAT_EQ(map.ScrollPos(), 0.2f);
    EXPECT_EQ(Button(1).state, LEVEL_STATE::HIGHLIGHT);
    EXPECT_EQ(Button(1).animation, "LevelItem_Highlight");
    EXPECT_TRUE(Button(1).obj_Highlight->ActiveSelf());
    EXPECT_EQ(Button(1).text_Level->color, glm::vec4(1.0f));
    for (int l = 2; l <= 5; ++l) {
        EXPECT_EQ(Button(l).state, LEVEL_STATE::DISABLED);
        EXPECT_FALSE(Button(l).button->interactable);
    }
    // The box shows although level 5 is still locked, so the icon does not depend on the button's
    // state.
    EXPECT_TRUE(Button(5).img_BoxReward->ActiveSelf()) << "level 5 carries a box";
    EXPECT_FALSE(Button(4).img_BoxReward->ActiveSelf());
}

TEST_F(LevelMapTest, StagesGrowAsLevelsUnlock) {
    DataMgr::Level_Unlocks(5);
    map.Update_State();
    EXPECT_FLOAT_EQ(map.stage_Items[0]->Progress(), 0.875f);
    EXPECT_EQ(map.Stages(), 1);

    DataMgr::Level_Unlocks(6);
    map.Update_State();
    ASSERT_EQ(map.Stages(), 2);
    EXPECT_FLOAT_EQ(map.stage_Items[0]->Progress(), 1.0f);
    EXPECT_FLOAT_EQ(map.stage_Items[1]->Progress(), 0.125f);
    EXPECT_FLOAT_EQ(map.ScrollPos(), 0.6f);
    // Two stages make 2 * 2000 + 300 = 4300, and the second one lies 2000 further down than the
    // 1300 offset.
    EXPECT_FLOAT_EQ(content_->size.y, 2 * 2000 + 300);
    EXPECT_FLOAT_EQ(map.stage_Items[1]->root->position.y, -(2000 + 1300));
    EXPECT_EQ(Button(6).state, LEVEL_STATE::HIGHLIGHT);
    EXPECT_EQ(Button(6).text_Level->text, "6");

    // Level 16 lies in stage 3, so a single refresh has to add two stages at once.
    DataMgr::Level_Unlocks(16);
    map.Update_State();
    EXPECT_EQ(map.Stages(), 4);
    EXPECT_EQ(Button(16).state, LEVEL_STATE::HIGHLIGHT);
    EXPECT_EQ(Button(15).state, LEVEL_STATE::NORMAL);
    EXPECT_TRUE(map.stage_Items[3]->root->ActiveSelf());
    // Copies get their own click handlers.
    EXPECT_EQ(Button(16).button->owner, &Button(16));
}

// However far the player is, the map holds the player's stage and the ones just below it,
// named by their own numbers; going back to a low level builds the map from level 1 again.
TEST_F(LevelMapTest, AFarLevelBuildsOnlyTheStagesNearIt) {
    struct Case {
        int unlocks, first, stages;
    };
    // The window is 20 stages wide. Level 100 is in stage 19, so stages 0 to 19 fit; level 101 is
    // in stage 20 and pushes stage 0 out. A value beyond kMaxLevel must give the same window as
    // 100000, and the drop to 7 forces a rebuild from the far end.
    const Case cases[] = {{100, 0, 20}, {101, 1, 20}, {99999, 19980, 20}, {100000, 19980, 20}, {kMaxLevel + 50, 19980, 20}, {7, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocks);
        DataMgr::Level_Unlocks(c.unlocks);
        map.Update_State();
        const int unlocks = std::min(c.unlocks, kMaxLevel);
        EXPECT_EQ(map.FirstStage(), c.first);
        EXPECT_EQ(map.Stages(), c.stages);
        // Stages that left the window must be removed from the tree, not just hidden, or this
        // count would grow from case to case.
        EXPECT_EQ(content_->Child("Stages")->Children().size(), static_cast<size_t>(c.stages) + 1) << "and the template";
        const int top = (unlocks - 1) / 5;
        // Button() cannot be used here because stage_Items is indexed from the first stage held:
        // for level 101 that is 20 - 1 = 19.
        const LevelStageItem& highest = *map.stage_Items[static_cast<size_t>(top - c.first)];
        EXPECT_EQ(highest.root->name, "Stage_" + std::to_string(top));
        EXPECT_EQ(highest.levels[(unlocks - 1) % 5].state, LEVEL_STATE::HIGHLIGHT);
        EXPECT_EQ(highest.levels[(unlocks - 1) % 5].text_Level->text, std::to_string(unlocks));
        EXPECT_EQ(map.stage_Items[0]->root->name, "Stage_" + std::to_string(c.first));
        EXPECT_EQ(map.stage_Items[0]->levels[0].text_Level->text, std::to_string(c.first * 5 + 1));
        EXPECT_FLOAT_EQ(content_->size.y, c.stages * 2000 + 300);
    }
    DataMgr::Level_Unlocks(3);
    map.Update_State();
    EXPECT_EQ(map.FirstStage(), 0);
    // Level 3 needs only stage 0, but the stage built for level 7 is kept while the window still
    // starts at 0.
    EXPECT_EQ(map.Stages(), 2);
    EXPECT_EQ(Button(3).state, LEVEL_STATE::HIGHLIGHT);
}

TEST_F(LevelMapTest, BoxIconsFromLevelTwentyOn) {
    DataMgr::Level_Unlocks(22);
    map.Update_State();
    EXPECT_TRUE(Button(20).img_BoxReward->ActiveSelf());
    EXPECT_EQ(Button(20).img_BoxReward->color, Button(20).img_Icons[0].color);
    EXPECT_FALSE(Button(21).img_BoxReward->ActiveSelf());
    // Recording the reward does not touch the button; the icon changes from the first look to the
    // second at the next refresh.
    levels->AddRewardDate(20);
    map.Update_State();
    EXPECT_EQ(Button(20).img_BoxReward->color, Button(20).img_Icons[1].color);
}

TEST_F(LevelMapTest, PressingAButtonChoosesItsLevel) {
    // A press depends on vitality, as the second half shows, so a started manager must exist
    // before the first click.
    VitalityMgr vitality(*prefs, app.wall, app.clock);
    vitality.Start();
    DataMgr::Level_Unlocks(8);
    map.Update_State();
    Button(3).button->Click();
    EXPECT_EQ(DataMgr::Level(), 3);

    VitalityMgr::Vitality(0);
    // Level 7 is below the unlocked 8, so only the empty vitality can hold this press back.
    Button(7).button->Click();
    EXPECT_EQ(DataMgr::Level(), 3) << "no vitality: nothing starts";
}

}  // namespace

// The highlighted button plays "LevelItem_Highlight": a gentle pulse of its scale, one loop a
// second, that moves on with the next level; locked buttons wear the lock.
TEST_F(LevelMapTest, TheNextLevelPulsesAndLockedOnesShowALock) {
    // SetUp binds without tweens; binding again with the app's tweens is what lets the pulse run.
    ASSERT_EQ(map.Bind(scroll, &app.tweens), "");
    DataMgr::Level_Unlocks(3);
    map.Update_State();
    // Both start outside the possible scales, so the first frame replaces them. The 120 frames
    // cover two seconds, which is two loops and still short of the rest after the third.
    float lowest = 2, highest = 0;
    for (int f = 0; f < 120; ++f) {
        app.RunFor(1.0 / 60);
        lowest = std::min(lowest, Button(3).button->scale.x);
        highest = std::max(highest, Button(3).button->scale.x);
        EXPECT_EQ(Button(2).button->scale, glm::vec2(1.0f));
        EXPECT_EQ(Button(4).button->scale, glm::vec2(1.0f));
    }
    EXPECT_NEAR(lowest, 1.0f, 0.01f);
    EXPECT_NEAR(highest, 1.0f + LevelItem::kPulseScale, 0.01f) << "it swells and settles, twice in two seconds";
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(Button(l).obj_Lock->ActiveSelf(), l > 3) << l;

    DataMgr::Level_Unlocks(4);
    map.Update_State();  // a refresh while it pulses keeps one pulse running
    map.Update_State();
    app.RunFor(0.5);
    EXPECT_EQ(Button(3).button->scale, glm::vec2(1.0f)) << "won levels stand still";
    EXPECT_GT(Button(4).button->scale.x, 1.05f) << "half-way through its swell";
    EXPECT_FALSE(Button(4).obj_Lock->ActiveSelf());

    // Three loops, then it rests until the map is refreshed again.
    app.RunFor(LevelItem::kPulseLoops * LevelItem::kPulseSeconds);
    // Half a loop had already run, so 3.5 s have passed since the refresh and the three loops are
    // well over.
    EXPECT_EQ(Button(4).button->scale, glm::vec2(1.0f)) << "at rest after three loops";
    app.RunFor(2.0);
    EXPECT_EQ(Button(4).button->scale, glm::vec2(1.0f)) << "and stays still";
    map.Update_State();
    app.RunFor(0.5);
    EXPECT_GT(Button(4).button->scale.x, 1.05f) << "a refresh pulses it again";
}
