// Building and refreshing the level-select map, and starting a level from its button.
// Called by GameMgr.Game_Menu (Update_State) and by the level buttons.
#include "game/level_items.h"

#include <cmath>

#include "platform/core/tween.h"
#include "platform/widgets/widget.h"

#include "game/level_mgr.h"
#include "platform/core/log.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/canvas_mgr.h"

namespace {
// The comma goes in only when the list already holds a path, so an empty string keeps meaning that
// nothing is missing.
void AddMissing(std::string& list, const std::string& path) {
    if (!list.empty()) list += ", ";
    list += path;
}

const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The dots of the path the player has come along, and the ones still ahead.
const glm::vec4 kTrailDone{0.91f, 0.514f, 0.227f, 1.0f};
const glm::vec4 kTrailAhead{0.804f, 0.749f, 0.659f, 1.0f};

// Box flag of a level: the table's for the hand-made levels, every fifth from 20 on.
bool LevelHasBox(int level) {
    // Level 20 and 25 have a box, 21 has none. Get_DealParams applies the same rule above the
    // table, so the icon and the deal's box must change together.
    if (level >= 20) return level % 5 == 0;
    LevelMgr* lm = LevelMgr::Instance;
    // The size check keeps a table shorter than 19 rows from being read past its end; such a level
    // shows no box.
    if (!lm || level < 1 || level > static_cast<int>(lm->levels.size())) return false;
    return lm->levels[level - 1].box_Reward;
}
}  // namespace

void StartLevelFromMap(int level);  // level_items_play.cpp

// Parts that are not found stay null and their paths are collected; Update_State tests each
// pointer before use, so a button with gaps still refreshes.
std::string LevelItem::Bind(platform::ButtonWidget& b) {
    button = &b;
    img_Button = &b;
    std::string missing;
    auto need = [&](platform::Widget* w, const char* name) {
        if (!w) AddMissing(missing, b.Path() + "/" + name);
        return w;
    };
    // need() hands back the base Widget pointer, hence the cast back to the type As already gave.
    // A null from As is reported like a missing child.
    text_Level = static_cast<platform::TextWidget*>(need(b.Child("Text") ? b.Child("Text")->As<platform::TextWidget>() : nullptr, "Text"));
    obj_Highlight = need(b.Child("Highlight"), "Highlight");
    img_BoxReward = static_cast<platform::ImageWidget*>(need(b.Child("Box") ? b.Child("Box")->As<platform::ImageWidget>() : nullptr, "Box"));
    // Does not go through need(), so a layout without the lock badge is not reported as
    // incomplete.
    obj_Lock = b.Child("Lock");
    b.owner = this;
    // Its own handler only, on the layout's first stage as on the stages cloned later.
    b.RemoveAllListeners();
    // The handler keeps this item's address, which is why LevelItem cannot be copied and must stay
    // where it is while the button can be clicked.
    b.AddListener([this] { Clicked(); });
    return missing;
}

// A running pulse calls back into this item when a loop completes, so its tweens must end with it.
LevelItem::~LevelItem() {
    if (tweens) tweens->Kill(this);
}

// Asking for the clip already set leaves a running pulse alone; a different clip stops the pulse
// and puts the button back to normal size.
void LevelItem::Play(const std::string& clip) {
    // Has to be compared before the next line overwrites the old clip.
    const bool again = clip == animation;
    animation = clip;
    if (!tweens) return;
    if (again) {
        // A refresh while it pulses keeps the pulse running; one at rest pulses again.
        if (clip == "LevelItem_Highlight" && pulsesLeft_ == 0) {
            pulsesLeft_ = kPulseLoops;
            Pulse();
        }
        return;
    }
    // The pulse is stopped before the scale is reset, since another step of it would write the
    // scale again.
    tweens->Kill(this);
    pulsesLeft_ = 0;
    if (button) button->scale = glm::vec2(1.0f);
    if (clip == "LevelItem_Highlight") {
        pulsesLeft_ = kPulseLoops;
        Pulse();
    }
}

// Plays one loop and chains the next. The sine is 0 at both ends and 1 in the middle, so the scale
// goes 1, 1.08, 1 and the loops join without a jump.
void LevelItem::Pulse() {
    platform::ButtonWidget* b = button;
    if (!b || !tweens) return;
    tweens->Value(0.0f, 1.0f, kPulseSeconds, [b](float t) {
              b->scale = glm::vec2(1.0f + kPulseScale * std::sin(t * static_cast<float>(M_PI)));
          })
        .Owner(this)
        .Unscaled()
        .OnComplete([this] {
            // Counts down from 3: after the first loop 2 are left, after the second 1, after the
            // third 0. Play reads that 0 as a button at rest.
            if (--pulsesLeft_ > 0) Pulse();
        });
}

