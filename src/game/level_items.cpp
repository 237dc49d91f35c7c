// Building and refreshing the level-select map, and starting a level from its button.
// Called by GameMgr.Game_Menu (Update_State) and by the level buttons.
#include "game/level_items.h"

#include "platform/widget.h"

#include "game/level_mgr.h"
#include "platform/log.h"
#include "progress/data_mgr.h"
#include "progress/vitality_mgr.h"
#include "ui/canvas_mgr.h"

namespace {
void AddMissing(std::string& list, const std::string& path) {
    if (!list.empty()) list += ", ";
    list += path;
}

const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Box flag of a level: the table's for the hand-made levels, every fifth from 20 on.
bool LevelHasBox(int level) {
    if (level >= 20) return level % 5 == 0;
    LevelMgr* lm = LevelMgr::Instance;
    if (!lm || level < 1 || level > static_cast<int>(lm->levels.size())) return false;
    return lm->levels[level - 1].box_Reward;
}
}  // namespace

void StartLevelFromMap(int level);  // level_items_play.cpp

std::string LevelItem::Bind(platform::ButtonWidget& b) {
    button = &b;
    img_Button = &b;
    std::string missing;
    auto need = [&](platform::Widget* w, const char* name) {
        if (!w) AddMissing(missing, b.Path() + "/" + name);
        return w;
    };
    text_Level = static_cast<platform::TextWidget*>(need(b.Child("Text") ? b.Child("Text")->As<platform::TextWidget>() : nullptr, "Text"));
    obj_Highlight = need(b.Child("Highlight"), "Highlight");
    img_BoxReward = static_cast<platform::ImageWidget*>(need(b.Child("Box") ? b.Child("Box")->As<platform::ImageWidget>() : nullptr, "Box"));
    b.owner = this;
    b.AddListener([this] { Clicked(); });
    return missing;
}

void LevelItem::Update_State(int level) {
    level_Index = level;
    if (text_Level) text_Level->text = std::to_string(level);
    const int unlocks = DataMgr::Level_Unlocks();
    const LevelFace* face = &img_Normal;
    glm::vec4 textColor = kBlack;
    bool interactable = true, highlight = false;
    if (unlocks < level) {
        state = LEVEL_STATE::DISABLED;
        animation = "LevelItem_Normal";
        face = &img_Disabled;
        interactable = false;
    } else if (level == unlocks) {
        state = LEVEL_STATE::HIGHLIGHT;
        animation = "LevelItem_Highlight";
        face = &img_Highlight;
        textColor = kWhite;
        highlight = true;
    } else {
        state = LEVEL_STATE::NORMAL;
        animation = "LevelItem_Normal";
        face = &img_Normal;
    }
    if (img_Button) {
        img_Button->sprite = face->sprite;
        img_Button->color = face->color;
    }
    if (text_Level) text_Level->color = textColor;
    if (button) button->interactable = interactable;
    if (obj_Highlight) obj_Highlight->SetActive(highlight);
    level_Reward = LevelHasBox(level);
    if (img_BoxReward) {
        img_BoxReward->SetActive(level_Reward);
        if (level_Reward) {
            const LevelFace& icon = img_Icons[LevelMgr::RewardRevived(level) ? 1 : 0];
            img_BoxReward->sprite = icon.sprite;
            img_BoxReward->color = icon.color;
        }
    }
}

void LevelItem::Clicked() {
    if (state == LEVEL_STATE::DISABLED) return;
    if (VitalityMgr::Vitality() <= 0) {
        if (CanvasMgr::Instance) CanvasMgr::Instance->Show_GamePopup(GAME_POPUP::VITALITY, false);
        return;
    }
    StartLevelFromMap(level_Index);
}

std::string LevelStageItem::Bind(platform::Widget& stage) {
    root = &stage;
    std::string missing;
    platform::Widget* f = stage.Child("Fill");
    fill = f ? f->As<platform::ImageWidget>() : nullptr;
    if (!fill) missing = stage.Path() + "/Fill";
    for (int i = 0; i < 5; ++i) {
        std::string name = "Level_" + std::to_string(i + 1);
        platform::Widget* w = stage.Child(name);
        platform::ButtonWidget* b = w ? w->As<platform::ButtonWidget>() : nullptr;
        std::string m = b ? levels[i].Bind(*b) : stage.Path() + "/" + name;
        if (!m.empty()) AddMissing(missing, m);
    }
    return missing;
}

void LevelStageItem::Update_State(int index) {
    const int unlocks = DataMgr::Level_Unlocks();
    progress = values[0];
    for (int i = 1; i <= 5; ++i) {
        const int n = index * 5 + i;
        levels[i - 1].Update_State(n);
        if (i < 5) {
            if (n < unlocks) progress = values[i];
        } else if (n < unlocks) {
            progress = 1.0f;
        } else if (n == unlocks) {
            progress = values[4];
        }
    }
    if (fill) fill->SetFill(progress);
}

LevelItems::LevelItems() { Instance = this; }

LevelItems::~LevelItems() {
    if (Instance == this) Instance = nullptr;
}

std::string LevelItems::Bind(platform::ScrollWidget& scroll) {
    com_Scroll = &scroll;
    content = scroll.Content();
    stage_Content = content ? content->Child("Stages") : nullptr;
    stage_Prefab = stage_Content ? stage_Content->Child("StagePrefab") : nullptr;
    platform::Widget* stage0 = stage_Content ? stage_Content->Child("Stage_0") : nullptr;
    const std::string base = scroll.Path();
    if (!content) return base + "/" + scroll.contentName;
    if (!stage_Content) return content->Path() + "/Stages";
    if (!stage_Prefab) return stage_Content->Path() + "/StagePrefab";
    if (!stage0) return stage_Content->Path() + "/Stage_0";
    stage_Prefab->SetActive(false);
    stage_Items.clear();
    auto first = std::make_unique<LevelStageItem>();
    std::string missing = first->Bind(*stage0);
    stage_Items.push_back(std::move(first));
    stages = 1;
    return missing;
}

void LevelItems::Update_State() {
    const int unlocks = DataMgr::Level_Unlocks();
    const int a = (unlocks - 1) / 5;
    if (a >= stages) {
        while (stages <= a) {
            auto stage = std::make_unique<LevelStageItem>();
            if (stage_Prefab && stage_Content) {
                platform::Widget* w = stage_Content->AddChild(stage_Prefab->Clone());
                w->name = "Stage_" + std::to_string(stages);
                w->position = {0.0f, -(stages * kStageHeight + kStageOffset)};
                w->SetActive(true);
                stage->Bind(*w);
            }
            stage_Items.push_back(std::move(stage));
            ++stages;
        }
        if (content) content->size.y = stages * kStageHeight + kContentPad;
    }
    scrollPos = static_cast<float>(unlocks) / (stages * 5);
    if (com_Scroll) com_Scroll->SetNormalizedPosition(scrollPos);
    for (size_t i = 0; i < stage_Items.size(); ++i) stage_Items[i]->Update_State(static_cast<int>(i));
    platform::Log::Debug("共解锁更新：" + std::to_string(stages) + "个关卡阶段");
}