void LevelItem::Update_State(int level) {
    level_Index = level;
    if (text_Level) text_Level->text = std::to_string(level);
    const int unlocks = DataMgr::Level_Unlocks();
    const LevelFace* face = &img_Normal;
    glm::vec4 textColor = kBlack;
    bool interactable = true, highlight = false;
    // With 7 levels unlocked, level 8 is locked, 7 is the highlighted current one and 6 is a
    // normal, replayable one.
    if (unlocks < level) {
        state = LEVEL_STATE::DISABLED;
        Play("LevelItem_Normal");
        face = &img_Disabled;
        interactable = false;
    } else if (level == unlocks) {
        state = LEVEL_STATE::HIGHLIGHT;
        Play("LevelItem_Highlight");
        face = &img_Highlight;
        textColor = kWhite;
        highlight = true;
    } else {
        state = LEVEL_STATE::NORMAL;
        Play("LevelItem_Normal");
        face = &img_Normal;
    }
    if (img_Button) {
        img_Button->sprite = face->sprite;
        img_Button->color = face->color;
    }
    if (text_Level) text_Level->color = textColor;
    if (button) button->interactable = interactable;
    if (obj_Highlight) obj_Highlight->SetActive(highlight);
    if (obj_Lock) obj_Lock->SetActive(state == LEVEL_STATE::DISABLED);
    // Says whether the level has a box at all; whether it was received only picks the icon below.
    level_Reward = LevelHasBox(level);
    if (img_BoxReward) {
        img_BoxReward->SetActive(level_Reward);
        if (level_Reward) {
            // A received box keeps its place on the map but takes the second icon, drawn at 0.4
            // opacity.
            const LevelFace& icon = img_Icons[LevelMgr::RewardRevived(level) ? 1 : 0];
            img_BoxReward->sprite = icon.sprite;
            img_BoxReward->color = icon.color;
        }
    }
}

// Checks the lock itself as well, because this method is public and does not depend on the button
// being non-interactable.
void LevelItem::Clicked() {
    if (state == LEVEL_STATE::DISABLED) return;
    // Without vitality the popup opens instead and neither the screen code nor the chosen level
    // changes.
    if (VitalityMgr::Vitality() <= 0) {
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::VITALITY, false);
        return;
    }
    StartLevelFromMap(level_Index);
}

std::string LevelStageItem::Bind(platform::Widget& stage, platform::Tweens* tweens) {
    root = &stage;
    trail = stage.Child("Trail");
    trail_Up = stage.Child("TrailUp");
    for (LevelItem& l : levels) l.tweens = tweens;
    std::string missing;
    platform::Widget* f = stage.Child("Fill");
    fill = f ? f->As<platform::ImageWidget>() : nullptr;
    if (!fill) missing = stage.Path() + "/Fill";
    for (int i = 0; i < 5; ++i) {
        std::string name = "Level_" + std::to_string(i + 1);
        platform::Widget* w = stage.Child(name);
        platform::ButtonWidget* b = w ? w->As<platform::ButtonWidget>() : nullptr;
        // A missing button adds its own path; a button that is there adds whatever its Bind found
        // missing.
        std::string m = b ? levels[i].Bind(*b) : stage.Path() + "/" + name;
        if (!m.empty()) AddMissing(missing, m);
    }
    return missing;
}

// Stage `index` covers levels index * 5 + 1 to index * 5 + 5, so stage 2 shows 11 to 15.
void LevelStageItem::Update_State(int index) {
    const int unlocks = DataMgr::Level_Unlocks();
    progress = values[0];
    for (int i = 1; i <= 5; ++i) {
        const int n = index * 5 + i;
        levels[i - 1].Update_State(n);
        if (i < 5) {
            // Each passed level moves the bar to the next button's height. With 13 unlocked in
            // stage 2, levels 11 and 12 are passed and the bar ends at values[2], 0.5, beside
            // level 13.
            if (n < unlocks) progress = values[i];
        } else if (n < unlocks) {
            // The bar fills completely only once the stage's fifth level is passed.
            progress = 1.0f;
        } else if (n == unlocks) {
            progress = values[4];
        }
    }
    if (fill) fill->SetFill(progress);
    // The path is lit up to where the bar reaches: the dots at or below that height of the stage.
    const float reached = progress * LevelItems::kStageHeight;
    // Dots higher up have a more negative y. At progress 0.5 the limit is 1000, so a dot at -900
    // is lit and one at -1100 is not; a full bar lights them all, whatever their height.
    for (platform::Widget* group : {trail, trail_Up}) {
        if (!group) continue;
        for (auto& dot : group->Children())
            if (auto* img = dot->As<platform::ImageWidget>())
                img->color = (-dot->position.y <= reached || progress >= 1.0f) ? kTrailDone : kTrailAhead;
    }
}

void LevelStageItem::ShowTrailUp(bool on) {
    if (trail_Up) trail_Up->SetActive(on);
}

LevelItems::LevelItems() { Instance = this; }

LevelItems::~LevelItems() {
    // Cleared only if it still points here, so a map created later keeps its registration.
    if (Instance == this) Instance = nullptr;
}

std::string LevelItems::Bind(platform::ScrollWidget& scroll, platform::Tweens* tweens) {
    com_Scroll = &scroll;
    tweens_ = tweens;
    content = scroll.Content();
    stage_Content = content ? content->Child("Stages") : nullptr;
    stage_Prefab = stage_Content ? stage_Content->Child("StagePrefab") : nullptr;
    platform::Widget* stage0 = stage_Content ? stage_Content->Child("Stage_0") : nullptr;
    const std::string base = scroll.Path();
    // Each lookup above depends on the one before it, so the outermost missing widget is the one
    // reported.
    if (!content) return base + "/" + scroll.contentName;
    if (!stage_Content) return content->Path() + "/Stages";
    if (!stage_Prefab) return stage_Content->Path() + "/StagePrefab";
    if (!stage0) return stage_Content->Path() + "/Stage_0";
    stage_Prefab->SetActive(false);
    stage_Zero = stage0;
    stage_Items.clear();
    // Held by pointer so the stage and its five buttons keep their addresses when the vector
    // grows; click handlers and tweens refer to them.
    auto first = std::make_unique<LevelStageItem>();
    std::string missing = first->Bind(*stage0, tweens_);
    stage_Items.push_back(std::move(first));
    stages = 1;
    firstStage = 0;
    return missing;
}

// Rebuilds the map from stage `first` up: the layout's stage becomes that one, the copies go.
void LevelItems::StartAt(int first) {
    // Starts at 1 because entry 0 wraps the layout's own stage, which stays bound and is merely
    // renumbered. The widgets are detached while the items still hold their roots.
    for (size_t i = 1; i < stage_Items.size(); ++i)
        if (stage_Items[i]->root && stage_Content) stage_Content->Detach(stage_Items[i]->root);
    stage_Items.resize(1);
    if (stage_Zero) stage_Zero->name = "Stage_" + std::to_string(first);
    stages = 1;
    firstStage = first;
}

void LevelItems::Update_State() {
    const int unlocks = DataMgr::Level_Unlocks();
    // The subtraction keeps a stage's fifth level in its own stage: level 5 gives 0, level 6 gives
    // 1.
    const int a = (unlocks - 1) / 5;
    // Up to stage 19 the map starts at 0. For stage 25 it starts at 6, which keeps the twenty
    // stages 6 to 25.
    const int first = a < kStagesKept ? 0 : a - kStagesKept + 1;
    if (first != firstStage) StartAt(first);
    if (firstStage + stages <= a) {
        while (firstStage + stages <= a) {
            auto stage = std::make_unique<LevelStageItem>();
            if (stage_Prefab && stage_Content) {
                platform::Widget* w = stage_Content->AddChild(stage_Prefab->Clone());
                w->name = "Stage_" + std::to_string(firstStage + stages);
                // Counted from the lowest stage on the map, not from the stage number: the second
                // lies at -3300, the third at -5300.
                w->position = {0.0f, -(stages * kStageHeight + kStageOffset)};
                w->SetActive(true);
                stage->Bind(*w, tweens_);
            }
            // Added even when no widget could be cloned, so the list and the stage count stay in
            // step and the loop ends.
            stage_Items.push_back(std::move(stage));
            ++stages;
        }
        if (content) content->size.y = stages * kStageHeight + kContentPad;
    }
    // The player's level as a share of the levels on the map: level 12 with three stages from 0
    // gives 12 / 15 = 0.8.
    scrollPos = static_cast<float>(unlocks - firstStage * 5) / (stages * 5);
    if (com_Scroll) com_Scroll->SetNormalizedPosition(scrollPos);
    for (size_t i = 0; i < stage_Items.size(); ++i) {
        stage_Items[i]->Update_State(firstStage + static_cast<int>(i));
        // The topmost stage hides its path upwards, as no stage follows it.
        stage_Items[i]->ShowTrailUp(i + 1 < stage_Items.size());
    }
    platform::Log::Debug("共解锁更新：" + std::to_string(stages) + "个关卡阶段");
}
